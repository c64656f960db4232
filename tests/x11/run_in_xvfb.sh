#!/usr/bin/env bash
# Runs a test program under an X server of its own, with no window manager, and ends the server
# when the program ends. The server picks a free display itself (-displayfd), so that runs side by
# side, and other X servers on the machine, never meet; it listens only on its local socket.
# A server that does not start fails the run.
# Usage: run_in_xvfb.sh PROGRAM [ARGUMENT...]
set -euo pipefail

work=$(mktemp -d)
server=
finish() {
    if [[ -n $server ]]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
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

DISPLAY=:$display QT_QPA_PLATFORM=xcb "$@"
