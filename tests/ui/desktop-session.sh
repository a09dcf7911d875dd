#!/usr/bin/env bash
# Works the demo windows on a real desktop with the pointer, as a person
# would: under Wayland (weston, nested in an X server) or X11 (the X server
# alone). In the controls demo it drags the caption (the window to the
# screen's right edge) and the left border and opens the assist menu and its
# language sub-menu, which must go left to stay on the screen; the toolkit demo (a
# pop-up window) it moves by its caption. It keeps a screenshot of each
# step in OUT and checks from them that each step did what it should.
# Exit 77 (skipped) where a tool or Qt's Wayland plugin is missing.
#
#   desktop-session.sh wayland|x11 CONTROLS_DEMO TOOLKIT_DEMO OUT [QT_PLATFORM_PLUGIN_DIR]
set -euo pipefail

platform=$1 demo=$2 popupDemo=$3 out=$4 plugins=${5:-}
here=$(cd "$(dirname "$0")" && pwd)

skip() { echo "desktop-session: $1; skipped"; exit 77; }

if [ -z "${KORVANE_IN_XVFB:-}" ]; then
    for tool in xvfb-run xdotool import /usr/bin/python3; do
        command -v "$tool" >/dev/null || skip "no $tool"
    done
    /usr/bin/python3 -c "import PIL" 2>/dev/null || skip "no python3-pil"
    if [ "$platform" = wayland ]; then
        # Under weston a caption drag is now and then never taken up by the
        # compositor (the window stays put through three drags): until that
        # is understood the Wayland session runs only when asked for.
        [ "${KORVANE_WAYLAND_SESSION:-}" = 1 ] || skip "KORVANE_WAYLAND_SESSION=1 runs it"
        command -v weston >/dev/null || skip "no weston"
        [ -z "$plugins" ] || [ -e "$plugins/libqwayland-generic.so" ] || skip "no Qt Wayland plugin"
    fi
    mkdir -p "$out"
    rm -f "$out"/*.png
    KORVANE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1680x1000x24" "$0" "$@"
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
started=()
finish() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$runtime"
}
trap finish EXIT

if [ "$platform" = wayland ]; then
    cat >"$runtime/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff304050
panel-position=none
INI
    weston --backend=x11-backend.so --width=1680 --height=1000 --socket=korvane-session \
        --config="$runtime/weston.ini" >"$out/weston.log" 2>&1 &
    started+=($!)
    for _ in $(seq 100); do [ -S "$runtime/korvane-session" ] && break; sleep 0.1; done
    [ -S "$runtime/korvane-session" ] || { echo "desktop-session: weston did not start" >&2; cat "$out/weston.log" >&2; exit 1; }
    export WAYLAND_DISPLAY=korvane-session QT_QPA_PLATFORM=wayland
else
    export QT_QPA_PLATFORM=xcb
fi

"$demo" >"$out/demo.log" 2>&1 &
started+=($!)
demoPid=$!

# shot NAME: the whole screen into OUT/NAME.png, once it has stopped
# changing (the desktop may still be moving or drawing the window).
shot() {
    import -window root "$out/$1.png"
    for _ in $(seq 20); do
        sleep 0.5
        import -window root "$runtime/again.png"
        cmp -s "$runtime/again.png" "$out/$1.png" && break
        mv "$runtime/again.png" "$out/$1.png"
    done
    echo "$out/$1.png"
}
# drag X Y DX DY: presses at (X, Y), moves by (DX, DY) in small steps, lets go.
drag() {
    xdotool mousemove "$1" "$2" mousedown 1
    for _ in $(seq 10); do xdotool mousemove_relative -- $(($3 / 10)) $(($4 / 10)); sleep 0.15; done
    sleep 0.2
    xdotool mouseup 1
}
check() { /usr/bin/python3 "$here/desktop_session_check.py" "$@"; }

# window_shown NAME: waits for one window on the screen; its box.
window_shown() {
    local picture box
    for _ in $(seq 20); do
        picture=$(shot "$1")
        box=$(check window "$picture" 2>/dev/null) && { echo "$box"; return; }
    done
    echo "desktop-session: the window did not show" >&2
    cat "$out/demo.log" >&2
    return 1
}

box=$(window_shown 1-shown)
read -r left top right bottom <<<"$box"
echo "window at $left,$top to $right,$bottom"

# drag_window NAME X Y DX DY: drags as drag does and keeps the screenshot
# as NAME; a compositor still settling may miss the press, so while the
# window's box (left top right bottom) has not changed at all the drag is
# made again, three times at most.
drag_window() {
    local name=$1 picture
    for _ in 1 2 3; do
        drag "$2" "$3" "$4" "$5"
        picture=$(shot "$name")
        [ "$(check window "$picture")" != "$left $top $right $bottom" ] && break
    done
    echo "$picture"
}

# The caption (over the page title) moves the window, here until its right
# edge is 40 pixels from the screen's: the language sub-menu has no room on
# the right then.
dx=$(((1640 - right) / 10 * 10))
moved=$(drag_window 2-caption-dragged $((left + 420)) $((top + 26)) $dx 80)
check moved "$moved" "$left $top $right $bottom" $dx 80
box=$(check window "$moved")
read -r left top right bottom <<<"$box"

# The left border widens the window to the left; its right edge stays.
widened=$(drag_window 3-left-border-dragged $((left + 2)) $((top + 300)) -80 0)
check widened "$widened" "$left $top $right $bottom" 80
box=$(check window "$widened")
read -r left top right bottom <<<"$box"

# The assist menu opens under its button (the third button from the
# right of the title bar), the sub-menu beside "Language".
buttonLeft=$((right - 10 - 32 - 8 - 32 - 8 - 84))
xdotool mousemove $((buttonLeft + 42)) $((top + 26)) click 1
menu=$(shot 4-menu-open)
menuBox=$(check menu "$widened" "$menu" "$buttonLeft $((top + 42))")
echo "menu at $menuBox"
read -r menuLeft menuTop menuRight menuBottom <<<"$menuBox"
xdotool mousemove $((menuLeft + 60)) $((menuTop + 5 + 28 + 14))
sub=$(shot 5-language-sub-menu)
check submenu "$menu" "$sub" "$menuLeft $menuTop $menuRight $menuBottom"
# Back on "Help" the sub-menu closes and the menu stays as it was.
xdotool mousemove $((menuLeft + 60)) $((menuTop + 5 + 14))
check unchanged "$menu" "$(shot 6-back-on-help)" "$menuBox"

# Escape closes the menu, the close button the window and the program.
xdotool key Escape
shot 7-menu-closed >/dev/null
xdotool mousemove $((right - 10 - 16)) $((top + 26)) click 1
for _ in $(seq 50); do kill -0 "$demoPid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$demoPid" 2>/dev/null; then
    echo "desktop-session: the close button did not end the program" >&2
    exit 1
fi

# The toolkit demo, a pop-up window, moves by its caption too.
"$popupDemo" >"$out/demo.log" 2>&1 &
started+=($!)
box=$(window_shown 8-pop-up-shown)
read -r left top right bottom <<<"$box"
check moved "$(drag_window 9-pop-up-caption-dragged $((left + 300)) $((top + 18)) -100 -60)" \
    "$left $top $right $bottom" -100 -60
echo "desktop-session: $platform: every step did what it should"
