#!/usr/bin/env bash
# Images a loop device with the desktop program under an X server, as a
# person does with the pointer and the keys. First run: the mode page's
# "Create Disk Image", the loop disk picked from the media list with the
# arrow keys, Create Image, a path typed into the save dialog; the copy
# runs to its end, the question that follows is answered OK, the file-type
# page shows and the image is listed on the media page; the image holds
# the device's bytes. Second run, on a larger device: Stop in the image
# window and OK to its question end the copy; the part copied stays, is
# shorter than the device and holds its first bytes. Screenshots of the
# steps go to OUT. Needs root for the loop devices; exit 77 (skipped)
# otherwise or where a tool is missing.
#
#   korvane-imaging.sh KORVANE KORVANE_CLI FIXTURE_IMAGE OUT
set -euo pipefail

program=$1 cli=$2 fixture=$3 out=$4

name=korvane-imaging
tools=(xvfb-run xdotool import convert losetup cmp python3)
arguments=("$@")
if [ "$(id -u)" != 0 ]; then echo "korvane-imaging: not root; skipped"; exit 77; fi
source "$(dirname "$0")/korvane-session-start.sh"
devices=()
cleanup() {
    for device in "${devices[@]}"; do losetup -d "$device" 2>/dev/null || true; done
}

# The stopped copy needs a device it cannot finish before Stop is pressed.
small_bytes=$((256 << 20)) large_bytes=$((4 << 30))
[ "$(df --output=avail -B1 "$home" | tail -n 1)" -gt $((small_bytes + large_bytes + (1 << 30))) ] ||
    skip "too little free space for the images"

# attach NAME BYTES: a loop device over a copy of the fixture made BYTES
# long (a sparse tail of zeros); its path, which the caller keeps in
# $devices for the detach.
attach() {
    cp "$fixture" "$home/$1"
    truncate -s "$2" "$home/$1"
    local device
    device=$(losetup --find --show "$home/$1") || skip "no free loop device" >&2
    echo "$device"
}
small=$(attach small.img "$small_bytes") || exit $?
devices+=("$small")
large=$(attach large.img "$large_bytes") || exit $?
devices+=("$large")

shot() { import -window root "$out/$1.png"; }

# windows_of PID: "id width name" of each shown window of the process (a
# window that closes meanwhile is left out).
windows_of() {
    local id geometry name
    for id in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true); do
        geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || continue
        name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
        eval "$geometry"
        echo "$id $WIDTH $name"
    done
}
# window_named PID NAME [WIDTH]: the shown window of that title (and
# width), once it shows.
window_named() {
    local id width name
    for _ in $(seq 600); do
        while read -r id width name; do
            [ "$name" = "$2" ] && { [ -z "${3:-}" ] || [ "$width" = "$3" ]; } && { echo "$id"; return 0; }
        done < <(windows_of "$1")
        sleep 0.1
    done
    return 1
}
# gone ID: waits until the window is no longer shown.
gone() {
    for _ in $(seq 600); do
        xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}
# click ID X Y: a click at a point of a window.
click() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
    sleep 0.3
}
# A message box's OK and Cancel buttons sit at its bottom right.
answer() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    if [ "$2" = ok ]; then click "$1" $((WIDTH - 171)) $((HEIGHT - 24)); else click "$1" $((WIDTH - 66)) $((HEIGHT - 24)); fi
}
# colour ID X Y: red green blue of a point of a window, from a screenshot.
colour() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root "$home/colour.png"
    convert "$home/colour.png" -crop "1x1+$((X + $2))+$((Y + $3))" \
        -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]\n' info:
}
# ends PID SECONDS: waits for the process to end; its exit status.
ends() {
    for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$1" 2>/dev/null && return 124
    local status=0
    wait "$1" || status=$?
    return "$status"
}

# The main window's places (it opens at 1020 x 670): the mode button, the
# first row of the media list and the rows' height, the list's height, the
# Create Image button, the Select location tab and a point of the header
# band, which is blue-green on the media page and orange on the file types.
mode_button=(671 341) first_row=(300 250) row_height=30 list_rows=5 list_bottom=398
create_button=(927 612) location_tab=(158 63) band=(979 120)

# row_of DEVICE: how many rows come before the device's disk node in the
# media list: each disk's node, then its rows, in the order the
# command-line program lists them.
row_of() {
    "$cli" disks --json 2>/dev/null | python3 -c '
import json, sys
device, rows, disks, found = sys.argv[1], 0, [], None
records = [json.loads(line) for line in sys.stdin if line.strip()]
for record in records:
    if record["disk"] not in disks:
        disks.append(record["disk"])
        if found is None and any(r["disk"] == record["disk"] and
                                 (r["device"] == device or r["device"].startswith(device + "p"))
                                 for r in records):
            found = rows
        rows += 1
    rows += 1
print(-1 if found is None else found, rows)' "$1"
}

# image RUN DEVICE PATH STOP: starts the program and images the device's
# disk into PATH, stopping the copy when STOP is "stop"; leaves the
# program running with its pid in $korvane and its window in $main.
image() {
    local run=$1 device=$2 path=$3 stop=$4 before rows copying question
    read -r before rows < <(row_of "$device")
    [ "$before" -ge 0 ] || fail "$device is not among the disks the command-line program lists"

    "$program" >"$out/$run.log" 2>&1 &
    korvane=$!
    started+=("$korvane")
    main=$(window_named "$korvane" Korvane) || fail "$run: the main window did not show"
    sleep 0.5
    shot "$run-1-mode-page"
    click "$main" "${mode_button[@]}"
    shot "$run-2-media-page"

    # The first row takes the keys; the arrows lead to the loop disk.
    click "$main" "${first_row[@]}"
    for _ in $(seq "$before"); do xdotool key Down; sleep 0.1; done
    shot "$run-3-loop-disk-selected"
    click "$main" "${create_button[@]}"

    window_named "$korvane" "Save As" >/dev/null || fail "$run: no save dialog after Create Image"
    xdotool key ctrl+a
    xdotool type --delay 20 "$path"
    shot "$run-4-save-dialog"
    xdotool key Return

    if [ "$stop" = stop ]; then
        copying=$(window_named "$korvane" "Creating a disk image") || fail "$run: no image window"
        eval "$(xdotool getwindowgeometry --shell "$copying")"
        click "$copying" $((WIDTH - 65)) $((HEIGHT - 24))
        question=$(window_named "$korvane" Question 350) || fail "$run: Stop asked nothing"
        shot "$run-5-stop-question"
        answer "$question" ok
        gone "$copying" || fail "$run: the image window stayed after the stop"
        # A stopped copy is not offered as a ready image.
        sleep 1
        shot "$run-6-after-stop"
        if windows_of "$korvane" | grep -q " Question$"; then
            fail "$run: the stopped copy was offered as a ready image"
        fi
    else
        # The copy may end before the window can be seen; when it shows, it
        # is caught with its progress.
        for _ in $(seq 600); do
            copying=$(windows_of "$korvane" | awk '$3 == "Creating" {print $1}')
            [ -n "$copying" ] && { shot "$run-5-copying"; break; }
            windows_of "$korvane" | grep -q " Question$" && break
            sleep 0.1
        done
        question=$(window_named "$korvane" Question 400) || fail "$run: no question when the image was ready"
        shot "$run-6-image-ready"
        answer "$question" ok
        gone "$question" || fail "$run: the question stayed after OK"
        sleep 0.5
        shot "$run-7-file-types"
        read -r red _ blue < <(colour "$main" "${band[@]}")
        [ "$red" -gt "$blue" ] || fail "$run: the file-type page did not show after OK (header $red/$blue)"

        # Back on the media page the image is the selected last row: under
        # the disks' rows and the image node, or at the list's bottom once
        # the list scrolls.
        click "$main" "${location_tab[@]}"
        sleep 0.5
        shot "$run-8-image-listed"
        local y=$((first_row[1] + (rows + 1) * row_height))
        [ $((rows + 1)) -lt "$list_rows" ] || y=$((list_bottom - row_height / 2))
        read -r red green blue < <(colour "$main" 900 "$y")
        [ "$blue" -gt "$red" ] ||
            fail "$run: the image row is not listed and selected ($red $green $blue)"
    fi
}

# close: the close button ends the program cleanly.
close() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + WIDTH - 6 - 16)) $((Y + 4 + 16)) click 1
    ends "$korvane" 10 || fail "closing the main window did not end the program cleanly (status $?)"
}

image 1 "$small" "$home/whole.img" finish
cmp "$home/whole.img" "$small" || fail "the image differs from the loop device"
close

image 2 "$large" "$home/stopped.img" stop
[ -f "$home/stopped.img" ] || fail "the stopped image was not kept"
kept=$(stat -c %s "$home/stopped.img")
[ "$kept" -lt "$large_bytes" ] || fail "the stopped image is as long as the device ($kept bytes)"
cmp -n "$kept" "$home/stopped.img" "$large" || fail "the stopped image differs from the device's first bytes"
close
echo "korvane-imaging: every step did what it should (the stopped image kept $kept bytes)"
