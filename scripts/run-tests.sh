#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds Korvane and runs every
# test. With --sanitize the tests run in the AddressSanitizer and
# UndefinedBehaviorSanitizer build instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build_dir=$(scripts/build.sh "$@" | tail -n 1)
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
