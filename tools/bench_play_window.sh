#!/usr/bin/env bash
# Benchmarks the real program as a user meets it, in Xvfb: start → full-screen play window
# painted, key release → object on screen (shapes, then pictures, with 10 and with OBJECTS
# objects drawn; then each text kind alone, with speech on), resident memory, a new user's first
# minute with screenshots, and every kind at once for 200 key releases and clicks.
# Usage: tools/bench_play_window.sh BUILD_DIR [SAMPLES] [OBJECTS] [OUTPUT_DIR]
# The screen is 1920x1080 unless BOPPLET_BENCH_SCREEN names another size (WIDTHxHEIGHT).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
build=$(cd "${1:?usage: tools/bench_play_window.sh BUILD_DIR [SAMPLES] [OBJECTS] [OUTPUT_DIR]}" && pwd)
samples=${2:-300}
objects=${3:-10000}
output=${4:-screenshots}
probe=$build/tests/bench/bopplet_play_probe
write_settings=$build/tests/bench/bopplet_play_bench_settings
program=$build/Bopplet/bin/Bopplet

require_probe "$probe" "$build"
run_in_xvfb "${BOPPLET_BENCH_SCREEN:-1920x1080}" "$@"

mkdir -p "$output"
use_new_home

echo "screen ${BOPPLET_BENCH_SCREEN:-1920x1080}, load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
status=0
# The first start copies the databases; the later ones find them.
"$probe" start "$program" 11 || status=1
for kind in shapes pictures; do
    "$write_settings" "$settings_file" "$kind"
    echo "== $kind"
    "$probe" draw "$program" "$samples" "$objects" || status=1
done
for kind in letters equations verses names cities states countries words html symbols morse; do
    "$write_settings" "$settings_file" "$kind"
    echo "== $kind"
    "$probe" time "$program" "$samples" || status=1
done
"$write_settings" "$settings_file" both
echo "== a new user: keys, clicks, a held key, Ctrl+W, Ctrl+Q"
"$probe" newuser "$program" "$output" || status=1
"$write_settings" "$settings_file" every
echo "== every kind: 200 key releases and clicks"
"$probe" everykind "$program" 200 "$output" || status=1
echo "screenshots: $output/play-window.png, $output/play-window-wiped.png," \
    "$output/play-window-every-kind.png"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
