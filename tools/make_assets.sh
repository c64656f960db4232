#!/usr/bin/env bash
# One-off conversion of the shipped sounds and pictures; the results are committed, the build only copies them.
#
#   tools/make_assets.sh --fetch   copy the original clips and drawings out of the Debian packages into
#                                  resources/sources/, synthesise our own clips, then convert
#   tools/make_assets.sh           convert again from resources/sources/ (needs no download)
#
# Packages read (Debian 12, fetched with apt-get download and unpacked with dpkg -x, nothing installed):
#   sound-icons 0.1-8, tuxpaint-stamps-default 2022.06.04-1, gcompris-qt-data 3.1-2, ruby-gemojione 3.3.0-1
# Tools it needs installed: sox libsox-fmt-base librsvg2-bin festival festvox-us-slt-hts python3
#
# Every sound: silence trimmed at both ends, 5 ms fade-in, 40 ms fade-out, mono 44.1 kHz 16-bit, normalised to a
# peak of -1 dBFS, or lower for shrill and pure tones. Every picture: rendered at 256x256 with alpha, the
# product picture at 200x200. sox runs with -R, so a rerun gives the same bytes.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
clips=$repo/resources/sources/sounds
drawings=$repo/resources/sources/pictures
sounds=$repo/resources/sounds
pictures=$repo/resources/pictures
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fetch() {
    local work=$scratch/packages
    mkdir -p "$work"
    (cd "$work" && apt-get download sound-icons tuxpaint-stamps-default gcompris-qt-data ruby-gemojione)
    for deb in "$work"/*.deb; do dpkg -x "$deb" "$work/root"; done
    mkdir -p "$clips" "$drawings"

    local icons=$work/root/usr/share/sounds/sound-icons
    for name in pisk-up-cink gummy-cat-2 prompt pisk-down trumpet-1 xylofon percussion-10 canary-long; do
        cp "$icons/$name.wav" "$clips/sound-icons_$name.wav"
    done

    local stamps=$work/root/usr/share/tuxpaint/stamps/animals
    for path in birds/cuckoo birds/hen birds/rooster birds/owl birds/lark birds/crow birds/gander birds/duck \
        mammals/bovines/cow mammals/bovines/sheep_lamb mammals/dogs/dog amphibians/frog; do
        cp "$stamps/$path.ogg" "$clips/tuxpaint_$(basename "$path").ogg"
    done

    local rcc=$work/root/usr/share/gcompris-qt/rcc extract="python3 $repo/tools/rcc_extract.py"
    local farm=/gcompris/src/activities/explore_farm_animals/resource/animals
    $extract "$rcc/clickgame.rcc" /gcompris/src/activities/clickgame/resource/drip.wav "$clips/gcompris_drip.wav"
    $extract "$rcc/core.rcc" /gcompris/src/core/resource/sounds/brick.wav "$clips/gcompris_brick.wav"
    $extract "$rcc/instruments.rcc" /gcompris/src/activities/instruments/resource/bongo.ogg "$clips/gcompris_bongo.ogg"
    for animal in cat dog sheep; do
        $extract "$rcc/explore_farm_animals.rcc" "$farm/$animal.ogg" "$clips/gcompris_$animal.ogg"
    done

    local emoji=$work/root/usr/share/rubygems-integration/all/gems/gemojione-3.3.0/assets/svg
    for code in 1F47D 1F426 1F414 1F413 1F989 1F425 23F0 1F404 1F415 1F429 1F941 1F438 1F986 1F408 1F411 \
        1F40F 1F3C4; do
        cp "$emoji/$code.svg" "$drawings/emojione_$code.svg"
    done

    python3 "$repo/tools/synthesise_sounds.py" "$clips"
    local voice='(voice_cmu_us_slt_arctic_hts)'
    echo "Wow!" | text2wave -eval "$voice" -o "$clips/festival_wow.wav"
    echo "Goodbye!" | text2wave -eval "$voice" -o "$clips/festival_goodbye.wav"
}

# make_sound NAME PEAK_DB INPUT [EFFECT...]: the effects run before the common finishing chain.
make_sound() {
    local name=$1 peak=$2 input=$3
    shift 3
    sox -R -V1 "$input" -b 16 "$sounds/$name.wav" "$@" channels 1 \
        silence 1 0.005 -50d reverse silence 1 0.005 -50d fade q 0.04 reverse fade q 0.005 \
        rate -v 44100 gain -n "$peak"
}

convert_sounds() {
    mkdir -p "$sounds"
    local c=$clips tmp=$scratch

    make_sound Bleenk -4 "$c/sound-icons_pisk-up-cink.wav"
    make_sound Bluup -1 "$c/gcompris_drip.wav" speed 0.55
    make_sound Boingity -4 "$c/synth_boingity.wav"
    make_sound Boink -1 "$c/sound-icons_gummy-cat-2.wav"
    make_sound Dingdingding -1 "$c/sound-icons_prompt.wav"
    make_sound Floop -1 "$c/sound-icons_pisk-down.wav"
    make_sound Fudd -1 "$c/gcompris_brick.wav"
    make_sound Moof -1 "$c/sound-icons_trumpet-1.wav" trim 0 0.45
    make_sound OscarWow -1 "$c/festival_wow.wav" tempo 0.75 pitch 150
    make_sound TinkTonk -1 "$c/sound-icons_xylofon.wav" trim 1.33
    make_sound Tok -1 "$c/sound-icons_percussion-10.wav" pitch -700 pad 0 0.15 reverb 30

    make_sound AlienSound -6 "$c/synth_alien.wav"
    make_sound Bird1Sound -1 "$c/tuxpaint_cuckoo.ogg"
    make_sound Bird2Sound -1 "$c/tuxpaint_hen.ogg"
    make_sound Bird3Sound -1 "$c/tuxpaint_rooster.ogg"
    make_sound Bird4Sound -1 "$c/tuxpaint_owl.ogg"
    make_sound Bird5Sound -1 "$c/tuxpaint_lark.ogg"
    make_sound BoppletSound -1 "$c/sound-icons_xylofon.wav"
    make_sound CowSound -1 "$c/tuxpaint_cow.ogg"
    make_sound CrowSound -1 "$c/tuxpaint_crow.ogg"
    make_sound Dog1Sound -1 "$c/tuxpaint_dog.ogg"
    make_sound Dog2Sound -1 "$c/gcompris_dog.ogg"
    make_sound DrumSound -1 "$c/gcompris_bongo.ogg" trim 0 1.3
    make_sound FrogSound -1 "$c/tuxpaint_frog.ogg"
    make_sound GongSound -2 "$c/synth_gong.wav"
    make_sound HonkSound -1 "$c/tuxpaint_gander.ogg"
    make_sound KittenSound -1 "$c/gcompris_cat.ogg" trim 0 1.6
    make_sound Lamb2Sound -1 "$c/gcompris_sheep.ogg"
    make_sound LambSound -1 "$c/tuxpaint_sheep_lamb.ogg"
    make_sound QuackQuackSound -1 "$c/tuxpaint_duck.ogg" trim 0 1.25
    make_sound GoodByeSound -1 "$c/festival_goodbye.wav" tempo 0.9

    # Tick-tock: the wood-block tick, the same block a fifth lower as the tock, 0.33 s apart.
    sox -R -V1 "$c/sound-icons_percussion-10.wav" -r 44100 "$tmp/tick.wav" pad 0 0.33
    sox -R -V1 "$c/sound-icons_percussion-10.wav" -r 44100 "$tmp/tock.wav" pitch -700 pad 0 0.33
    sox -R -V1 "$tmp/tick.wav" "$tmp/tock.wav" "$tmp/tick.wav" "$tmp/tock.wav" "$tmp/clock.wav"
    make_sound ClockSound -1 "$tmp/clock.wav"

    # Referee trill: a short blast, a gap, then the whole trill.
    sox -R -V1 "$c/sound-icons_canary-long.wav" "$tmp/blast.wav" trim 0 0.25 pad 0 0.12
    sox -R -V1 "$tmp/blast.wav" "$c/sound-icons_canary-long.wav" "$tmp/whistle.wav"
    make_sound WhistleSound -8 "$tmp/whistle.wav"
}

# render NAME SVG [SIZE]
render() {
    local size=${3:-256}
    rsvg-convert -w "$size" -h "$size" -a -f png "$2" -o "$pictures/$1.png"
}

# recolour SVG OUT FROM=TO...: our adaptations of an EmojiOne drawing, by fill colour.
recolour() {
    local in=$1 out=$2
    shift 2
    local script=()
    for pair in "$@"; do script+=(-e "s/fill=\"${pair%%=*}\"/fill=\"${pair#*=}\"/g"); done
    sed "${script[@]}" "$in" >"$out"
}

convert_pictures() {
    mkdir -p "$pictures"
    local d=$drawings tmp=$scratch

    render Alien "$d/emojione_1F47D.svg"
    render Bird1 "$d/emojione_1F426.svg"
    render Bird2 "$d/emojione_1F414.svg"
    render Bird3 "$d/emojione_1F413.svg"
    render Bird4 "$d/emojione_1F989.svg"
    render Bird5 "$d/emojione_1F425.svg"
    render Clock "$d/emojione_23F0.svg"
    render Cow "$d/emojione_1F404.svg"
    recolour "$d/emojione_1F426.svg" "$tmp/crow.svg" '#42ade2=#4a5056' '#297b9d=#2b2f33' '#ffd93b=#8d9399' \
        '#e08828=#5c6166' '#3e4347=#111314'
    render Crow "$tmp/crow.svg"
    render Dog1 "$d/emojione_1F415.svg"
    render Dog2 "$d/emojione_1F429.svg"
    render Drum "$d/emojione_1F941.svg"
    render Frog "$d/emojione_1F438.svg"
    render Gong "$d/gong.svg"
    recolour "$d/emojione_1F986.svg" "$tmp/goose.svg" '#83bf4f=#5f6368' '#d3976e=#f2f2f2' '#89664c=#c8ccd0' \
        '#594640=#9aa0a6' '#fed0ac=#ffffff'
    render Honk "$tmp/goose.svg"
    render Kitten "$d/emojione_1F408.svg"
    render Lamb "$d/emojione_1F411.svg"
    render Lamb2 "$d/emojione_1F40F.svg"
    render QuackQuack "$d/emojione_1F986.svg"
    render Surfer "$d/emojione_1F3C4.svg"
    render Whistle "$d/whistle.svg"
    render Bopplet200 "$d/bopplet200.svg" 200
}

if [[ ${1:-} == --fetch ]]; then fetch; fi
convert_sounds
convert_pictures
