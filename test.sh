#!/usr/bin/env bash
# Installs what is needed, builds Bopplet with its tests and runs every test headless.
# Usage: ./test.sh [--sanitize]
#   (none)      the everyday run: formatting, then the tests built with the system compiler
#   --sanitize  the tests and the fuzz targets' seeds built with clang, AddressSanitizer and
#               UndefinedBehaviorSanitizer (build-sanitize); CI runs this after the everyday run
# Warnings are errors here, unlike in a user's build.
set -euo pipefail
cd "$(dirname "$0")"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

if [[ "${1:-}" == "--sanitize" ]]; then
    tools/build-sanitized.sh
    # Any finding of either sanitizer ends the test that met it.
    export ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    cd build-sanitize
    exec ctest --output-on-failure -j "$(nproc)"
fi

tools/install-dependencies.sh --test

# Formatting is part of the build's rules.
source_folders=()
for folder in app framework morse play resources services settings tests tools update; do
    [[ -d $folder ]] && source_folders+=("$folder")
done
find "${source_folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r clang-format --dry-run --Werror
# So are the layers: no folder includes one above it.
tools/check_layers.sh

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBOPPLET_BUILD_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-test

cd build-test
ctest --output-on-failure -j "$(nproc)"
