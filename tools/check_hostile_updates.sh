#!/usr/bin/env bash
# Checks the real program against a hostile update server, end to end: in Xvfb under openbox,
# each case with a new home at the program's second start (a first start leaves the launch flag),
# its play window pinged (_NET_WM_PING) every 100 ms. Every case must keep the pings answered
# (no gap over 1 s) and Ctrl+Q must end the process within 2 s; some check more:
#   control        an ordinary offer (the check's own check)
#   fifo           release notes <img src="fifo">, a named pipe in the working folder, left alone
#   picture        <img src="/absolute/path"> never opened (a pipe that counts who opens it)
#   newlines       release notes served text/plain, 1 MiB less 10 bytes of "\n"
#   long-version   an offer of "9" and 500,000 zeros, then at the next start a 1 MiB feed of
#                  16,000 minimal items
#   feed-headers   a feed answered "HTTP/1.1 200 OK" and 1,000-byte header lines for ever
#   feed-continue  a feed answered by "100 Continue" for ever
#   feed-deadline  the endless header of the feed ended by its 30 s time limit
#   notes-headers  the endless header for the release notes, then Remind Me Later
#   lookup         a name server that never answers (the program in a mount and network
#                  namespace of its own, with its own /etc/hosts and /etc/resolv.conf)
#   installer      Install on lengthWin32="2147483647" and an endless body: resident memory
#                  within 64 MiB of where it was, then Cancel
#   error-page     Install on a 64 MiB installer answered by a 404 page of 64 MiB at 8 MiB/s:
#                  the transfer ends within 3 s of the request
#   stall          Install on a 10 MiB installer of which the server sends 1 MiB, then nothing:
#                  the transfer ends within 70 s of the server's falling silent
#   full-disc      Install on a 256 MiB installer at 32 MiB/s with the temporary folder on a
#                  4 MiB tmpfs: the transfer ends within 5 s of the request
#                  The three last must show a message box (dismissed with Return) and leave no
#                  installer file in the temporary folder, then Cancel
# Remind Me Later and Cancel must close the update window within 1 s.
#
# The program must take its feed from http://localhost:PORT, 28517 unless BOPPLET_HOSTILE_PORT
# names another (localhost, not 127.0.0.1, so that there is a name to look up). When BUILD_DIR is
# not configured so, the script configures and builds the program alone in BUILD_DIR-loopback
# from this source tree. Installs openbox when it is missing; needs xvfb-run, xdotool, unshare
# and ip, python3, and root (or user namespaces) for the lookup case and root for the full-disc
# case (a tmpfs mount). Prints a line per step and one table at the end; exits 1 when a case
# fails. Each case stops within about a minute (the stall case within two), the whole check
# within 20 minutes.
# With BOPPLET_KEEP_CASES=1 the cases' folders (homes, program and server logs) are kept.
# Usage: tools/check_hostile_updates.sh BUILD_DIR [CASE...]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$tools")
build=${1:?usage: tools/check_hostile_updates.sh BUILD_DIR [CASE...]}
shift
port=${BOPPLET_HOSTILE_PORT:-28517}
feed_base=http://localhost:$port

# The build folder whose program takes its feed from the loopback server.
loopback=${build%/}-loopback
if grep -qx "BOPPLET_UPDATE_BASE_URL:STRING=$feed_base" "$build/CMakeCache.txt" 2>/dev/null; then
    loopback=$build
fi

if [[ -z "${BOPPLET_IN_XVFB:-}" ]]; then
    if [[ ! -f $loopback/CMakeCache.txt ]]; then
        launcher=()
        command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        cmake -S "$source_dir" -B "$loopback" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DBOPPLET_UPDATE_BASE_URL="$feed_base" "${launcher[@]}"
    elif ! grep -qx "BOPPLET_UPDATE_BASE_URL:STRING=$feed_base" "$loopback/CMakeCache.txt"; then
        # Built for another port before.
        cmake -S "$source_dir" -B "$loopback" -DBOPPLET_UPDATE_BASE_URL="$feed_base"
    fi
    cmake --build "$loopback" --target Bopplet -j "${BOPPLET_BUILD_JOBS:-6}"
    for tool in xvfb-run xdotool unshare ip python3; do
        command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
    done
    if ! command -v openbox >/dev/null; then
        "$tools/install-dependencies.sh" --window-manager
    fi
fi
loopback=$(cd "$loopback" && pwd)
program=$loopback/Bopplet/bin/Bopplet
run_in_xvfb 1280x800 "$build" "$@"

start_window_manager || exit 1

timeout --kill-after=10 1200 python3 "$tools/hostile_update_cases.py" "$program" "$port" "$@"
