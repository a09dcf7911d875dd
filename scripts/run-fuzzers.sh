#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short time
# (seconds per target, default 10), starting from the committed seeds in
# fuzz/seeds/<target>/ when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
build_dir=$(scripts/build.sh --fuzz | tail -n 1)
for fuzzer in "$build_dir"/fuzz/*_fuzzer; do
    name=$(basename "$fuzzer")
    corpus=$(mktemp -d)
    seeds=()
    [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
    echo "== $name (${seconds}s)"
    "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>&1 \
        | grep -E '^(stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' || true
    # libFuzzer leaves crash-* files for anything it found.
    rm -rf "$corpus"
    if ls crash-* leak-* timeout-* >/dev/null 2>&1; then
        echo "run-fuzzers: $name found a failure" >&2
        exit 1
    fi
done
