#!/usr/bin/env bash
# Checks in the real program, started as a new user would start it in Xvfb with "VLS Databases" a
# plain file, so that the messages window is up, that its windows go to the main monitor, without
# a window manager and under openbox (bopplet_monitors_probe, which learns the monitors from
# RandR):
# - on a 2304x800 screen cut into two monitors, L (1024x768 at the left) and R (1280x800 right of
#   it), first with R the main one (its output made the primary output), then with L the main one
#   (RandR marks it primary): the play window covers exactly the main monitor (under openbox in
#   the _NET_WM_STATE_FULLSCREEN state) and has the keyboard, and a key draws on it; the messages
#   window's frame ends at the main monitor's right edge with its top at 90; Ctrl+, shows the
#   preferences window wholly inside the main monitor, and Escape closes it; Ctrl+Q ends the
#   program with exit code 0;
# - on a 2560x1600 screen with QT_SCALE_FACTOR=2, the same, with the messages window's frame
#   ending at the screen's right edge (2560) and its top at 180 (90 of the program's pixels).
# Prints a line for every check, "ok" or "FAILED", and a summary; exits non-zero on any failure.
# Installs openbox and xrandr when they are missing (as root).
# Screenshots go into OUTPUT_DIR, a folder for each layout and window manager.
# Usage: tools/check_monitors.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
usage="usage: tools/check_monitors.sh BUILD_DIR [OUTPUT_DIR]"
build=$(cd "${1:?$usage}" && pwd)
output=$(mkdir -p "${2:-screenshots}" && cd "${2:-screenshots}" && pwd)
probe=$build/tests/bench/bopplet_monitors_probe
program=$build/Bopplet/bin/Bopplet
# Each layout's name and screen; the layout says how the screen is cut into monitors.
layouts=(right:2304x800 left:2304x800 scaled:2560x1600)
managers=(none openbox)
# No probe run takes this long unless something hangs.
probe_deadline=300

if [[ -z ${BOPPLET_LAYOUT:-} ]]; then
    require_probe "$probe" "$build"
    if ! command -v openbox >/dev/null || ! command -v xrandr >/dev/null; then
        "$(dirname "${BASH_SOURCE[0]}")/install-dependencies.sh" --window-manager
    fi
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    status=0
    for layout in "${layouts[@]}"; do
        echo "=== layout ${layout%%:*}, screen ${layout#*:}"
        BOPPLET_LAYOUT=${layout%%:*} run_with_xvfb "${layout#*:}" "$0" "$build" "$output" |
            tee -a "$log" || status=1
    done
    summarise_checks "$log"
    echo "screenshots: $output"
    exit $status
fi

# Inside the Xvfb of the layout $BOPPLET_LAYOUT.

# Cuts the screen into the layout's monitors and makes one the main one. Xvfb has a single output,
# "screen", which R holds; L holds none. Without a primary output or a monitor marked primary,
# RandR names no main monitor at all and Qt takes the first one listed, so L is marked primary
# (the star before its name) rather than left to that. xrandr talks as it adds a monitor; the list
# of monitors at the end says what came of it.
arrange_monitors() {
    case $BOPPLET_LAYOUT in
        right)
            xrandr --setmonitor L 1024/271x768/203+0+0 none >/dev/null
            xrandr --setmonitor R 1280/339x800/212+1024+0 screen >/dev/null
            xrandr --output screen --primary
            ;;
        left)
            xrandr --setmonitor '*L' 1024/271x768/203+0+0 none >/dev/null
            xrandr --setmonitor R 1280/339x800/212+1024+0 screen >/dev/null
            ;;
        scaled)
            export QT_SCALE_FACTOR=2
            ;;
        *)
            echo "unknown layout $BOPPLET_LAYOUT" >&2
            return 1
            ;;
    esac
    xrandr --listmonitors
}

# Runs the probe for a new user whose databases' folder is a file under the window manager $1
# (none or openbox), with its screenshots in the folder $2. A probe that ends without a failed
# check of its own (it gave up, or its deadline passed) adds one. Inside an || list, as this runs,
# a failing command does not end the function by itself.
run_case() {
    local manager=$1 folder=$2
    use_new_home
    mkdir -p "$XDG_DATA_HOME/Varnlow Software" "$folder"
    : >"$XDG_DATA_HOME/Varnlow Software/VLS Databases"
    if [[ $manager != none ]]; then
        start_window_manager "$manager" || return 1
    fi
    local lines code=0
    lines=$(mktemp)
    # timeout ends the probe's whole process group, the program it started too.
    timeout -k 10 "$probe_deadline" "$probe" "$program" "$folder" | tee "$lines" || code=$?
    if ((code != 0)) && ! grep -q '^FAILED ' "$lines"; then
        echo "FAILED $(basename "$probe") ended with exit code $code before its checks were done"
    fi
    rm -f "$lines"
    return "$code"
}

if ! arrange_monitors; then
    echo "FAILED the monitors of the layout $BOPPLET_LAYOUT could not be arranged"
    exit 1
fi
status=0
for manager in "${managers[@]}"; do
    echo "== layout $BOPPLET_LAYOUT, window manager: $manager"
    (run_case "$manager" "$output/$BOPPLET_LAYOUT-$manager") || status=1
done
exit $status
