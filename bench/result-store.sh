#!/usr/bin/env bash
# Builds Korvane and runs the result-store benchmark: items per second for
# appending 2,000,000 items with their relations, reopening and listing; the
# store's peak memory per item while appending; and the throughput of
# ListByType over the records file as a ratio to cat reading that file from
# the page cache in the same run. The store (about 700 MB) is made under
# $TMPDIR (default /tmp) and removed afterwards. Extra arguments go to the
# benchmark program (--benchmark_filter=..., --benchmark_repetitions=...).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(scripts/build.sh | tail -n 1)
"$build_dir/bench/result_store_benchmark" "$@"
