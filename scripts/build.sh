#!/usr/bin/env bash
# Configures and builds the project.
#   scripts/build.sh [--sanitize] [--tsan] [--fuzz]
# --sanitize builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/; --tsan builds the tests of work shared between threads
# (the application layer's) with ThreadSanitizer into build-tsan/; --fuzz
# builds the libFuzzer targets with clang into build-fuzz/. Warnings are
# errors.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
options=(-DKORVANE_WERROR=ON -DKORVANE_BENCH=ON -DKORVANE_TESTS=ON)
targets=()
for argument in "$@"; do
    case "$argument" in
        --sanitize) build_dir=build-sanitize; options+=(-DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF) ;;
        --tsan) build_dir=build-tsan; options+=(-DKORVANE_TSAN=ON -DKORVANE_BENCH=OFF)
                targets=(--target app_tests) ;;
        --fuzz) build_dir=build-fuzz
                options+=(-DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF
                          -DCMAKE_CXX_COMPILER=clang++) ;;
        *) echo "build: unknown option $argument" >&2; exit 2 ;;
    esac
done

cmake -S . -B "$build_dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build_dir" "${targets[@]}"
echo "$build_dir"
