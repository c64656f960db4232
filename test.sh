#!/usr/bin/env bash
# Installs what is needed, builds Bopplet with its tests and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-dependencies.sh --test

# Formatting is part of the build's rules.
source_folders=()
for folder in app framework morse play resources services settings tests tools update; do
    [[ -d $folder ]] && source_folders+=("$folder")
done
find "${source_folders[@]}" \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r clang-format --dry-run --Werror

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
cd build-test
ctest --output-on-failure -j "$(nproc)"
