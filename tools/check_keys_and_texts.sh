#!/usr/bin/env bash
# Checks in the real program, started as a new user would start it in Xvfb at 1920x1080, first
# without a window manager and then under openbox, what a child's typing leaves on the play
# window: with shapes on, every key let go draws exactly one object in whichever order Shift goes
# up (`xdotool key shift+1`, and Shift up before the 1), and two keys held together draw two;
# with only the text kinds on and nothing turned, RELEASES key releases (150 unless given) leave
# the screen's outermost 3 pixels white, so no text ran off the screen. Installs openbox when it
# is missing (as root). The screenshots and the program's object logs go into OUTPUT_DIR.
# Usage: tools/check_keys_and_texts.sh BUILD_DIR [OUTPUT_DIR] [RELEASES]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
usage="usage: tools/check_keys_and_texts.sh BUILD_DIR [OUTPUT_DIR] [RELEASES]"
build=$(cd "${1:?$usage}" && pwd)
output=$(mkdir -p "${2:-screenshots}" && cd "${2:-screenshots}" && pwd)
releases=${3:-150}
probe=$build/tests/bench/bopplet_keys_texts_probe
write_settings=$build/tests/bench/bopplet_play_bench_settings
program=$build/Bopplet/bin/Bopplet

require_probe "$probe" "$build"
if ! command -v openbox >/dev/null || ! command -v xdotool >/dev/null; then
    "$(dirname "${BASH_SOURCE[0]}")/install-dependencies.sh" --window-manager
fi
run_in_xvfb 1920x1080 "$@"

status=0
for manager in none openbox; do
    echo "== window manager: $manager"
    (
        use_new_home
        mkdir -p "$output/$manager"
        if [[ $manager == openbox ]]; then
            start_window_manager
        fi
        failed=0
        "$write_settings" "$settings_file" shapes silent
        "$probe" keys "$program" "$output/$manager" || failed=1
        "$write_settings" "$settings_file" texts silent
        "$probe" frame "$program" "$releases" "$output/$manager" || failed=1
        exit $failed
    ) || status=1
done
echo "screenshots: $output/none, $output/openbox"
exit $status
