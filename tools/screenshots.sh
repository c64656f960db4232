#!/usr/bin/env bash
# Takes screenshots of the program's windows in a real X server (Xvfb).
# Usage: tools/screenshots.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
build=${1:?usage: tools/screenshots.sh BUILD_DIR [OUTPUT_DIR]}
output=${2:-screenshots}
mkdir -p "$output"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/tools/bopplet_screenshots" "$output"
