#!/usr/bin/env bash
# Checks in the real program, started as a new user would start it in Xvfb on the small screens
# of 1280x800 and 1024x768, that long texts stay whole on the play window: with the symbols,
# countries, names and words on and sounds off, upright and then turned, first without a window
# manager and then under openbox, RELEASES key releases (120 unless given) leave the screen's
# outermost 3 pixels outside the legend white. Says for each run how many of those pixels are not
# white, and how many texts were drawn smaller than their kind's size to fit, the smallest at
# how many points. The screenshots and the program's object logs go into OUTPUT_DIR.
# Usage: tools/check_text_frame.sh BUILD_DIR [OUTPUT_DIR] [RELEASES]
# BOPPLET_PROGRAM names another build of the program to check with this build's probe.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
usage="usage: tools/check_text_frame.sh BUILD_DIR [OUTPUT_DIR] [RELEASES]"
build=$(cd "${1:?$usage}" && pwd)
output=$(mkdir -p "${2:-screenshots}" && cd "${2:-screenshots}" && pwd)
releases=${3:-120}
probe=$build/tests/bench/bopplet_keys_texts_probe
write_settings=$build/tests/bench/bopplet_play_bench_settings
program=${BOPPLET_PROGRAM:-$build/Bopplet/bin/Bopplet}
kinds=symbols,countries,names,words

require_probe "$probe" "$build"
if ! command -v openbox >/dev/null; then
    "$(dirname "${BASH_SOURCE[0]}")/install-dependencies.sh" --window-manager
fi
# One X server for each screen size, one after the other.
if [[ -z ${BOPPLET_FRAME_SCREEN:-} ]]; then
    status=0
    for screen in 1280x800 1024x768; do
        BOPPLET_FRAME_SCREEN=$screen "$0" "$@" || status=1
    done
    echo "screenshots: $output/*/*/texts.png"
    exit $status
fi
screen=$BOPPLET_FRAME_SCREEN
run_in_xvfb "$screen" "$@"

# What the object log of one run says of the texts made smaller.
report_sizes() {
    local sizes
    sizes=$(grep -o 'drawn at [0-9]*' "$1" | grep -o '[0-9]*$' | sort -n || true)
    if [[ -z $sizes ]]; then
        echo "texts drawn smaller: none"
    else
        echo "texts drawn smaller: $(wc -l <<<"$sizes"), the smallest at $(head -1 <<<"$sizes") points"
    fi
}

status=0
for manager in none openbox; do
    (
        use_new_home
        if [[ $manager == openbox ]]; then
            start_window_manager
        fi
        failed=0
        for turn in upright turned; do
            echo "== $screen, window manager: $manager, $kinds $turn"
            folder=$output/$screen/$manager-$turn
            mkdir -p "$folder"
            options=(silent)
            [[ $turn == turned ]] && options+=(turned)
            "$write_settings" "$settings_file" "$kinds" "${options[@]}"
            "$probe" frame "$program" "$releases" "$folder" || failed=1
            report_sizes "$folder/objects-frame.log"
        done
        exit $failed
    ) || status=1
done
exit $status
