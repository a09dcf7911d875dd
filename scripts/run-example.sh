#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds Korvane and runs it on the
# bundled example images: recognises each, scans the NTFS and the FAT32
# examples for deleted files, lists them in their folders and recovers them,
# then deep-scans the partitioned example disk (deleted NTFS files, a FAT32
# formatted over an older NTFS, files in unallocated space) and recovers
# everything it finds. It ends by showing the desktop program, korvane, with
# the example images on its media page: on a desktop it opens the window;
# without one it runs it for a few seconds in a virtual X server and keeps
# a picture of the media page.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh >/dev/null

cli=build/src/cli/korvane-cli
"$cli" disks

for image in build/fixtures/*.img; do
    echo "== $(basename "$image")"
    "$cli" probe "$image"
done

for example in build/fixtures/ntfs-deleted.img build/fixtures/fat32-deleted.img \
    build/fixtures/exfat-deleted.img; do
    echo
    echo "== deleted files on $(basename "$example"), as a folder tree"
    "$cli" scan "$example" --tree --quiet
    output=$(mktemp -d)
    echo
    echo "== recovering them into $output"
    "$cli" scan "$example" --quiet --recover-to "$output"
    echo
    echo "== what was recovered"
    (cd "$output" && find . -type f | sort)
done

# A deep scan keeps its results in the user's scan log; this one uses a
# scan log of its own, so that it always starts afresh.
example=build/fixtures/deep-disk.img
scan_log=$(mktemp -d)
output=$(mktemp -d)
echo
echo "== deep scan of $(basename "$example"): every free sector, found files by folder"
XDG_DATA_HOME="$scan_log" "$cli" scan "$example" --deep --tree --quiet
echo
echo "== recovering them into $output"
XDG_DATA_HOME="$scan_log" "$cli" scan "$example" --deep --quiet --recover-to "$output"
echo
echo "== what was recovered"
(cd "$output" && find . -type f | sort)
XDG_DATA_HOME="$scan_log" "$cli" sessions
rm -rf "$scan_log"

# The desktop program with the example images loaded.
korvane=build/src/ui/windows/korvane
images=(build/fixtures/*.img)
echo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "== korvane, with the example images on its media page (choose Recover Deleted Files)"
    exec "$korvane" "${images[@]}"
fi
screenshot=$PWD/build/renders/korvane-media-page.png
mkdir -p "$(dirname "$screenshot")"
echo "== korvane in a virtual X server (no desktop here), with the example images"
# A session of its own: another korvane of this user must not answer for it.
runtime=$(mktemp -d)
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    korvane=$1 screenshot=$2
    shift 2
    "$korvane" "$@" &
    program=$!
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "run-example: korvane showed no window" >&2; kill "$program"; exit 1; }
    sleep 1
    # "Recover Deleted Files" on the mode page leads to the media page.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2 - 162)) $((Y + 330)) click 1
    sleep 2
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$screenshot"
    kill "$program"
    wait "$program" 2>/dev/null || true
' run-example "$korvane" "$screenshot" "${images[@]}"
rm -rf "$runtime"
echo "The media page of korvane, with the example images: $screenshot"
