#!/usr/bin/env bash
# Checks in the real program, started as a new user would start it in Xvfb, that a child's keys
# draw beside the messages window, which shows itself without taking the keyboard, under several
# window managers: without one and under openbox, xfwm4, metacity, icewm and fluxbox at 1280x800,
# and under xfwm4 at 1024x600 too. "VLS Databases" is a plain file, so that the messages window
# is up from the start, and only shapes are on, so that every key let go on the play window draws
# one object. The first key let go draws, and so does a key after a click on the play window
# (which draws too), after Ctrl+, and Escape, after Ctrl+, and a click on OK (Return where OK
# cannot be clicked) and after Ctrl+A and a key that closes the about window; a click on the
# messages window gives it the keyboard and an arrow key then draws nothing, and after a click on
# the play window a key draws again; Ctrl+Q ends the program with exit code 0
# (bopplet_keyboard_probe). Every window manager and screen gets STARTS starts (5 unless given),
# each for a new user under a window manager started anew: whether a window manager gives the
# keyboard to the messages window may depend on how soon it comes.
# Prints a line for every check, "ok" or "FAILED", and at the end, for every window manager and
# screen, in how many starts each step passed; exits non-zero on any failure. Installs the window
# managers and D-Bus when they are missing (as root). Screenshots and the program's object logs
# go into OUTPUT_DIR, a folder for each screen, window manager and start.
# Usage: tools/check_keyboard.sh BUILD_DIR [OUTPUT_DIR] [STARTS]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
usage="usage: tools/check_keyboard.sh BUILD_DIR [OUTPUT_DIR] [STARTS]"
build=$(cd "${1:?$usage}" && pwd)
output=$(mkdir -p "${2:-screenshots}" && cd "${2:-screenshots}" && pwd)
starts=${3:-5}
probe=$build/tests/bench/bopplet_keyboard_probe
write_settings=$build/tests/bench/bopplet_play_bench_settings
program=$build/Bopplet/bin/Bopplet
screens=(1280x800 1024x600)
# The window managers under which the probe runs on each screen; on the smaller one only xfwm4,
# which used to give the messages window the keyboard at every start.
declare -A screen_managers=(
    [1280x800]="none openbox xfwm4 metacity icewm fluxbox"
    [1024x600]="xfwm4"
)
# A start takes half a minute at most unless something hangs.
probe_deadline=180

if [[ -z ${BOPPLET_SCREEN:-} ]]; then
    if ! [[ $starts =~ ^[1-9][0-9]*$ ]]; then
        echo "$usage (STARTS is a count of starts)" >&2
        exit 2
    fi
    require_probe "$probe" "$build"
    if [[ ! -x $write_settings ]]; then
        echo "$write_settings is not built: build $build first." >&2
        exit 1
    fi
    for command in openbox xfwm4 metacity icewm fluxbox dbus-run-session xprop; do
        if ! command -v "$command" >/dev/null; then
            "$(dirname "${BASH_SOURCE[0]}")/install-dependencies.sh" --window-manager
            break
        fi
    done
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    status=0
    began=$SECONDS
    for screen in "${screens[@]}"; do
        echo "=== screen $screen"
        BOPPLET_SCREEN=$screen run_with_xvfb "$screen" "$0" "$build" "$output" "$starts" |
            tee -a "$log" || status=1
    done
    summarise_checks "$log" "in $((SECONDS - began)) s"
    # A step passed in a start when the probe came to it and none of its checks failed; a start
    # that ended early passed none of the steps it did not come to. The steps are those that the
    # probe named in any start.
    awk -v starts="$starts" '
        function tally() {
            for (name in seen)
                if (!(name in broken))
                    passes[run, name]++
            delete seen
            delete broken
        }
        /^== / {
            tally()
            run = substr($0, 4)
            sub(/; start .*/, "", run)
            if (!(run in known)) {
                known[run] = 1
                runs[++run_count] = run
            }
            step = ""
        }
        /^step: / {
            step = substr($0, 7)
            seen[step] = 1
            if (!(step in listed)) {
                listed[step] = 1
                steps[++step_count] = step
            }
        }
        /^FAILED / {
            if (step != "")
                broken[step] = 1
        }
        END {
            tally()
            for (r = 1; r <= run_count; ++r) {
                line = runs[r] ":"
                for (s = 1; s <= step_count; ++s) {
                    name = steps[s]
                    line = line (s > 1 ? "," : "") " " name " " passes[runs[r], name] + 0 "/" starts
                }
                print line
            }
        }' "$log"
    echo "screenshots: $output"
    exit $status
fi

# Inside the Xvfb of the screen $BOPPLET_SCREEN.

# Runs the probe once for a new user under the window manager $1 (none for no window manager),
# with its screenshots in the folder $2. A probe that ends without a failed check of its own (it
# gave up, or its deadline passed) adds one. Inside an || list, as this runs, a failing command
# does not end the function by itself.
run_start() {
    local manager=$1 folder=$2
    use_new_home
    mkdir -p "$XDG_DATA_HOME/Varnlow Software" "$(dirname "$settings_file")" "$folder"
    : >"$XDG_DATA_HOME/Varnlow Software/VLS Databases"
    if ! "$write_settings" "$settings_file" shapes silent; then
        echo "FAILED the settings file could not be written"
        return 1
    fi
    if [[ $manager != none ]] && ! start_window_manager "$manager"; then
        echo "FAILED $manager did not start"
        return 1
    fi
    local lines code=0
    lines=$(mktemp)
    # timeout ends the probe's whole process group, the program it started too.
    timeout -k 10 "$probe_deadline" "$probe" "$program" "$folder" | tee "$lines" || code=$?
    if ((code != 0)) && ! grep -q '^FAILED ' "$lines"; then
        echo "FAILED the probe ended with exit code $code before its checks were done"
    fi
    rm -f "$lines"
    return "$code"
}

read -ra managers <<<"${screen_managers[$BOPPLET_SCREEN]}"
status=0
for manager in "${managers[@]}"; do
    for start in $(seq "$starts"); do
        echo "== $manager $BOPPLET_SCREEN; start $start of $starts"
        (run_start "$manager" "$output/$BOPPLET_SCREEN-$manager/$start") || status=1
    done
done
exit $status
