#!/usr/bin/env bash
# Checks every menu command through its shortcut in the real program, started as a new user
# would start it, in Xvfb: Ctrl+W, Ctrl+B, Ctrl+K, Ctrl+R, Ctrl+S, Ctrl+, , Ctrl+A and Ctrl+Q, each
# while the full-screen play window has the keyboard. Ctrl+Q must end the program with exit code
# 0. Screenshots of the way go into OUTPUT_DIR.
# Usage: tools/check_menu_commands.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
build=$(cd "${1:?usage: tools/check_menu_commands.sh BUILD_DIR [OUTPUT_DIR]}" && pwd)
output=${2:-screenshots}
probe=$build/tests/bench/bopplet_commands_probe
program=$build/Bopplet/bin/Bopplet

if [[ ! -x $probe ]]; then
    echo "The probe is not built: it needs the XTest and Damage development files." >&2
    echo "Install them (apt-get install libxtst-dev libxdamage-dev), then configure and" >&2
    echo "build $build again." >&2
    exit 1
fi
if [[ -z "${BOPPLET_CHECK_IN_XVFB:-}" ]]; then
    exec env BOPPLET_CHECK_IN_XVFB=1 xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

mkdir -p "$output"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A new user: nothing saved yet.
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$probe" "$program" "$XDG_DATA_HOME/Varnlow Software/Bopplet/VLS.pref" "$output"
