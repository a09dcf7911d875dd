#!/usr/bin/env bash
# Peak memory and time of korvane-cli on two large sources:
#  - the quick scan of a FAT32 volume whose root folder holds 2,000,000
#    deleted files (aim: within 256 MiB resident);
#  - the deep scan of an NTFS volume whose free space holds 240,000 FILE
#    records of small files.
# Each is measured once without listing (--types none) and once listing
# every file as JSON.
#
#   bench/scale.sh [FAT_ENTRIES [NTFS_RECORDS]]
#
# The images are sparse files built by bench/make-scale-images.py in a
# temporary folder. Figures are best-of-three wall times and peak resident
# sets (/usr/bin/time).
set -euo pipefail
cd "$(dirname "$0")/.."

cli=build/src/cli/korvane-cli
[ -x "$cli" ] || scripts/build.sh >/dev/null
fat_entries=${1:-2000000}
ntfs_records=${2:-240000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source bench/measure.sh
export XDG_DATA_HOME="$work/data"

bench/make-scale-images.py fat-folder "$fat_entries" "$work/fat.img"
bench/make-scale-images.py ntfs-records "$ntfs_records" "$work/ntfs.img"

report() {
    local what=$1
    shift
    read -r scan_time scan_memory < <(measure "$cli" scan "$@" --quiet --types none)
    read -r list_time list_memory < <(measure "$cli" scan "$@" --quiet --json)
    local listed
    listed=$("$cli" scan "$@" --quiet --json 2>/dev/null | wc -l)
    awk -v what="$what" -v scan="$scan_time" -v scan_memory="$scan_memory" -v list="$list_time" \
        -v list_memory="$list_memory" -v listed="$listed" 'BEGIN {
        printf "%s\n", what
        printf "  scan alone:    %6.2f s, peak %7.1f MiB\n", scan, scan_memory / 1024
        printf "  listing:       %6.2f s, peak %7.1f MiB, %d files listed\n", list, list_memory / 1024, listed
    }'
}

report "quick scan, FAT32 folder of $fat_entries files" "$work/fat.img" --quick
report "deep scan, NTFS volume holding $ntfs_records FILE records" "$work/ntfs.img" --deep --no-resume
