#!/usr/bin/env bash
# Works the desktop program under an X server as a person would: starts
# it, covers it with another window, starts it again (the running one
# comes back in front, the new start leaves at once), and closes it with
# its close button; it must end cleanly. Then, while something else holds
# the program's lock without answering, a start says that Korvane is
# running and leaves. Screenshots of the steps go to OUT. Exit 77 (skipped)
# where a tool is missing.
#
#   korvane-session.sh KORVANE OTHER_WINDOW_PROGRAM OUT
set -euo pipefail

program=$1 other=$2 out=$3

name=korvane-session
tools=(xvfb-run xdotool import flock)
arguments=("$@")
source "$(dirname "$0")/korvane-session-start.sh"

shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }

# window_of PID: the shown top-level window of a process, once it shows.
window_of() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
# under X Y: the window under a point of the screen.
under() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    eval "$(xdotool getmouselocation --shell)"
    echo "$WINDOW"
}
# ends PID SECONDS: waits for the process to end; its exit status.
ends() {
    for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$1" 2>/dev/null && return 124
    local status=0
    wait "$1" || status=$?
    return "$status"
}

"$program" >"$out/first.log" 2>&1 &
first=$!
started+=("$first")
main=$(window_of "$first") || fail "the main window did not show"
eval "$(xdotool getwindowgeometry --shell "$main")"
echo "main window $main at $X,$Y, $WIDTH x $HEIGHT"
[ "$WIDTH" -ge 1020 ] && [ "$HEIGHT" -ge 670 ] || fail "the main window is $WIDTH x $HEIGHT"
middleX=$((X + WIDTH / 2)) middleY=$((Y + HEIGHT / 2))
shot 1-started >/dev/null

# Another window in front of it.
"$other" >"$out/other.log" 2>&1 &
started+=($!)
cover=$(window_of "$!") || fail "the other window did not show"
for _ in $(seq 20); do [ "$(under "$middleX" "$middleY")" = "$cover" ] && break; sleep 0.2; done
[ "$(under "$middleX" "$middleY")" = "$cover" ] || fail "the other window does not cover the main window"
shot 2-covered >/dev/null

# A second start brings the first back to the front and leaves.
"$program" >"$out/second.log" 2>&1 &
second=$!
ends "$second" 10 || fail "the second start did not leave cleanly (status $?)"
for _ in $(seq 20); do [ "$(under "$middleX" "$middleY")" = "$main" ] && break; sleep 0.2; done
[ "$(under "$middleX" "$middleY")" = "$main" ] || fail "the second start did not bring the main window back"
[ "$(xdotool search --onlyvisible --pid "$second" 2>/dev/null | wc -l)" = 0 ] || fail "the second start showed a window"
shot 3-back-in-front >/dev/null

# The close button (the right-most of the title bar) ends the program.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH - 6 - 16)) $((Y + 4 + 16)) click 1
ends "$first" 10 || fail "closing the main window did not end the program cleanly (status $?)"
[ ! -e "$XDG_RUNTIME_DIR/korvane.socket" ] || fail "the program left its socket behind"

# Something holds the lock and never answers: a start says so and leaves.
exec {lock}>"$XDG_RUNTIME_DIR/korvane.lock"
flock -n "$lock" || fail "the lock is still held after the program ended"
"$program" >"$out/third.log" 2>&1 &
third=$!
started+=("$third")
box=$(window_of "$third") || fail "no message that Korvane is running"
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$WIDTH" -lt 700 ] || fail "the start showed a window of $WIDTH x $HEIGHT instead of the message"
shot 4-already-running >/dev/null
# Escape answers the box, as its close button does.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
xdotool key Escape
ends "$third" 10 || fail "the start did not leave cleanly after the message (status $?)"
exec {lock}>&-
echo "korvane-session: every step did what it should"
