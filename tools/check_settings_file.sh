#!/usr/bin/env bash
# Checks in the real program, started in Xvfb as a new user would start it, first without a
# window manager and then under openbox, that Ctrl+B saves the settings file whatever a parent or
# a killed save left in its folder:
#   link    "VLS.pref" is a symbolic link into another folder (a parent's dotfiles): the save
#           goes to the linked file and the link stays a link;
#   pipe    a named pipe holds the temporary name ".VLS.pref.saving": the save neither fails nor
#           waits, and the pipe goes;
#   folder  a folder holds the temporary name: the save does not fail, and the folder stays.
#   kills   a folder holds the temporary name and the program is killed during KILLS saves (20
#           unless set), each as soon as its temporary file of a name of its own is there: after
#           each kill the folder holds at most that one file, and the save after the last kill
#           leaves none.
# In each case no messages window comes up, nothing else is left in the folders, and Ctrl+Q
# ends the program with exit code 0. Installs openbox when it is missing (as root).
# Usage: [KILLS=N] tools/check_settings_file.sh BUILD_DIR
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
build=$(cd "${1:?usage: tools/check_settings_file.sh BUILD_DIR}" && pwd)
program=$build/Bopplet/bin/Bopplet

if [[ ! -x $program ]]; then
    echo "The program is not built: configure and build $build first." >&2
    exit 1
fi
if ! command -v openbox >/dev/null; then
    "$(dirname "${BASH_SOURCE[0]}")/install-dependencies.sh" --window-manager
fi
run_in_xvfb 1280x800 "$@"

# Every wait is bounded, so that a program that hangs fails the check instead of holding it up.
start_seconds=20
save_seconds=10
quit_seconds=30
kills=${KILLS:-20}

# The settings file's lines are scrambled as the program scrambles them: each byte moved up by
# 17, the bytes in reverse order; the key lines come after 1000 filler lines.
# settings_value FILE KEY prints the value that FILE holds for KEY, or nothing.
settings_value() {
    python3 - "$1" "$2" <<'EOF'
import sys
try:
    lines = open(sys.argv[1], "rb").read().split(b"\n")
except OSError:
    sys.exit(0)
prefix = sys.argv[2].encode() + b"="
for line in lines[1000:1028]:
    plain = bytes((byte - 17) % 256 for byte in reversed(line))
    if plain.startswith(prefix):
        print(plain[len(prefix):].decode())
EOF
}

# write_settings FILE KEY=VALUE writes a settings file that holds that one key line.
write_settings() {
    python3 - "$1" "$2" <<'EOF'
import sys
line = bytes((byte + 17) % 256 for byte in reversed(sys.argv[2].encode()))
with open(sys.argv[1], "wb") as out:
    out.write(b"filler\n" * 1000 + line + b"\n" + b"filler\n" * 1000)
EOF
}

failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "  ok: $what"
    else
        echo "  FAILED: $what"
        failures=$((failures + 1))
    fi
}

visible_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

# Starts the program and waits until its play window has the keyboard. Sets pid.
start_program() {
    local play="" deadline
    "$program" >"$home/program.log" 2>&1 &
    pid=$!
    deadline=$((SECONDS + start_seconds))
    while [[ -z $play || $(xdotool getwindowfocus 2>/dev/null) != "$play" ]]; do
        if ((SECONDS > deadline)); then
            echo "  the play window did not take the keyboard within $start_seconds s"
            break
        fi
        play=$(visible_window Bopplet)
        sleep 0.2
    done
}

# Starts the program, presses Ctrl+B once the play window has the keyboard, waits until the file
# that watched names holds BlackBackground=True or the messages window comes up, then quits with
# Ctrl+Q. Sets messages_shown and exit_code.
toggle_background_and_quit() {
    local watched=$1 deadline pid
    start_program
    xdotool key --clearmodifiers ctrl+b
    deadline=$((SECONDS + save_seconds))
    messages_shown=no
    while [[ $(settings_value "$watched" BlackBackground) != True ]] && ((SECONDS <= deadline)); do
        if [[ -n $(visible_window Messages) ]]; then
            messages_shown=yes
            break
        fi
        sleep 0.2
    done
    # A window brought up by the failure may take the keyboard: Ctrl+Q works there too.
    xdotool key --clearmodifiers ctrl+q
    deadline=$((SECONDS + quit_seconds))
    while kill -0 "$pid" 2>/dev/null && ((SECONDS <= deadline)); do
        sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        echo "  Ctrl+Q did not end the program within $quit_seconds s"
    fi
    exit_code=0
    wait "$pid" || exit_code=$?
}

# Starts the program, presses Ctrl+B and kills the program with SIGKILL as soon as the save's
# temporary file of a name of its own (".VLS.pref.saving-" and a number) is there, a few
# milliseconds into a save that takes some tens. Prints "caught" when the save died with its file
# left, "missed" when the save ended first or never began.
kill_during_save() {
    local pid
    start_program >&2
    python3 - "$(dirname "$settings_file")" "$pid" "$save_seconds" <<'EOF'
import os, random, re, signal, subprocess, sys, time
folder, pid, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
form = re.compile(r"\.VLS\.pref\.saving-[0-9a-f]{1,8}")
def own_names():
    return {name for name in os.listdir(folder) if form.fullmatch(name)}
def settings_file():
    try:
        return os.stat(os.path.join(folder, "VLS.pref")).st_ino
    except OSError:
        return None
def dead():
    try:
        with open(f"/proc/{pid}/stat") as status:
            return status.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except OSError:
        return True
before, file_before = own_names(), settings_file()
subprocess.Popen(["xdotool", "key", "--clearmodifiers", "ctrl+b"])
deadline = time.monotonic() + seconds
new = set()
while time.monotonic() < deadline and not new and settings_file() == file_before:
    new = own_names() - before
# A little later each time, so that the saves die at different points.
time.sleep(random.uniform(0, 0.002))
os.kill(pid, signal.SIGKILL)
while not dead() and time.monotonic() < deadline + 1:
    time.sleep(0.001)
print("caught" if new and new <= own_names() else "missed")
EOF
    wait "$pid" 2>/dev/null || true
}

# own_names FOLDER: how many names of the form of a save's own temporary name FOLDER holds.
own_names() {
    find "$1" -mindepth 1 -maxdepth 1 -name '.VLS.pref.saving-*' | wc -l
}

# The names in folder $1, hidden ones too, in byte order on one line.
entries() {
    find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | paste -sd ' ' -
}

# saved FILE: FILE is a regular file that holds BlackBackground=True.
# shellcheck disable=SC2317 # called through check
saved() {
    [[ -f $1 && $(settings_value "$1" BlackBackground) == True ]]
}

run_case() {
    local name=$1 folder dotfiles
    folder=$(dirname "$settings_file")
    mkdir -p "$folder"
    case $name in
    link)
        dotfiles=$home/dotfiles
        mkdir -p "$dotfiles"
        write_settings "$dotfiles/bopplet.pref" BlackBackground=False
        ln -s "$dotfiles/bopplet.pref" "$settings_file"
        toggle_background_and_quit "$dotfiles/bopplet.pref"
        check "VLS.pref is still a link to the dotfiles' file (it is a $(stat -c %F "$settings_file"))" \
            test "$(readlink "$settings_file" 2>/dev/null)" = "$dotfiles/bopplet.pref"
        check "the dotfiles' file holds the saved setting (BlackBackground=True)" \
            saved "$dotfiles/bopplet.pref"
        check "the dotfiles hold only that file ($(entries "$dotfiles"))" \
            test "$(entries "$dotfiles")" = bopplet.pref
        ;;
    pipe)
        mkfifo "$folder/.VLS.pref.saving"
        toggle_background_and_quit "$settings_file"
        check "VLS.pref is a file that holds the saved setting (BlackBackground=True)" \
            saved "$settings_file"
        ;;
    folder)
        mkdir "$folder/.VLS.pref.saving"
        : >"$folder/.VLS.pref.saving/kept"
        toggle_background_and_quit "$settings_file"
        check "VLS.pref is a file that holds the saved setting (BlackBackground=True)" \
            saved "$settings_file"
        check "the folder at the temporary name keeps what it holds" \
            test -f "$folder/.VLS.pref.saving/kept"
        ;;
    kills)
        mkdir "$folder/.VLS.pref.saving"
        local kill caught=0 most=0 left outcome
        for ((kill = 1; kill <= kills; kill++)); do
            outcome=$(kill_during_save)
            [[ $outcome == caught ]] && caught=$((caught + 1))
            left=$(own_names "$folder")
            ((left > most)) && most=$left
        done
        check "kills came during saves ($caught of $kills)" test "$caught" -gt 0
        check "after each kill at most the killed save's own file was left (at most $most)" \
            test "$most" -le 1
        write_settings "$settings_file" BlackBackground=False
        toggle_background_and_quit "$settings_file"
        check "VLS.pref is a file that holds the saved setting (BlackBackground=True)" \
            saved "$settings_file"
        ;;
    esac
    local expected=VLS.pref
    [[ $name == folder || $name == kills ]] && expected=".VLS.pref.saving VLS.pref"
    check "the settings folder holds only $expected ($(entries "$folder"))" \
        test "$(entries "$folder")" = "$expected"
    check "no messages window came up" test "$messages_shown" = no
    check "Ctrl+Q ended the program with exit code 0 (it gave $exit_code)" test "$exit_code" = 0
    ((failures == 0))
}

status=0
for manager in none openbox; do
    for name in link pipe folder kills; do
        echo "== window manager: $manager, settings case: $name"
        (
            use_new_home
            if [[ $manager == openbox ]]; then
                start_window_manager
            fi
            run_case "$name"
        ) || status=1
    done
done
if ((status == 0)); then
    echo "every save went where it belongs"
else
    echo "some saves failed"
fi
exit $status
