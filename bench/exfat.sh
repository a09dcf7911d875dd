#!/usr/bin/env bash
# The quick exFAT scan on a card of 50,000 files in 5,000 folders (every
# fifth file deleted), measured in one run against The Sleuth Kit's
# `fls -r -d` on the same image, as bench/fat-quick-scan.sh measures it.
#
#   bench/exfat.sh [IMAGE]
#
# Without IMAGE the card is built first with
# tests/fixtures/make-exfat-images.sh (a FUSE mount, so as root; it takes
# several minutes).
set -euo pipefail
cd "$(dirname "$0")/.."

image=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "$image" ]; then
    image="$work/card.img"
    tests/fixtures/make-exfat-images.sh --large 50000 "$image" >/dev/null
fi
bench/fat-quick-scan.sh "$image"
