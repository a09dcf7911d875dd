#!/usr/bin/env bash
# Sets up a fresh Debian machine (as root), builds Korvane and runs every
# test. With --sanitize the tests run in the AddressSanitizer and
# UndefinedBehaviorSanitizer build instead; with --tsan the tests of work
# shared between threads run in the ThreadSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
python3 scripts/check-layers.py
build_dir=$(scripts/build.sh "$@" | tail -n 1)
filter=()
case "${1:-}" in
    --tsan) filter=(-R '^(ScanSession|RecoverySession|ResultView|SearchSession|PreviewSession|MediaPlayer)\.') ;;
    # The desktop sessions drive real compositors with the pointer: the plain
    # build runs them, and under the sanitizers their timing is not a desktop's.
    --sanitize) filter=(-E '^desktop_session_') ;;
esac
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "${filter[@]}"
