#!/usr/bin/env bash
# The README's screenshots, taken from the real game on an X server of its own and driven with
# xdotool: the title screen, the main menu, the game select, the level select, the shop, an
# offline match with its HUD, the death screen of a match in which the player does nothing (the
# computer knights ride it down), and the
# victory screen of a match the developer start opens without computer knights (so the player is
# the last knight standing as soon as the countdown ends). Each is saved as a PNG of half the
# screen's size into the output directory.
#
#   scripts/screenshots.sh [run directory (build/release/run)] [output directory (docs)]
set -euo pipefail
cd "$(dirname "$0")/.."
run_dir=$(cd "${1:-build/release/run}" && pwd)
out_dir=$(mkdir -p "${2:-docs}" && cd "${2:-docs}" && pwd)
e2e_name=screenshots
e2e_last_screen="${TMPDIR:-/tmp}/torvane-screenshots-last.png"
# shellcheck source=../tests/e2e/common.sh
. tests/e2e/common.sh

make_game_dir "$run_dir"

start_display

keep() { convert "$work/screen.png" -resize 50% -strip -define png:compression-level=9 "$out_dir/$1.png"; echo "saved $out_dir/$1.png"; }
is_shop() { shoot && gold_header_line; }
start_game() { # [arena for a match straight away] [computer knights in it]
    if [ -n "${1:-}" ]; then
        (cd "$game_dir" && TORVANE_DEV_MATCH=$1 TORVANE_DEV_OPPONENTS=${2:-5} exec ./torvane >/dev/null 2>"$work/stderr") &
    else
        (cd "$game_dir" && exec ./torvane >/dev/null 2>"$work/stderr") &
    fi
    game_pid=$!
    wait_for_window
}
stop_game() {
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
}

# The front end.
start_game
sleep 1
xdotool key space # past the splash
wait_for is_title "title screen" 60
sleep 2 # the motes and the logo settle
shoot && keep title
xdotool key space
wait_for is_main_menu "main menu" 30
sleep 1
shoot && keep main_menu
xdotool key Return # "Jugar"
sleep 1.5
shoot && keep game_select
xdotool key Return # against the computer
sleep 1.5
shoot && keep level_select
stop_game

start_game
sleep 1
xdotool key space
wait_for is_title "title screen" 60
xdotool key space
wait_for is_main_menu "main menu" 30
sleep 1
xdotool key Down
sleep 0.3
xdotool key Return
wait_for is_shop "shop" 30
sleep 2 # the preview knight turns into view
shoot && keep shop
stop_game

# A match on the colosseum: the HUD once the countdown is over.
start_game 1
wait_for is_match "match" 90
sleep 8
xdotool keydown w
sleep 2
xdotool keyup w
shoot && keep match
stop_game

# The death screen: five computer knights against a player who does nothing.
start_game 1 5
wait_for is_match "match" 90
wait_for is_dead "death screen" 600
sleep 1
shoot && keep death
stop_game

# The victory screen: the same arena without computer knights ends in the player's victory.
start_game 1 0
wait_for is_victory "victory screen" 90
sleep 1
shoot && keep victory
stop_game
ls -l "$out_dir"/*.png
