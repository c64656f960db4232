#!/usr/bin/env bash
# Runs the X11 tests without a window manager and under each one that CTest knows, all at once and
# beside one busy loop per core, as on a busy machine, and says which runs failed.
# Usage: tools/run_x11_tests_busy.sh BUILD_DIR [GTEST_FILTER]   (default filter: KeyboardOnX11.*)
# The logs go to BUILD_DIR/x11-busy/.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: run_x11_tests_busy.sh BUILD_DIR [GTEST_FILTER]}
filter=${2:-KeyboardOnX11.*}
program=$build/tests/x11/framework_x11_tests
[[ -x $program ]] || { echo "no X11 test program at $program" >&2 && exit 2; }
logs=$build/x11-busy
mkdir -p "$logs"

busy=()
finish() { kill "${busy[@]}" 2>/dev/null; }
trap finish EXIT
for _ in $(seq "$(nproc)"); do
    sh -c 'while :; do :; done' &
    busy+=($!)
done

declare -A runs=()
for manager in none openbox xfwm4 metacity mutter kwin icewm fluxbox; do
    options=()
    [[ $manager != none ]] && options=(--window-manager "$manager")
    tests/x11/run_in_xvfb.sh "${options[@]}" "$program" --gtest_filter="$filter" \
        >"$logs/$manager.log" 2>&1 &
    runs[$manager]=$!
done
failed=0
for manager in "${!runs[@]}"; do
    if wait "${runs[$manager]}"; then
        echo "ok     $manager"
    else
        echo "FAILED $manager (see $logs/$manager.log)"
        failed=$((failed + 1))
    fi
done
echo "$(( ${#runs[@]} - failed )) passed, $failed failed"
((failed == 0))
