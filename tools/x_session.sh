# shellcheck shell=bash
# Sourced by the scripts that run the real program under Xvfb (bench_play_window.sh, the
# check_*.sh scripts): the check that their probe is built, the X server, a new user's home and
# a window manager.

# shellcheck source-path=SCRIPTDIR source=window_managers.sh
source "$(dirname "${BASH_SOURCE[0]}")/window_managers.sh"

# Ends the script unless the probe $1 of the build folder $2 is built.
require_probe() {
    if [[ ! -x $1 ]]; then
        echo "The probe is not built: it needs the XTest, Damage and RandR development files." >&2
        echo "Install them (apt-get install libxtst-dev libxdamage-dev libxrandr-dev), then" >&2
        echo "configure and build $2 again." >&2
        exit 1
    fi
}

# Starts the calling script again, with the arguments that follow $1, inside a new Xvfb whose
# screen is $1 (WIDTHxHEIGHT); inside that server it returns at once. The server never resets:
# by default it does so whenever its last client goes, as between two starts of the program, and
# a window manager or program that connects meanwhile is turned away or left half set up.
run_in_xvfb() {
    local screen=$1
    shift
    if [[ -z "${BOPPLET_IN_XVFB:-}" ]]; then
        exec env BOPPLET_IN_XVFB=1 xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" "$0" "$@"
    fi
}

# Runs the command that follows $1 inside a new Xvfb whose screen is $1, as run_in_xvfb does, and
# answers its exit code: for the scripts that check several screen sizes, one server each.
run_with_xvfb() {
    local screen=$1
    shift
    env BOPPLET_IN_XVFB=1 xvfb-run -a -s "-screen 0 ${screen}x24 -noreset" "$@"
}

# A new user, with nothing saved yet: home, data, settings and runtime folders in a temporary
# folder that goes when the script ends, the program on X and on the dummy audio driver unless
# another is set. settings_file is where the program keeps its settings file.
use_new_home() {
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run
    export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    # shellcheck disable=SC2034 # read by the scripts that source this one
    settings_file="$XDG_DATA_HOME/Varnlow Software/Bopplet/VLS.pref"
}

# Starts the window manager $1 (openbox, the default, xfwm4, metacity, icewm or fluxbox; see
# window_managers.sh) for the rest of the calling shell, which ends it (and removes the new home,
# if there is one) when it exits, and waits for it to be gone, so that the next one starts on a
# screen that nobody manages; returns 1 when the manager does not announce itself. Each runs in a
# process group of its own, so that whatever it starts (a D-Bus session and the services that it
# started among them) goes with it. icewm and fluxbox read and write their settings in $HOME, so
# fluxbox, which writes a folder of them at its first start, runs only in a new home (see
# use_new_home).
# shellcheck disable=SC2120 # most callers want the default
start_window_manager() {
    local manager=${1:-openbox} manager_command=()
    if [[ $manager == fluxbox && -z ${home:-} ]]; then
        echo "fluxbox runs only in a new home" >&2
        return 1
    fi
    window_manager_command "$manager" "$HOME" || return 1
    # A window manager that has gone leaves its announcement behind (see wait_for_window_manager);
    # without it, the new one's is the only one to wait for.
    xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
    setsid "${manager_command[@]}" >/dev/null 2>&1 &
    # shellcheck disable=SC2064 # the process and the folder are known now
    trap "stop_process_group $!; rm -rf '${home:-}'" EXIT
    wait_for_window_manager "$manager"
}

# Ends the processes of the process group $1, whose leader is a child of this shell, and waits,
# up to five seconds, for them to be gone.
stop_process_group() {
    kill -- "-$1" 2>/dev/null || return 0
    wait "$1" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 -- "-$1" 2>/dev/null || return 0
        sleep 0.1
    done
}

# Waits until a window manager ($1, which the complaint names) has announced itself on the root
# window, through a window of its own that names itself the same way, as a manager's window does
# once the manager is set up. A manager that has gone may have left its announcement behind, and
# the X server gives a new program's windows the numbers of a gone one's: the window named may
# be back as one that the next manager made early on, before it announced anything.
wait_for_window_manager() {
    local check own
    for _ in $(seq 100); do
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*' || true)
        if [[ -n $check ]]; then
            own=$(xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null |
                grep -o '0x[0-9a-f]*' || true)
            [[ $own == "$check" ]] && return 0
        fi
        sleep 0.1
    done
    echo "${1:-openbox} did not start" >&2
    return 1
}

# Prints the count of the "ok" and "FAILED" lines of the check log $1, with $2 after it when
# given, and then each failed line under the heading ("=" lines) that it came under.
summarise_checks() {
    local passed failed
    passed=$(grep -c '^ok ' "$1" || true)
    failed=$(grep -c '^FAILED ' "$1" || true)
    echo "=== summary: $passed checks passed, $failed failed${2:+, $2}"
    grep -E '^(=|FAILED )' "$1" | grep -B1 '^FAILED ' | grep -v '^--$' || true
}
