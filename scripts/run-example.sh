#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds Korvane and runs it on the
# bundled example images: recognises each, scans the NTFS and the FAT32
# examples for deleted files, lists them in their folders and recovers them,
# then deep-scans the partitioned example disk (deleted NTFS files, a FAT32
# formatted over an older NTFS, files in unallocated space) and recovers
# everything it finds.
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

for example in build/fixtures/ntfs-deleted.img build/fixtures/fat32-deleted.img; do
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
