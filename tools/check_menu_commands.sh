#!/usr/bin/env bash
# Checks every menu command through its shortcut in the real program, started as a new user
# would start it, in Xvfb: Ctrl+W, Ctrl+B, Ctrl+K, Ctrl+R, Ctrl+S, Ctrl+, , Ctrl+A and Ctrl+Q, each
# while the full-screen play window has the keyboard. Ctrl+Q must end the program with exit code
# 0. Screenshots of the way go into OUTPUT_DIR.
# Usage: tools/check_menu_commands.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
build=$(cd "${1:?usage: tools/check_menu_commands.sh BUILD_DIR [OUTPUT_DIR]}" && pwd)
output=${2:-screenshots}
probe=$build/tests/bench/bopplet_commands_probe
program=$build/Bopplet/bin/Bopplet

require_probe "$probe" "$build"
run_in_xvfb 1280x800 "$@"

mkdir -p "$output"
use_new_home
"$probe" "$program" "$settings_file" "$output"
