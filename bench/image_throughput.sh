#!/usr/bin/env bash
# Imaging throughput: `korvane-cli image` of a sector range of a file-backed
# disk against `dd bs=64k` and `dd bs=1M` of the same range, alternating in
# one run, the source in the page cache. The copy keeps its rescue map (the
# disk is healthy, so the map only ever says "rescued"), which costs what
# this measures. korvane-cli flushes a finished image to the
# medium, so dd is timed both as it is and with conv=fsync. An output folder
# on tmpfs (/dev/shm), where flushing costs nothing, compares the copy loops
# alone.
#   bench/image_throughput.sh [MiB, default 512] [rounds, default 5] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."

mib=${1:-512}
rounds=${2:-5}
cli=$PWD/$(scripts/build.sh | tail -n 1)/src/cli/korvane-cli
work=$(mktemp -d)
out=$(mktemp -d "${3:-$work}/korvane-bench-XXXXXX")
trap 'rm -rf "$work" "$out"' EXIT

# A fake disk table whose disk 0 is the source file.
head -c "${mib}M" /dev/urandom >"$work/source.img"
mkdir -p "$work/sys/devices/virtual/block/sda" "$work/sys/class/block" "$work/dev"
ln -s ../../devices/virtual/block/sda "$work/sys/class/block/sda"
echo $((mib * 2048)) >"$work/sys/devices/virtual/block/sda/size"
ln -s "$work/source.img" "$work/dev/sda"
first=2048
count=$(((mib - 2) * 2048))
cat "$work/source.img" >/dev/null

seconds() { # command... ; prints the wall time in seconds
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "scale=3; ($end - $start) / 1000000000" | bc
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

dd_plain=() dd_sync=() dd_large=() ours=()
for _ in $(seq "$rounds"); do
    rm -f "$out/dd.out"
    dd_large+=("$(seconds dd if="$work/source.img" of="$out/dd.out" bs=1M conv=fsync \
        iflag=skip_bytes,count_bytes skip=$((first * 512)) count=$((count * 512)))")
    rm -f "$out/dd.out"
    dd_plain+=("$(seconds dd if="$work/source.img" of="$out/dd.out" bs=64k \
        iflag=skip_bytes,count_bytes skip=$((first * 512)) count=$((count * 512)))")
    rm -f "$out/dd.out"
    dd_sync+=("$(seconds dd if="$work/source.img" of="$out/dd.out" bs=64k conv=fsync \
        iflag=skip_bytes,count_bytes skip=$((first * 512)) count=$((count * 512)))")
    rm -f "$out/korvane.out" "$out/korvane.out.map"
    ours+=("$(seconds env KORVANE_SYSFS_ROOT="$work/sys" KORVANE_DEV_ROOT="$work/dev" \
        "$cli" image --quiet "disk:0:$first:$count" "$out/korvane.out")")
done
cmp "$out/dd.out" "$out/korvane.out"

plain=$(printf '%s\n' "${dd_plain[@]}" | median)
synced=$(printf '%s\n' "${dd_sync[@]}" | median)
large=$(printf '%s\n' "${dd_large[@]}" | median)
mine=$(printf '%s\n' "${ours[@]}" | median)
mb=$((count / 2048))
echo "range: $mb MiB into $(df --output=fstype "$out" | tail -n 1), $rounds rounds, medians"
printf 'dd bs=64k              %6.3f s  %7.1f MiB/s\n' "$plain" "$(echo "$mb / $plain" | bc -l)"
printf 'dd bs=64k conv=fsync   %6.3f s  %7.1f MiB/s\n' "$synced" "$(echo "$mb / $synced" | bc -l)"
printf 'dd bs=1M conv=fsync    %6.3f s  %7.1f MiB/s\n' "$large" "$(echo "$mb / $large" | bc -l)"
printf 'korvane-cli image      %6.3f s  %7.1f MiB/s\n' "$mine" "$(echo "$mb / $mine" | bc -l)"
printf 'throughput ratio against dd conv=fsync: %.2f\n' "$(echo "$synced / $mine" | bc -l)"
printf 'throughput ratio against dd bs=1M conv=fsync: %.2f\n' "$(echo "$large / $mine" | bc -l)"
printf 'throughput ratio against plain dd:      %.2f\n' "$(echo "$plain / $mine" | bc -l)"
