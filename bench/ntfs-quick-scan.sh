#!/usr/bin/env bash
# The quick NTFS scan on an image with at least 50,000 MFT records, measured
# in one run against The Sleuth Kit's `fls -r -d` on the same image and
# against `cat` of the image from the page cache; peak memory of each.
#
#   bench/ntfs-quick-scan.sh [IMAGE]
#
# Without IMAGE an image of 50,000 files (every seventh deleted) is built
# first with tests/fixtures/make-ntfs-images.sh (root, FUSE; it takes a
# while). Figures are best-of-three wall times.
set -euo pipefail
cd "$(dirname "$0")/.."

cli=build/src/cli/korvane-cli
[ -x "$cli" ] || scripts/build.sh >/dev/null
image=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$image" ]; then
    image="$work/large.img"
    tests/fixtures/make-ntfs-images.sh --large 50000 "$image" >/dev/null
fi

source bench/measure.sh

cat "$image" >/dev/null  # into the page cache
records=$(fsstat "$image" | awk '/^Range:/ {print $4 + 1}')
record_bytes=$(fsstat "$image" | awk '/Size of MFT Entries/ {print $5}')
image_bytes=$(stat -c %s "$image")
mft_bytes=$((records * record_bytes))

export XDG_DATA_HOME="$work/data"
# The scan alone (a type listing of nothing), and with every file listed.
read -r scan_time scan_memory < <(measure "$cli" scan "$image" --quiet --types none)
read -r ours_time ours_memory < <(measure "$cli" scan "$image" --quiet --json)
read -r fls_time fls_memory < <(measure fls -r -d "$image")
read -r cat_time cat_memory < <(measure cat "$image")
found=$("$cli" scan "$image" --quiet --json | wc -l)
fls_found=$(fls -r -d -p "$image" | grep -c '^-/r' || true)

awk -v records="$records" -v mft="$mft_bytes" -v image="$image_bytes" \
    -v ours="$ours_time" -v scan="$scan_time" -v fls="$fls_time" -v cat="$cat_time" \
    -v ours_memory="$ours_memory" -v fls_memory="$fls_memory" \
    -v found="$found" -v fls_found="$fls_found" 'BEGIN {
    floor = 0.01  # /usr/bin/time counts in hundredths
    if (ours < floor) ours = floor; if (scan < floor) scan = floor; if (cat < floor) cat = floor
    printf "MFT records:          %d (%.1f MiB of MFT, image %.1f MiB)\n", records, mft / 1048576, image / 1048576
    printf "korvane-cli scan:     %.2f s without listing; %.2f s, peak %d KiB, listing %d files\n", scan, ours, ours_memory, found
    printf "fls -r -d:            %.2f s, peak %d KiB, %d deleted files listed\n", fls, fls_memory, fls_found
    printf "cat of the image:     %.2f s\n", cat
    printf "speed against fls:    %.1f times faster (aim: 3)\n", fls / ours
    printf "MFT bytes per second: %.0f MiB/s, %.2f of cat (aim: 0.5)\n", mft / scan / 1048576, (mft / scan) / (image / cat)
}'
