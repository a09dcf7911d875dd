#!/usr/bin/env bash
# Builds Korvane and runs the search benchmark: the search of the found files
# of every category over a result store of 500,000 files, in milliseconds per
# 100,000 files found and as a throughput ratio to cat reading the records
# file from the page cache in the same run. The store (about 175 MB) is made
# under $TMPDIR (default /tmp) and removed afterwards. Extra arguments go to
# the benchmark program (--benchmark_repetitions=...).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(scripts/build.sh | tail -n 1)
"$build_dir/bench/search_benchmark" "$@"
