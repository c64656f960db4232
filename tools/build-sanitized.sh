#!/usr/bin/env bash
# Builds the tests and the libFuzzer fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize, installing what that needs first.
# Usage: tools/build-sanitized.sh [TARGET...]   (default: everything)
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-dependencies.sh --sanitize
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DBOPPLET_BUILD_TESTS=ON -DBOPPLET_SANITIZE=ON \
    -DBOPPLET_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build build-sanitize "${targets[@]}"
