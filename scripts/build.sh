#!/usr/bin/env bash
# Configures and builds the project.
#   scripts/build.sh [--sanitize] [--fuzz]
# --sanitize builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/; --fuzz builds the libFuzzer targets with clang into
# build-fuzz/. Warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
options=(-DKORVANE_WERROR=ON -DKORVANE_BENCH=ON -DKORVANE_TESTS=ON)
for argument in "$@"; do
    case "$argument" in
        --sanitize) build_dir=build-sanitize; options+=(-DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF) ;;
        --fuzz) build_dir=build-fuzz
                options+=(-DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF
                          -DCMAKE_CXX_COMPILER=clang++) ;;
        *) echo "build: unknown option $argument" >&2; exit 2 ;;
    esac
done

cmake -S . -B "$build_dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build_dir"
echo "$build_dir"
