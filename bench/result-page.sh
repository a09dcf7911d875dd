#!/usr/bin/env bash
# Builds Korvane and runs the result-page benchmark over 500,000 found
# files: filling the type tree, listing the largest extension, sorting it by
# size and by name, checking and clearing a category. "per_100k" is the
# time per 100,000 files of each, measured in the same run. Extra arguments
# go to the benchmark program (--benchmark_filter=..., ...).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(scripts/build.sh | tail -n 1)
"$build_dir/bench/result_page_benchmark" "$@"
