#!/usr/bin/env bash
# Checks in the real program, started as a new user would start it in Xvfb, first without a
# window manager and then under openbox, that the play window keeps the screen and the keyboard
# while the other windows come and go: 20 Ctrl+B pairs keep it full screen (under openbox in the
# _NET_WM_STATE_FULLSCREEN state); after the messages, about and preferences windows close, a key
# draws and Ctrl+Q ends the program with exit code 0; Ctrl+Q also quits from the messages window.
# The messages window comes up at start-up because the databases' folder is made a file. Installs
# openbox when it is missing (as root). Screenshots of the way go into OUTPUT_DIR.
# Usage: tools/check_windows.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
build=$(cd "${1:?usage: tools/check_windows.sh BUILD_DIR [OUTPUT_DIR]}" && pwd)
output=$(mkdir -p "${2:-screenshots}" && cd "${2:-screenshots}" && pwd)
probe=$build/tests/bench/bopplet_windows_probe
program=$build/Bopplet/bin/Bopplet

require_probe "$probe" "$build"
if ! command -v openbox >/dev/null; then
    "$(dirname "${BASH_SOURCE[0]}")/install-dependencies.sh" --window-manager
fi
run_in_xvfb 1280x800 "$@"

status=0
for manager in none openbox; do
    echo "== window manager: $manager"
    (
        use_new_home
        # A file where the databases' folder belongs: start-up reports it in the messages window.
        mkdir -p "$XDG_DATA_HOME/Varnlow Software"
        : >"$XDG_DATA_HOME/Varnlow Software/VLS Databases"
        mkdir -p "$output/$manager"
        if [[ $manager == openbox ]]; then
            start_window_manager
        fi
        "$probe" "$program" "$output/$manager"
    ) || status=1
done
echo "screenshots: $output/none, $output/openbox"
exit $status
