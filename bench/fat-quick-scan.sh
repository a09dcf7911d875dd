#!/usr/bin/env bash
# The quick FAT scan on a FAT32 image of at least 20,000 files in a few
# thousand folders, measured in one run against The Sleuth Kit's
# `fls -r -d` on the same image; peak memory of each.
#
#   bench/fat-quick-scan.sh [IMAGE]
#
# Without IMAGE an image of 25,000 files in 2,500 folders (every fifth file
# deleted) is built first with tests/fixtures/make-fat-images.sh (mtools; it
# takes a few minutes). Figures are best-of-three wall times. Any image The
# Sleuth Kit reads can be given; bench/exfat.sh gives its exFAT card.
set -euo pipefail
cd "$(dirname "$0")/.."

cli=build/src/cli/korvane-cli
[ -x "$cli" ] || scripts/build.sh >/dev/null
image=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$image" ]; then
    image="$work/large.img"
    tests/fixtures/make-fat-images.sh --large 25000 "$image" >/dev/null
fi
source bench/measure.sh

cat "$image" >/dev/null  # into the page cache
entries=$(fls -r "$image" | wc -l)
folders=$(fls -r -D "$image" | wc -l)

export XDG_DATA_HOME="$work/data"
# The scan alone (a type listing of nothing), and with every file listed.
read -r scan_time scan_memory < <(measure "$cli" scan "$image" --quiet --types none)
read -r ours_time ours_memory < <(measure "$cli" scan "$image" --quiet --json)
read -r fls_time fls_memory < <(measure fls -r -d "$image")
found=$("$cli" scan "$image" --quiet --json | wc -l)
fls_found=$(fls -r -d -p "$image" | grep -c '^r/r' || true)

awk -v entries="$entries" -v folders="$folders" -v ours="$ours_time" -v scan="$scan_time" \
    -v fls="$fls_time" -v ours_memory="$ours_memory" -v scan_memory="$scan_memory" \
    -v fls_memory="$fls_memory" -v found="$found" -v fls_found="$fls_found" 'BEGIN {
    floor = 0.01  # /usr/bin/time counts in hundredths
    if (ours < floor) ours = floor; if (scan < floor) scan = floor
    printf "entries (fls -r):     %d, of them %d folders\n", entries, folders
    printf "korvane-cli scan:     %.2f s, peak %d KiB without listing; %.2f s, peak %d KiB, listing %d files\n", scan, scan_memory, ours, ours_memory, found
    printf "fls -r -d:            %.2f s, peak %d KiB, %d deleted files listed\n", fls, fls_memory, fls_found
    printf "speed against fls:    %.1f times faster (aim: 3)\n", fls / ours
}'
