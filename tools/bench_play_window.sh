#!/usr/bin/env bash
# Benchmarks the real program as a user meets it, in Xvfb: start → full-screen play window
# painted, key release → object on screen (shapes, then pictures, with 10 and with OBJECTS
# objects drawn; then each text kind alone, with speech on), resident memory, a new user's first
# minute with screenshots, and every kind at once for 200 key releases and clicks.
# Usage: tools/bench_play_window.sh BUILD_DIR [SAMPLES] [OBJECTS] [OUTPUT_DIR]
# The screen is 1920x1080 unless BOPPLET_BENCH_SCREEN names another size (WIDTHxHEIGHT).
set -euo pipefail
build=$(cd "${1:?usage: tools/bench_play_window.sh BUILD_DIR [SAMPLES] [OBJECTS] [OUTPUT_DIR]}" && pwd)
samples=${2:-300}
objects=${3:-10000}
output=${4:-screenshots}
probe=$build/tests/bench/bopplet_play_probe
write_settings=$build/tests/bench/bopplet_play_bench_settings
program=$build/Bopplet/bin/Bopplet

if [[ ! -x $probe ]]; then
    echo "The probe is not built: it needs the XTest and Damage development files." >&2
    echo "Install them (apt-get install libxtst-dev libxdamage-dev), then configure and" >&2
    echo "build $build again." >&2
    exit 1
fi
if [[ -z "${BOPPLET_BENCH_IN_XVFB:-}" ]]; then
    exec env BOPPLET_BENCH_IN_XVFB=1 xvfb-run -a -s "-screen 0 ${BOPPLET_BENCH_SCREEN:-1920x1080}x24" \
        "$0" "$@"
fi

mkdir -p "$output"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
settings_file="$XDG_DATA_HOME/Varnlow Software/Bopplet/VLS.pref"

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
