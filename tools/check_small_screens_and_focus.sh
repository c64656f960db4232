#!/usr/bin/env bash
# Checks in the real program, started as a new user would start it in Xvfb, the preferences
# window on small screens and the keyboard before the program takes it:
# - at 1280x800, 1024x600 and 800x600, without a window manager and under openbox, Ctrl+, shows
#   the preferences window wholly on the screen (its frame too) with its OK and Wipe buttons
#   showing, and a click on OK closes it and gives the play window the keyboard back; at 1280x800
#   it keeps its size and stands in the middle (bopplet_preferences_fit_probe, which cuts the
#   buttons' pictures out at 1280x800 and looks for them on the smaller screens);
# - at 1280x800 without a window manager, with the keyboard following the pointer, Ctrl+R turns
#   rotation on and Ctrl+A shows the about window, neither drawing anything; then STARTS starts
#   with 12 busy processes beside, each with Ctrl+R at a random moment up to 0.3 s after the play
#   window is mapped (bopplet_early_shortcuts_probe);
# - at 1280x800, without a window manager and under openbox, with "VLS Databases" a plain file
#   and only verses on, so that the messages window is up, Ctrl+, shows the preferences window
#   above it and a click on the preferences window keeps it there
#   (bopplet_preferences_stacking_probe).
# Prints a line for every check, "ok" or "FAILED", and a summary; exits non-zero on any failure.
# Installs openbox when it is missing (as root). Screenshots go into OUTPUT_DIR, a folder for
# each screen size and window manager.
# Usage: tools/check_small_screens_and_focus.sh BUILD_DIR [OUTPUT_DIR] [STARTS]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
usage="usage: tools/check_small_screens_and_focus.sh BUILD_DIR [OUTPUT_DIR] [STARTS]"
build=$(cd "${1:?$usage}" && pwd)
output=$(mkdir -p "${2:-screenshots}" && cd "${2:-screenshots}" && pwd)
starts=${3:-24}
fit_probe=$build/tests/bench/bopplet_preferences_fit_probe
shortcuts_probe=$build/tests/bench/bopplet_early_shortcuts_probe
stacking_probe=$build/tests/bench/bopplet_preferences_stacking_probe
write_settings=$build/tests/bench/bopplet_play_bench_settings
program=$build/Bopplet/bin/Bopplet
screens=(1280x800 1024x600 800x600)
busy_processes=12
# No probe run takes this long unless something hangs.
probe_deadline=600

if [[ -z ${BOPPLET_SCREEN:-} ]]; then
    for probe in "$fit_probe" "$shortcuts_probe" "$stacking_probe"; do
        require_probe "$probe" "$build"
    done
    if [[ ! -x $write_settings ]]; then
        echo "$write_settings is not built: build $build first." >&2
        exit 1
    fi
    if ! command -v openbox >/dev/null; then
        "$(dirname "${BASH_SOURCE[0]}")/install-dependencies.sh" --window-manager
    fi
    mkdir -p "$output/buttons"
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    status=0
    # 1280x800 first: its run keeps the pictures of the buttons that the smaller screens look for.
    for screen in "${screens[@]}"; do
        echo "=== screen $screen"
        BOPPLET_SCREEN=$screen run_with_xvfb "$screen" "$0" "$build" "$output" "$starts" |
            tee -a "$log" || status=1
    done
    passed=$(grep -c '^ok ' "$log" || true)
    failed=$(grep -c '^FAILED ' "$log" || true)
    echo "=== summary: $passed checks passed, $failed failed"
    grep -E '^(=|FAILED )' "$log" | grep -B1 '^FAILED ' | grep -v '^--$' || true
    echo "screenshots: $output"
    exit $status
fi

# Inside the Xvfb of the screen $BOPPLET_SCREEN.

# Runs the probe command that follows $1 and $2 for a new user under the window manager $1
# (none or openbox), with @folder@ in it standing for the folder $2 of its screenshots and
# @settings@ for the new user's settings file; with "VLS Databases" a plain file and only verses
# on when $VERSES_ONLY is set. A probe that ends without a failed check of its own (it gave up,
# or its deadline passed) adds one. Inside an || list, as this runs, a failing command does not
# end the function by itself.
run_case() {
    local manager=$1 folder=$2
    shift 2
    use_new_home
    local command=() word
    for word in "$@"; do
        word=${word//@folder@/$folder}
        command+=("${word//@settings@/$settings_file}")
    done
    if [[ -n ${VERSES_ONLY:-} ]]; then
        mkdir -p "$XDG_DATA_HOME/Varnlow Software"
        : >"$XDG_DATA_HOME/Varnlow Software/VLS Databases"
        mkdir -p "$(dirname "$settings_file")"
        "$write_settings" "$settings_file" verses silent || return 1
    fi
    mkdir -p "$folder"
    if [[ $manager == openbox ]]; then
        start_window_manager || return 1
    fi
    local lines code=0
    lines=$(mktemp)
    # timeout ends the probe's whole process group, the program it started too.
    timeout -k 10 "$probe_deadline" "${command[@]}" | tee "$lines" || code=$?
    if ((code != 0)) && ! grep -q '^FAILED ' "$lines"; then
        echo "FAILED $(basename "$1") ended with exit code $code before its checks were done"
    fi
    rm -f "$lines"
    return "$code"
}

# Keeps $busy_processes processes busy while the command that follows runs in a subshell.
with_busy_processor() {
    local busy=() code=0
    for _ in $(seq "$busy_processes"); do
        yes >/dev/null &
        busy+=($!)
    done
    # shellcheck disable=SC2064 # the processes are known now
    trap "kill ${busy[*]} 2>/dev/null" EXIT
    ("$@") || code=$?
    kill "${busy[@]}"
    wait "${busy[@]}" 2>/dev/null || true
    trap - EXIT
    return "$code"
}

status=0
for manager in none openbox; do
    echo "== $BOPPLET_SCREEN, window manager: $manager; the preferences window"
    (run_case "$manager" "$output/$BOPPLET_SCREEN-$manager" \
        "$fit_probe" "$program" @folder@ "$output/buttons") || status=1
done
if [[ $BOPPLET_SCREEN == "${screens[0]}" ]]; then
    echo "== $BOPPLET_SCREEN, window manager: none; shortcuts while the keyboard follows the pointer"
    (run_case none "$output/shortcuts" \
        "$shortcuts_probe" "$program" @settings@ @folder@ settled) || status=1
    echo "== $BOPPLET_SCREEN, window manager: none; Ctrl+R early in $starts busy starts"
    (with_busy_processor run_case none "$output/shortcuts-race" \
        "$shortcuts_probe" "$program" @settings@ @folder@ race "$starts") || status=1
    for manager in none openbox; do
        echo "== $BOPPLET_SCREEN, window manager: $manager; the preferences and messages windows"
        (VERSES_ONLY=1 run_case "$manager" "$output/stacking-$manager" \
            "$stacking_probe" "$program" @folder@) || status=1
    done
fi
exit $status
