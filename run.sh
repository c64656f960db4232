#!/usr/bin/env bash
# Installs what is needed, builds Bopplet (release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-dependencies.sh
# Configuring takes seconds, so it runs only for a new build folder: once configured, the build
# itself configures again when a CMakeLists.txt changes, and does nothing when all is current.
if [[ ! -f build-release/build.ninja ]]; then
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOPPLET_BUILD_TESTS=OFF
fi
cmake --build build-release

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Bopplet is built, but there is no graphical display to start it on" >&2
    echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Run it from a desktop session:" >&2
    echo "    build-release/Bopplet/bin/Bopplet" >&2
    exit 1
fi
exec build-release/Bopplet/bin/Bopplet
