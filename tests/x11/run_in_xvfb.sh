#!/usr/bin/env bash
# Runs a test program under an X server of its own, without a window manager, under one that
# tools/window_managers.sh knows or under the tests' own (scripted, which the test program runs
# itself), and ends them both when the program ends. The server picks a free display itself
# (-displayfd), so that runs side by side, and other X servers on the machine, never meet; it
# listens only on its local socket. A server that does not start fails the run; the test program
# itself waits for the window manager to announce itself (BOPPLET_X11_WINDOW_MANAGER names it;
# BOPPLET_X11_WINDOW_MANAGER_GROUP is the process group that a real one leads, which a test stops
# for a moment to play a window manager that a busy machine holds up).
# Usage: run_in_xvfb.sh [--window-manager NAME] [--screen WIDTHxHEIGHT] [--monitors]
#                       PROGRAM [ARGUMENT...]
#   --screen    the screen's size, 1280x800 by default
#   --monitors  cuts a 2304x800 screen into two monitors, 1024x768 on the left and the main one,
#               1280x800, on the right
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../tools/window_managers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/window_managers.sh"
usage="usage: run_in_xvfb.sh [--window-manager NAME] [--screen WIDTHxHEIGHT] [--monitors] PROGRAM"

manager=
screen=1280x800
monitors=
while [[ ${1:-} == --* ]]; do
    case $1 in
    --window-manager) manager=${2:?$usage} && shift 2 ;;
    --screen) screen=${2:?$usage} && shift 2 ;;
    --monitors) monitors=1 screen=2304x800 && shift ;;
    *) echo "$usage" >&2 && exit 2 ;;
    esac
done

work=$(mktemp -d)
server=
manager_process=
# Ends process (with its process group when it leads one): asked first, killed when it has not
# ended 5 s later, so that a window manager or server that hangs as it ends never holds up the run.
end() {
    local process=$1 killer
    kill -- "-$process" 2>/dev/null || kill "$process" 2>/dev/null || true
    (sleep 5 && { kill -KILL -- "-$process" 2>/dev/null || kill -KILL "$process"; }) \
        >/dev/null 2>&1 &
    killer=$!
    wait "$process" 2>/dev/null || true
    kill "$killer" 2>/dev/null || true
}
finish() {
    local process
    # A window manager in a D-Bus session of its own leads a process group: the bus goes with it.
    if [[ -n $manager_process ]]; then
        end "$manager_process"
    fi
    for process in $server; do
        end "$process"
    done
    rm -rf "$work"
}
trap finish EXIT

# The server writes its display number once it takes connections; on a busy machine that can take
# many seconds.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
    3>"$work/display" 2>"$work/server.log" &
server=$!
server_deadline=$((SECONDS + 60))
while ((SECONDS < server_deadline)); do
    grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null && break
    if ! kill -0 "$server" 2>/dev/null; then
        server=
        break
    fi
    sleep 0.05
done
display=$(cat "$work/display" 2>/dev/null || true)
if [[ -z $server || ! $display =~ ^[0-9]+$ ]]; then
    echo "The X server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
export DISPLAY=:$display

if [[ -n $monitors ]]; then
    # The server's one output goes to the monitor on the right, which becomes the main one.
    xrandr --setmonitor left 1024/271x768/203+0+0 none >/dev/null
    xrandr --setmonitor right 1280/339x800/212+1024+0 screen >/dev/null
    xrandr --output screen --primary >/dev/null
fi

# The tests' own window manager runs inside the test program.
if [[ -n $manager && $manager != scripted ]]; then
    # In a home of its own, so that nothing it keeps lands in the real one; without the
    # accessibility bridge, whose bus a busy machine can keep a GTK window manager (xfwm4) waiting
    # for until it gives up, 25 s later.
    home=$work/home
    mkdir -p "$home"
    manager_command=()
    window_manager_command "$manager" "$home" || exit 2
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data \
        NO_AT_BRIDGE=1 setsid "${manager_command[@]}" >"$work/manager.log" 2>&1 &
    manager_process=$!
fi

status=0
QT_QPA_PLATFORM=xcb BOPPLET_X11_WINDOW_MANAGER=$manager BOPPLET_X11_WINDOW_MANAGER_GROUP=$manager_process \
    "$@" || status=$?
if ((status != 0)) && [[ -n $manager_process ]]; then
    echo "What $manager said:" >&2
    cat "$work/manager.log" >&2
fi
exit $status
