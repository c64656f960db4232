#!/usr/bin/env bash
# Checks in the real program, started as a new user would start it in Xvfb, first without a
# window manager and then under openbox, that a reference database damaged past its first page
# is put right while the program plays: after a first start and Ctrl+Q, the working copy of
# Bible.data is overwritten from byte 4096 to its end with random bytes (its length kept); the
# next start, with only verses on, must draw verses for 120 key releases and leave a working copy
# that `pragma quick_check` finds ok. The same for Census.data with only names on. Installs
# openbox when it is missing (as root). Each start's log goes into OUTPUT_DIR.
# Usage: tools/check_database_repair.sh BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
build=$(cd "${1:?usage: tools/check_database_repair.sh BUILD_DIR [OUTPUT_DIR]}" && pwd)
output=$(mkdir -p "${2:-screenshots}" && cd "${2:-screenshots}" && pwd)
program=$build/Bopplet/bin/Bopplet
write_settings=$build/tests/bench/bopplet_play_bench_settings
keys=120
# Of 120 verses or names, a handful may be empty or fail for reasons of their own; none at all
# is the fault this checks.
least_texts=100

for needed in "$program" "$write_settings"; do
    if [[ ! -x $needed ]]; then
        echo "$needed is not built: build $build first." >&2
        exit 1
    fi
done
for tool in xdotool python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is needed: apt-get install $tool" >&2
        exit 1
    fi
done
if ! command -v openbox >/dev/null; then
    "$(dirname "${BASH_SOURCE[0]}")/install-dependencies.sh" --window-manager
fi
run_in_xvfb 1280x800 "$@"

# Starts the program with its log in $1, waits for the play window and has the keyboard there.
start_program() {
    QT_LOGGING_RULES=play.objects.debug=true "$program" >"$1" 2>&1 &
    program_pid=$!
    if ! timeout 20 xdotool search --sync --onlyvisible --name '^Bopplet$' >/dev/null 2>&1; then
        echo "the play window did not come up within 20 s" >&2
        kill "$program_pid" 2>/dev/null
        return 1
    fi
    # The window takes the keyboard once it is on screen; give it a moment to.
    sleep 1
}

# Ends the program by Ctrl+Q and waits for it; answers its exit code.
quit_program() {
    xdotool key ctrl+q
    for _ in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$program_pid" 2>/dev/null; then
        echo "the program did not end after Ctrl+Q" >&2
        kill "$program_pid"
    fi
    wait "$program_pid"
}

# Writes random bytes over file $1 from byte 4096 to its end; its length stays.
damage() {
    python3 - "$1" <<'EOF'
import os, sys
path = sys.argv[1]
length = os.path.getsize(path)
with open(path, "r+b") as file:
    file.seek(4096)
    file.write(os.urandom(length - 4096))
EOF
}

quick_check() {
    python3 - "$1" <<'EOF'
import sqlite3, sys
try:
    connection = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
    problems = "\n".join(row[0] for row in connection.execute("pragma quick_check")).splitlines()
    more = len(problems) - 1
    print(problems[0] + (f" (and {more} more lines)" if more else ""))
except sqlite3.DatabaseError as error:
    print(error)
EOF
}

# One database: $1 its file, $2 the kind that reads it, $3 the window manager.
check_database() {
    local file=$1 kind=$2 manager=$3
    use_new_home
    if [[ $manager == openbox ]]; then
        start_window_manager || return 1
    fi
    local copy="$XDG_DATA_HOME/Varnlow Software/VLS Databases/$file"
    local log=$output/repair-$manager-$kind
    # Inside an || list, as this runs, a failing command does not end the function by itself.
    start_program "$log-first.log" || return 1
    quit_program || return 1
    damage "$copy" || return 1
    echo "damaged from byte 4096: $(quick_check "$copy")"
    "$write_settings" "$settings_file" "$kind" silent || return 1
    start_program "$log.log" || return 1
    local letters=(a b c d e f g h i j k l m n o p q r s t u v w x y z 1 2 3 4) typed=()
    for ((key = 0; key < keys; ++key)); do
        typed+=("${letters[key % ${#letters[@]}]}")
    done
    xdotool key --delay 40 "${typed[@]}"
    sleep 1
    local exit_code=0
    quit_program || exit_code=$?
    local drawn check
    drawn=$(grep -c 'drew text' "$log.log" || true)
    check=$(quick_check "$copy")
    echo "$keys key releases drew $drawn texts; quick_check afterwards: $check; exit code $exit_code"
    if ((drawn < least_texts)) || [[ $check != ok ]] || ((exit_code != 0)); then
        echo "FAILED: $file with only $kind on, window manager: $manager"
        return 1
    fi
    echo "passed: $file with only $kind on, window manager: $manager"
}

status=0
for manager in none openbox; do
    for case in "Bible.data verses" "Census.data names"; do
        read -r file kind <<<"$case"
        echo "== window manager: $manager; $file, only $kind on"
        (check_database "$file" "$kind" "$manager") || status=1
    done
done
echo "logs: $output/repair-*.log"
exit $status
