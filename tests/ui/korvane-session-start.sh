# Sourced by the scripts that work the desktop program under an X server
# (korvane-session.sh, korvane-recovery-session.sh, korvane-imaging.sh).
# Before sourcing, the script sets `name` (for its messages), `out` (the
# folder of its screenshots and logs) and `tools` (what it needs), and
# keeps its own arguments in `arguments`. The first pass checks the tools
# and runs the script again inside a virtual X server; the second makes the
# session's own user folders under $home and installs `finish` (which ends
# the processes in $started, then runs the script's `cleanup` if it has one)
# on exit.

skip() { echo "$name: $1; skipped"; exit 77; }
fail() { echo "$name: $1" >&2; cat "$out"/*.log >&2 2>/dev/null || true; exit 1; }

if [ -z "${KORVANE_IN_XVFB:-}" ]; then
    for tool in "${tools[@]}"; do
        command -v "$tool" >/dev/null || skip "no $tool"
    done
    mkdir -p "$out"
    rm -f "$out"/*.png "$out"/*.log
    KORVANE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1680x1000x24" "$0" "${arguments[@]}"
fi

# The user's folders are the session's own.
home=$(mktemp -d)
export XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
started=()
finish() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if declare -F cleanup >/dev/null; then cleanup; fi
    rm -rf "$home"
}
trap finish EXIT
