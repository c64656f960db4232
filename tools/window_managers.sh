# shellcheck shell=bash
# Sourced by the scripts that start a window manager under Xvfb (tools/x_session.sh for the probes,
# tests/x11/run_in_xvfb.sh for the X11 tests): how each window manager is started.

# Sets the array manager_command to the command that starts the window manager $1 (openbox, xfwm4,
# metacity, mutter, kwin, marco, i3, icewm or fluxbox) in the home folder $2, which it prepares;
# returns 1, with a complaint, for a manager it does not know. xfwm4, metacity, mutter (GNOME's),
# kwin (KDE's) and marco (MATE's) keep their settings behind D-Bus, so each gets a session bus of its
# own, which goes with it. i3, a tiling window manager, is given a configuration of two lines, as
# without one it would start its configuration wizard. Their compositors stay off where they can be turned off (mutter always composites): the
# probes read the screen and its damage from the root window, which a compositor's windows would
# hide.
# fluxbox's style would set the background through fbsetbg, which leaves fluxbox's process group
# and, finding no picture viewer, says so in a window of its own that stays on the screen;
# "background: none" in the home's settings leaves the root window alone.
# shellcheck disable=SC2034 # manager_command is for the caller
window_manager_command() {
    local manager=$1 home=$2
    case $manager in
        openbox) manager_command=(openbox --sm-disable) ;;
        xfwm4) manager_command=(dbus-run-session -- xfwm4 --compositor=off) ;;
        metacity) manager_command=(dbus-run-session -- metacity --no-composite) ;;
        mutter) manager_command=(dbus-run-session -- mutter --x11 --replace --sm-disable) ;;
        kwin) manager_command=(dbus-run-session -- env KWIN_COMPOSE=N kwin_x11 --replace) ;;
        marco) manager_command=(dbus-run-session -- marco --no-composite) ;;
        i3)
            mkdir -p "$home/i3" &&
                printf '# i3 config file (v4)\nfont pango:DejaVu Sans Mono 8\n' >"$home/i3/config"
            manager_command=(i3 -c "$home/i3/config")
            ;;
        icewm) manager_command=(icewm) ;;
        fluxbox)
            mkdir -p "$home/.fluxbox" && echo 'background: none' >"$home/.fluxbox/overlay"
            manager_command=(fluxbox)
            ;;
        *)
            echo "unknown window manager: $manager" >&2
            return 1
            ;;
    esac
}
