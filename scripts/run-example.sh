#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds Korvane and runs it on the
# bundled example images.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh >/dev/null

build/src/cli/korvane-cli disks

for image in build/fixtures/*.img; do
    echo "== $(basename "$image")"
    build/src/cli/korvane-cli probe "$image"
done
