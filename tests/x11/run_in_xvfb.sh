#!/usr/bin/env bash
# Runs a test program under an X server of its own, without a window manager or under openbox,
# and ends both when the program ends. The server picks a free display itself (-displayfd), so
# that runs side by side, and other X servers on the machine, never meet; it listens only on its
# local socket. A server that does not start fails the run; the test program itself waits for
# the window manager to announce itself (BOPPLET_X11_WINDOW_MANAGER names it).
# Usage: run_in_xvfb.sh [--window-manager openbox] PROGRAM [ARGUMENT...]
set -euo pipefail

manager=
if [[ ${1:-} == --window-manager ]]; then
    manager=${2:?usage: run_in_xvfb.sh [--window-manager openbox] PROGRAM [ARGUMENT...]}
    shift 2
fi

work=$(mktemp -d)
server=
manager_process=
finish() {
    local process
    for process in $manager_process $server; do
        kill "$process" 2>/dev/null || true
        wait "$process" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

# The server writes its display number once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset \
    3>"$work/display" 2>"$work/server.log" &
server=$!
for _ in $(seq 200); do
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

if [[ -n $manager ]]; then
    if [[ $manager != openbox ]]; then
        echo "unknown window manager: $manager" >&2
        exit 2
    fi
    # In a home of its own, so that nothing it keeps lands in the real one.
    mkdir -p "$work/home"
    DISPLAY=:$display HOME=$work/home XDG_CONFIG_HOME=$work/home/config \
        XDG_CACHE_HOME=$work/home/cache XDG_DATA_HOME=$work/home/data \
        openbox --sm-disable >"$work/manager.log" 2>&1 &
    manager_process=$!
fi

status=0
DISPLAY=:$display QT_QPA_PLATFORM=xcb BOPPLET_X11_WINDOW_MANAGER=$manager "$@" || status=$?
if ((status != 0)) && [[ -n $manager ]]; then
    echo "What $manager said:" >&2
    cat "$work/manager.log" >&2
fi
exit $status
