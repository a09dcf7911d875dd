#!/usr/bin/env bash
# The deep scan of a multi-GiB sparse image with a few hundred real files
# scattered through it (bench/make-scattered-image.sh), measured in one run
# against `cat` of the image from the page cache and against PhotoRec's
# whole-image search (package testdisk) on the same image: throughput, peak
# memory, and recall, the files of the image's key that each recovers
# byte-exact (by md5).
#
#   bench/deep-scan.sh [GiB, default 4]
#
# The image, both recoveries and the scan log live in a folder under
# ${TMPDIR:-/tmp}, removed at the end; the image is sparse, so it takes
# little room on disk, but the page cache holds all of it. Building the
# files takes a minute or two. Each command runs three times: the best
# time counts, and the highest peak memory. The deep scan runs once more
# three times without --recover-to, to show what copying the files costs.
set -euo pipefail
cd "$(dirname "$0")/.."

gib=${1:-4}
command -v photorec >/dev/null || {
    echo "deep-scan: needs photorec (Debian package testdisk)" >&2
    exit 1
}
cli=$PWD/build/src/cli/korvane-cli
[ -x "$cli" ] || scripts/build.sh >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-deep-scan-XXXXXX")
trap 'rm -rf "$work"' EXIT
image=$work/disk.img
key=$work/key.tsv
bench/make-scattered-image.sh "$image" "$key" "$gib"

# Runs a command three times, each time with an empty folder and its
# standard output kept in a file, and prints the best wall time and the
# highest peak resident KiB; a failure shows in the output it leaves.
fastest() { # folder output-file command...
    local folder=$1 output=$2 best="" memory=0 seconds kib
    shift 2
    for _ in 1 2 3; do
        rm -rf "$folder"
        mkdir "$folder"
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$output" 2>"$work/errors" || true
        read -r seconds kib < <(tail -n 1 "$work/time")
        if [ -z "$best" ] || awk "BEGIN{exit !($seconds < $best)}"; then best=$seconds; fi
        if [ "$kib" -gt "$memory" ]; then memory=$kib; fi
    done
    echo "$best $memory"
}

cat "$image" >/dev/null # into the page cache
read -r cat_time _ < <(fastest "$work/cat" /dev/null cat "$image")
export XDG_DATA_HOME=$work/data
read -r scan_time scan_memory < <(fastest "$work/korvane" /dev/null \
    "$cli" scan "$image" --deep --no-resume --quiet --json)
read -r ours_time ours_memory < <(fastest "$work/korvane" "$work/korvane.json" \
    "$cli" scan "$image" --deep --no-resume --quiet --json --recover-to "$work/korvane")
grep -q '"summary"' "$work/korvane.json" || {
    echo "deep-scan: the deep scan failed:" >&2
    cat "$work/errors" >&2
    exit 1
}
# PhotoRec writes its log and session file into the current folder.
cd "$work"
read -r photorec_time photorec_memory < <(fastest "$work/photorec" /dev/null photorec /log \
    /d "$work/photorec/recup_dir" /cmd "$image" \
    partition_none,options,paranoid,fileopt,everything,enable,search)

digests() { # folder: the md5 of every file under it
    find "$1" -type f ! -name report.xml -print0 | xargs -0 -r md5sum | cut -d ' ' -f 1 | sort -u
}
digests "$work/korvane" >"$work/korvane.md5"
digests "$work/photorec" >"$work/photorec.md5"

awk -F '\t' -v gib="$gib" -v cat_time="$cat_time" -v ours="$ours_time" \
    -v ours_memory="$ours_memory" -v scan="$scan_time" \
    -v scan_memory="$scan_memory" -v photorec="$photorec_time" \
    -v photorec_memory="$photorec_memory" '
FILENAME ~ /korvane.md5$/ { ours_found[$1] = 1; next }
FILENAME ~ /photorec.md5$/ { photorec_found[$1] = 1; next }
FNR == 1 { next }
{
    total++; bytes += $3; count[$2]++
    if ($4 in ours_found) { ours_exact++; ours_type[$2]++ }
    if ($4 in photorec_found) { photorec_exact++; photorec_type[$2]++ }
}
END {
    floor = 0.01 # /usr/bin/time counts in hundredths
    if (cat_time < floor) cat_time = floor; if (ours < floor) ours = floor
    if (photorec < floor) photorec = floor; if (scan < floor) scan = floor
    mb = gib * 1073741824 / 1e6
    printf "image:               %d GiB sparse, %d files (%.1f MB) scattered through it\n", gib, total, bytes / 1e6
    printf "cat (page cache):    %7.2f s %8.0f MB/s\n", cat_time, mb / cat_time
    printf "korvane-cli --deep:  %7.2f s %8.0f MB/s  peak %4d MiB (aim: under 256)\n", ours, mb / ours, ours_memory / 1024
    printf "  the scan alone:    %7.2f s %8.0f MB/s  peak %4d MiB, without --recover-to\n", scan, mb / scan, scan_memory / 1024
    printf "photorec:            %7.2f s %8.0f MB/s  peak %4d MiB\n", photorec, mb / photorec, photorec_memory / 1024
    # cat only reads: it is set against the scan alone. PhotoRec writes
    # every file it finds: it is set against the scan that copies them.
    printf "korvane / cat:       %.2f of the scan alone (aim: at least 0.6), %.2f with copying\n", cat_time / scan, cat_time / ours
    printf "korvane / photorec:  %.2f with copying (aim: at least 5)\n", photorec / ours
    printf "recall, byte-exact:  korvane %d / %d, photorec %d / %d\n", ours_exact, total, photorec_exact, total
    printf "%-10s %8s %8s %8s\n", "type", "files", "korvane", "photorec"
    fflush()
    for (type in count) printf "%-10s %8d %8d %8d\n", type, count[type], ours_type[type], photorec_type[type] | "sort"
    close("sort")
}' "$work/korvane.md5" "$work/photorec.md5" "$key"
