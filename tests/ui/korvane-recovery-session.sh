#!/usr/bin/env bash
# Recovers the deleted files of an example image with the desktop program
# under an X server, as a person would: starts `korvane IMAGE`, chooses
# recovery, the image and Scan, previews a photo, a document and a sound
# (this image's voice memo was overwritten after its deletion: the program
# says it cannot be played), ticks every category of the result page,
# chooses Recover, types the destination into the folder dialog, and waits
# for the recovery window to finish (Enter presses Finish once the work has
# ended). Every intact file of the image's answer key must then lie in the
# destination byte for byte. The disk table is an empty fake tree, so that
# the image is the only source listed. Screenshots of the steps go to OUT.
# Exit 77 (skipped) where a tool is missing.
#
#   korvane-recovery-session.sh KORVANE IMAGE KEY OUT
set -euo pipefail

program=$1 image=$2 key=$3 out=$4

name=korvane-recovery-session
tools=(xvfb-run xdotool import md5sum)
arguments=("$@")
source "$(dirname "$0")/korvane-session-start.sh"
export KORVANE_SYSFS_ROOT=$home/sys KORVANE_DEV_ROOT=$home/dev
mkdir -p "$KORVANE_SYSFS_ROOT/class/block" "$KORVANE_DEV_ROOT" "$home/rescued"

shot() { import -window root "$out/$1.png"; }
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
# waits until the process shows COUNT windows (at most SECONDS).
wait_windows() {
    for _ in $(seq $(($3 * 10))); do
        [ "$(windows_of "$1" | wc -l)" -eq "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
# click X Y: a click at a point of the main window's client area.
click() {
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    sleep 0.4
}

"$program" "$image" >"$out/korvane.log" 2>&1 &
pid=$!
started+=("$pid")
wait_windows "$pid" 1 10 || fail "the main window did not show"
main=$(windows_of "$pid" | head -n 1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "main window $main at $X,$Y, $WIDTH x $HEIGHT"

click 348 341                 # Recover Deleted Files
click 200 280                 # the image's row, under its group row
shot 1-source
click 928 613                 # Scan
# The scan window, then the search window, then the result page.
for _ in $(seq 600); do
    sleep 0.2
    [ "$(windows_of "$pid" | wc -l)" -eq 1 ] && break
done
wait_windows "$pid" 1 60 || fail "the scan did not end"
sleep 1
shot 2-results

# preview TREE-ROW LIST-ROW: lists a node of the tree (rows of 24 pixels:
# Photos, JPEG, PNG, Audio, WAV, Documents, Text, Other files, BIN, no
# extension) and selects a row of its files (rows of 24 pixels), whose
# preview window then comes and goes.
preview() {
    click 110 $((193 + 24 * $1))
    click 300 $((221 + 24 * $2))
    wait_windows "$pid" 1 10 || fail "the preview window did not end"
    sleep 0.5
}
preview 1 1                   # holiday.jpg
shot 3-photo
preview 6 0                   # a text document
shot 4-document
# voice-memo.wav, which the player gives up on: the progress window goes,
# the word that it cannot be played comes.
click 110 $((193 + 24 * 4))
click 300 221
for _ in $(seq 150); do
    xdotool search --all --onlyvisible --pid "$pid" --name '^Information$' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --all --onlyvisible --pid "$pid" --name '^Information$' >/dev/null 2>&1 ||
    fail "no word that the sound cannot be played"
sleep 0.5
shot 5-sound
xdotool key Return
wait_windows "$pid" 1 5 || fail "the message did not close"

# The categories of this image's files: Photos, Audio, Documents, Other files.
for row in 0 3 5 7; do click 47 $((193 + 24 * row)); done
shot 6-ticked
click 928 613                 # Recover
wait_windows "$pid" 2 10 || fail "no folder dialog"
sleep 1
xdotool type --delay 20 "$home/rescued"
xdotool key Return
sleep 1
shot 7-recovering
# Enter finishes once the work has ended (Finish takes the keys then).
for _ in $(seq 120); do
    [ "$(windows_of "$pid" | wc -l)" -eq 1 ] && break
    xdotool key Return
    sleep 0.5
done
wait_windows "$pid" 1 1 || fail "the recovery window did not finish"
shot 8-recovered

recovered=$(find "$home/rescued" -type f -exec md5sum {} + | cut -c1-32 | sort)
[ -n "$recovered" ] || fail "nothing was recovered"
missing=0
while IFS=$'\t' read -r path size md5 content; do
    [ "$content" = intact ] || continue
    if ! grep -qx "$md5" <<<"$recovered"; then
        echo "korvane-recovery-session: $path ($size bytes) is not among the recovered files" >&2
        missing=$((missing + 1))
    fi
done < <(tail -n +2 "$key")
[ "$missing" -eq 0 ] || fail "$missing files of the key were not recovered byte for byte"
echo "korvane-recovery-session: $(wc -l <<<"$recovered") files recovered, every intact file of the key among them"
