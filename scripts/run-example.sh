#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds Korvane and runs it on the
# bundled example images: recognises each, then scans the NTFS and the FAT32
# examples for deleted files, lists them in their folders and recovers them.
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
