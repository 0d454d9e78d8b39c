#!/usr/bin/env bash
# Play soak: the real game on an X server of its own for a given time, driven with random keys and
# pointer moves through the front end and offline matches, while its resident memory is sampled
# every few seconds. The random input stays inside each screen; between screens the soak takes
# known paths, and it never confirms anything on the two screens that hold the close option (the
# main menu and the game select), so the game is never asked to end. Fails when the game ends,
# when it writes to its error stream, or (after the warm-up) when its memory keeps growing.
#
#   play_soak.sh <run directory> <seconds> [seed] [memory samples file (CSV)]
set -euo pipefail
run_dir=$(cd "$1" && pwd)
duration=$2
seed=${3:-1}
samples=${4:-}
RANDOM=$seed
e2e_name=play-soak
e2e_last_screen="${TMPDIR:-/tmp}/torvane-play-soak-last-screen.png"
sampler_pid=""
# Keys held down by the random input must not stay down on the X server.
e2e_on_exit() { for key in w a s d space e; do xdotool keyup "$key" 2>/dev/null || true; done; }
e2e_on_fail() { [ -s "$work/rss.csv" ] && echo "memory samples (s,kB): $(tr '\n' ' ' <"$work/rss.csv")" >&2 || true; }
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

make_game_dir "$run_dir"

start_display

alive() { kill -0 "$game_pid" 2>/dev/null; }
check_alive() {
    alive && return 0
    set +e
    wait "$game_pid"
    local status=$?
    set -e
    game_pid=""
    fail "the game ended (status $status) after $(elapsed) s while the soak was $1"
}
start=$(date +%s)
elapsed() { echo $(($(date +%s) - start)); }
pick() { echo "$((RANDOM % $1))"; }
pause() { sleep "0.$((RANDOM % 9 + 1))"; }
park_pointer() { xdotool mousemove 1279 719; } # over nothing on every menu

(cd "$game_dir" && exec ./torvane >"$work/stdout" 2>"$work/stderr") &
game_pid=$!
wait_for_window

# Resident memory every few seconds, as "seconds,kB".
sample_every=${TORVANE_SOAK_SAMPLE_SECONDS:-5}
(
    while [ -r "/proc/$game_pid/status" ]; do
        rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status" 2>/dev/null || true)
        [ -n "$rss" ] && echo "$(($(date +%s) - start)),$rss" | tee -a "${samples:-/dev/null}" >>"$work/rss.csv"
        sleep "$sample_every"
    done
) &
sampler_pid=$!
e2e_pids+=("$sampler_pid")

# Back to the title screen from wherever the random input left the game: ESC leaves a match for
# the title and a menu for the one before it.
to_title() {
    park_pointer
    for key in w a s d space e; do xdotool keyup "$key"; done
    for _ in $(seq 30); do
        check_alive "returning to the title"
        if is_title; then return 0; fi
        xdotool key Escape
        sleep 1
        # A screen that kept its place under ESC is left through its back button at the top left.
        if ! is_title && ! is_main_menu; then xdotool mousemove 130 22 click 1; sleep 0.5; park_pointer; sleep 0.5; fi
    done
    fail "the title screen did not come back"
}
to_main_menu() {
    to_title
    sleep 0.5
    xdotool key space
    wait_for is_main_menu "main menu after the title" 10
}

# Random input inside one screen for about $1 seconds. A screen may lead back to the main menu
# (the settings' back row, the end of the credits): the random input stops there.
random_menu_input() {
    local until=$(($(date +%s) + $1))
    while [ "$(date +%s)" -lt "$until" ]; do
        check_alive "in a menu"
        sleep 0.3
        if is_main_menu; then park_pointer; return 0; fi
        case "$(pick 9)" in
        0) xdotool key Up ;;
        1) xdotool key Down ;;
        2) xdotool key Left ;;
        3) xdotool key Right ;;
        4) xdotool key a ;;
        5) xdotool key d ;;
        6) xdotool mousemove "$(pick 1280)" "$(pick 720)" ;;
        7) xdotool key Return ;;
        8) xdotool mousemove "$(pick 1280)" "$(pick 720)" click 1 ;;
        esac
        pause
    done
}
# The menus' backdrop under their night sky: not a match, nor an overlay darkening one.
in_front_end() { shoot && has_backdrop && night_sky; }
# Random input inside a match for about $1 seconds. The match may lead back to the menus by
# itself (the death screen's "Pantalla de Título", chosen by a SPACE; a click on the pause's): the
# random input stops there, since W, S and SPACE would go on to choose on the main menu.
random_match_input() {
    local until=$(($(date +%s) + $1))
    while [ "$(date +%s)" -lt "$until" ]; do
        check_alive "in a match"
        if in_front_end; then return 0; fi
        case "$(pick 12)" in
        0 | 1 | 2) xdotool keydown w; sleep "$((RANDOM % 3)).$((RANDOM % 10))"; xdotool keyup w ;;
        3) xdotool keydown a; pause; xdotool keyup a ;;
        4) xdotool keydown d; pause; xdotool keyup d ;;
        5) xdotool keydown s; pause; xdotool keyup s ;;
        6) xdotool key space ;;
        7) xdotool key e ;;
        8) xdotool mousedown 1; sleep "$((RANDOM % 2)).$((RANDOM % 10))"; xdotool mouseup 1 ;;
        9) xdotool mousemove_relative -- "$(($(pick 400) - 200))" "$(($(pick 200) - 100))" ;;
        10) xdotool key p; pause; xdotool key p ;; # the pause, opened and closed
        11) xdotool mousedown 3; pause; xdotool mouseup 3 ;;
        esac
        pause
    done
}

# Episodes from the main menu, whose highlight starts on "Jugar" on every entry.
play_match() {
    xdotool key Return # Jugar
    sleep 1.5
    xdotool key Return # against the computer (the first option of the game select)
    sleep 1.5
    for _ in $(seq "$(pick 5)"); do xdotool key Right; sleep 0.3; done
    xdotool key Return # an arena
    sleep 8
    random_match_input "$((20 + $(pick 60)))"
}
visit() { # $1 = Down presses from "Jugar" to the option (shop 1, credits 2, settings 3)
    for _ in $(seq "$1"); do xdotool key Down; sleep 0.3; done
    xdotool key Return
    sleep 1.5
    if is_main_menu; then return 0; fi
    random_menu_input "$((5 + $(pick 15)))"
}

while [ "$(elapsed)" -lt "$duration" ]; do
    to_main_menu
    case "$(pick 6)" in
    0 | 1 | 2) play_match ;;
    3) visit 1 ;;
    4) visit 2 ;;
    5) visit 3 ;;
    esac
done
to_title
check_alive "finishing"
kill "$sampler_pid" 2>/dev/null || true
wait "$sampler_pid" 2>/dev/null || true
sampler_pid=""
e2e_pids=()

# The memory curve: the first sample, the one at the end of the warm-up (a fifth of the run, when
# every screen has usually been built once), the highest and the last.
warm=$((duration / 5))
read -r first warmed highest last count <<<"$(awk -F, -v warm="$warm" '
    NR == 1 { first = $2 } $1 <= warm { warmed = $2 } $2 > highest { highest = $2 } { last = $2; n++ }
    END { print first, warmed, highest, last, n }' "$work/rss.csv")"
echo "resident memory (kB): start $first, after warm-up ($warm s) $warmed, highest $highest, end $last ($count samples)"
echo "error stream: $(wc -l <"$work/stderr") lines"
[ -s "$work/stderr" ] && fail "the game wrote to its error stream"
# A leak shows as growth after the warm-up; textures and meshes built late (an arena first played
# after the warm-up) are allowed a margin. A short run has no warm-up to speak of: every arena is
# still new to it, so its figures are only reported.
[ "$duration" -lt 300 ] || awk -v warmed="$warmed" -v last="$last" 'BEGIN { exit !(last <= warmed * 1.25 + 20000) }' ||
    fail "resident memory grew from $warmed kB after the warm-up to $last kB"
echo "the game played for $(elapsed) s through menus and matches without ending or reporting an error"
