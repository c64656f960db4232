#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Bopplet need.
# Usage: tools/install-dependencies.sh [--test] [--sanitize]
#   (none)      what building and running the program needs
#   --test      also GoogleTest, clang-format, XTest, Xvfb, xrandr and the window managers openbox,
#               xfwm4, metacity, mutter, kwin, marco, i3, icewm and fluxbox, for ./test.sh
#   --sanitize  also clang with its sanitizer and libFuzzer libraries, for ./test.sh --sanitize
#               and tools/fuzz.sh (implies --test)
#   --window-manager  also openbox, xfwm4, metacity, mutter, kwin and marco with a D-Bus session,
#               i3, icewm, fluxbox, xfce4-panel, xprop, xdotool, xrandr and ImageMagick, for
#               tools/check_windows.sh, tools/check_keys_and_texts.sh,
#               tools/check_small_screens_and_focus.sh, tools/check_keyboard.sh,
#               tools/check_monitors.sh and the desktops check
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libx11-dev libxcb1-dev libxrandr-dev libfontconfig-dev libsqlite3-dev libsdl2-mixer-dev
    libespeak-ng-dev espeak-ng-data
    fonts-dejavu-core python3 bible-kjv
)
# The X11 tests run under each of these window managers (xfwm4, metacity, mutter, kwin and marco in
# a D-Bus session of their own; marco ends at its start without the MATE settings' schemas), and cut
# the screen into monitors with xrandr.
test_packages=(libgtest-dev libgmock-dev clang-format libxtst-dev xvfb xauth x11-xserver-utils
    openbox xfwm4 metacity mutter kwin-x11 marco mate-settings-daemon-common i3-wm icewm
    fluxbox dbus-daemon)
# llvm-14 brings llvm-symbolizer, which puts file names and lines into the sanitizers' reports.
sanitize_packages=(clang-14 libclang-rt-14-dev llvm-14)
window_manager_packages=(openbox xfwm4 metacity mutter kwin-x11 marco mate-settings-daemon-common
    i3-wm icewm fluxbox xfce4-panel dbus-daemon x11-utils x11-xserver-utils xdotool imagemagick)
for option in "$@"; do
    case $option in
    --test) packages+=("${test_packages[@]}") ;;
    --sanitize) packages+=("${test_packages[@]}" "${sanitize_packages[@]}") ;;
    --window-manager) packages+=("${window_manager_packages[@]}") ;;
    *)
        echo "unknown option: $option" >&2
        exit 2
        ;;
    esac
done

# One query for every package: a query per package costs most of a second before each start.
declare -A installed=()
while read -r package status; do
    [[ $status == *" installed" ]] && installed[$package]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
    [[ -n ${installed[$package]:-} ]] || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
    echo "These packages are missing: ${missing[*]}. Run as root to install them." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
