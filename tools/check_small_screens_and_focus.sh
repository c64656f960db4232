#!/usr/bin/env bash
# Checks in the real program, started as a new user would start it in Xvfb, the preferences
# window on small screens and the keyboard before the program takes it:
# - at 1280x800, 1024x600 and 800x600, without a window manager and under openbox, Ctrl+, shows
#   the preferences window wholly on the screen (its frame too) in the middle of the screen's
#   width with its frame, its OK and Wipe buttons showing and the whole OK button inside the
#   window, and a click on OK closes it and gives the play window the keyboard back; at 1280x800
#   it keeps its size and its frame stands in the middle of the screen to 2 pixels; Ctrl+A then
#   shows the about window in the middle of the screen with its frame, and a key closes it
#   (bopplet_preferences_fit_probe, which cuts the buttons' pictures out at 1280x800 and looks
#   for them on the smaller screens);
# - at 1280x800 without a window manager, with the keyboard following the pointer, Ctrl+R turns
#   rotation on and Ctrl+A shows the about window, neither drawing anything; then STARTS starts
#   with 12 busy processes beside, each with Ctrl+R at a random moment up to 0.3 s after the play
#   window is mapped (bopplet_early_shortcuts_probe);
# - at 1280x800, 1024x600 and 800x600, without a window manager and under openbox, and at
#   1280x800 under xfwm4 too, with "VLS Databases" a plain file and only verses on, so that the
#   messages window
#   is up: its frame ends at the screen's right edge and its top is at 90; Ctrl+, shows the
#   preferences window above it and a click on the preferences window keeps it there; a click on
#   the messages window's description box brings that window forward and leaves the preferences
#   window above the play window, where a click still reaches it; a click on its title bar (under
#   a window manager) and, after another on the messages window, one inside it bring it above the
#   messages window again; Ctrl+A shows the about window, which a click on the messages window
#   leaves above the play window too, a click on its title bar (under a window manager) brings
#   above the messages window and a click inside closes; with the preferences window open again, a
#   click on the play window (which gives it the keyboard), Ctrl+W and Ctrl+B twice each leave the
#   preferences window above the play window, and a click inside it and Escape close it and reach
#   no other window (no new message listed, nothing drawn); the about window stays above the play
#   window alike and a click inside closes it; the next key's message brings the messages window
#   above the play window (bopplet_preferences_stacking_probe).
# Prints a line for every check, "ok" or "FAILED", and a summary; exits non-zero on any failure.
# Installs openbox, xfwm4 and D-Bus when they are missing (as root).
# Screenshots go into OUTPUT_DIR, a folder for each screen size and window manager.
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
# The screens, and the window managers, on which the stacking probe runs; xfwm4 only on the first
# screen.
stacking_screens=(1280x800 1024x600 800x600)
stacking_managers=(none openbox)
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
    if ! command -v openbox >/dev/null || ! command -v xfwm4 >/dev/null ||
        ! command -v dbus-run-session >/dev/null; then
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
    summarise_checks "$log"
    echo "screenshots: $output"
    exit $status
fi

# Inside the Xvfb of the screen $BOPPLET_SCREEN.

# Runs the probe command that follows $1 and $2 for a new user under the window manager $1
# (none, openbox or xfwm4), with @folder@ in it standing for the folder $2 of its screenshots and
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
    if [[ $manager == xfwm4 ]] &&
        ! { command -v xfwm4 && command -v dbus-run-session; } >/dev/null; then
        echo "FAILED $(basename "$1") under xfwm4: xfwm4 or dbus-run-session is not installed"
        return 1
    fi
    if [[ $manager != none ]]; then
        start_window_manager "$manager" || return 1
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
fi
if [[ " ${stacking_screens[*]} " == *" $BOPPLET_SCREEN "* ]]; then
    managers=("${stacking_managers[@]}")
    if [[ $BOPPLET_SCREEN == "${screens[0]}" ]]; then
        managers+=(xfwm4)
    fi
    for manager in "${managers[@]}"; do
        echo "== $BOPPLET_SCREEN, window manager: $manager; the preferences, about and messages" \
            "windows"
        (VERSES_ONLY=1 run_case "$manager" "$output/$BOPPLET_SCREEN-$manager-stacking" \
            "$stacking_probe" "$program" @folder@) || status=1
    done
fi
exit $status
