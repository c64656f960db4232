#!/usr/bin/env bash
# Checks in the real program, started as a new user would start it in Xvfb, first without a
# window manager and then under openbox, that the play window keeps the screen and the keyboard
# while the other windows come and go: 20 Ctrl+B pairs keep it full screen (under openbox in the
# _NET_WM_STATE_FULLSCREEN state); after the messages, about and preferences windows close, a key
# draws and Ctrl+Q ends the program with exit code 0; Ctrl+Q also quits from the messages window.
# The messages window comes up at start-up because the databases' folder is made a file. Then,
# with only verses on, so that every key fails and lists a message, that every listed message
# brings the messages window above the play window, also after the preferences window's OK, and
# that OK in the messages window gives the play window the full screen and the keyboard back.
# Installs openbox when it is missing (as root). Screenshots of the way go into OUTPUT_DIR.
# Usage: tools/check_windows.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
build=$(cd "${1:?usage: tools/check_windows.sh BUILD_DIR [OUTPUT_DIR]}" && pwd)
output=$(mkdir -p "${2:-screenshots}" && cd "${2:-screenshots}" && pwd)
windows_probe=$build/tests/bench/bopplet_windows_probe
messages_probe=$build/tests/bench/bopplet_messages_probe
write_settings=$build/tests/bench/bopplet_play_bench_settings
program=$build/Bopplet/bin/Bopplet

require_probe "$windows_probe" "$build"
require_probe "$messages_probe" "$build"
if [[ ! -x $write_settings ]]; then
    echo "$write_settings is not built: build $build first." >&2
    exit 1
fi
if ! command -v openbox >/dev/null; then
    "$(dirname "${BASH_SOURCE[0]}")/install-dependencies.sh" --window-manager
fi
run_in_xvfb 1280x800 "$@"

# Runs the probe $2 for a new user whose databases' folder is a file, so that start-up reports it
# in the messages window, under the window manager $1 (none or openbox), with only the kind $3
# turned on when it is given. Inside an || list, as this runs, a failing command does not end the
# function by itself.
run_probe() {
    local manager=$1 probe=$2 kind=${3:-}
    use_new_home
    mkdir -p "$XDG_DATA_HOME/Varnlow Software"
    : >"$XDG_DATA_HOME/Varnlow Software/VLS Databases"
    if [[ -n $kind ]]; then
        mkdir -p "$(dirname "$settings_file")"
        "$write_settings" "$settings_file" "$kind" silent || return 1
    fi
    mkdir -p "$output/$manager"
    if [[ $manager == openbox ]]; then
        start_window_manager || return 1
    fi
    "$probe" "$program" "$output/$manager"
}

status=0
for manager in none openbox; do
    echo "== window manager: $manager"
    (run_probe "$manager" "$windows_probe") || status=1
    echo "== window manager: $manager; only verses on"
    (run_probe "$manager" "$messages_probe" verses) || status=1
done
echo "screenshots: $output/none, $output/openbox"
exit $status
