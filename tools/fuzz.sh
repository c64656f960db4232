#!/usr/bin/env bash
# Runs every fuzz target, or the ones named, for SECONDS each, starting from its seed inputs
# (tests/fuzz/corpus/<Target>), built with libFuzzer and both sanitizers in build-sanitize.
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]   (default: 60 seconds; FUZZ_JOBS targets at once,
#        by default one per processor)
# New inputs that the fuzzer makes stay in a temporary folder, so the seeds never change by
# themselves. An input that breaks a promise, crashes or hangs is kept in fuzz-findings/; run the
# target on it (build-sanitize/tests/fuzz/fuzz_<Target> FILE) to see the report again.
# A target's own libFuzzer flags (its dictionary, a shorter -timeout) come from its
# bopplet_fuzz_target line in tests/fuzz/CMakeLists.txt and win over the defaults here.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
tools/build-sanitized.sh bopplet_fuzz_targets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$PWD/fuzz-findings
mkdir -p "$findings"
jobs=${FUZZ_JOBS:-$(nproc)}
# Leaks of the system's libraries are not findings.
export LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/leak-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}

selected=()
while IFS=$'\t' read -r name program corpus options; do
    if (($# == 0)) || [[ " $* " == *" $name "* ]]; then
        selected+=("$name"$'\t'"$program"$'\t'"$corpus"$'\t'"$options")
    fi
done <build-sanitize/fuzz-targets.tsv
if ((${#selected[@]} == 0)); then
    echo "no fuzz target named: $*" >&2
    exit 2
fi

run_target() {
    local name=$1 program=$2 corpus=$3 options
    read -ra options <<<"$4"
    mkdir -p "$work/$name"
    # -timeout: an input that takes longer than this counts as a hang.
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$findings/$name-" "${options[@]}" \
        "$work/$name" "$corpus" >"$work/$name.log" 2>&1
}

echo "Fuzzing ${#selected[@]} targets for $seconds s each, $jobs at a time"
for entry in "${selected[@]}"; do
    IFS=$'\t' read -r name program corpus options <<<"$entry"
    while (($(jobs -rp | wc -l) >= jobs)); do
        wait -n || true
    done
    (run_target "$name" "$program" "$corpus" "$options" && touch "$work/$name.passed") || true &
done
wait

passed=0
failed=0
for entry in "${selected[@]}"; do
    IFS=$'\t' read -r name _ <<<"$entry"
    log=$work/$name.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    coverage=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
    inputs=$(find "$work/$name" -type f | wc -l)
    summary="$name: ${runs:-?} runs, coverage ${coverage:-?}, $inputs inputs kept"
    if [[ -e $work/$name.passed ]]; then
        echo "$summary, no finding"
        passed=$((passed + 1))
    else
        echo "$summary, FINDING:"
        sed -n '/ERROR\|broken promise\|Test unit written/,+12p' "$log" | head -40
        failed=$((failed + 1))
    fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
