#!/usr/bin/env bash
# End to end: the real game on an X server of its own, driven with xdotool from the main menu
# into the shop, where it buys and equips the second skin (the save file must say so), back to
# the main menu and out through the close option; then a second run finds the skin still
# equipped. Each screen is checked on a screenshot; exit status 0 and a silent error stream.
# The game runs in a scratch copy of the run directory, so the run directory's save is untouched.
#
#   shop.sh <run directory>
set -euo pipefail
run_dir=$(cd "$1" && pwd)
e2e_name=shop
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

make_game_dir "$run_dir"
save="$game_dir/save/player_data.bin"

start_display

colours_in() { convert "$work/screen.png" -crop "$1" -format '%k' info:; }
preview_drawn() { # the preview view holds the turning knight, not just its flat background
    [ "$(colours_in 440x400+790+120)" -gt 50 ]
}
card_owned() { # an owned card is filled green; $1 is the card index in the top row
    read -r r g b <<<"$(mean_of 20x20+$((60 + 145 * $1))+165)"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(g > r + 0.08 && g > b + 0.08) }'
}
is_shop() { shoot && gold_header_line && preview_drawn; }
# The save record's bytes as decimal numbers, 16 of them.
record() { od -An -v -tu1 "$save" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
saved() { # record, what was done: the game writes the save in a frame of its own, later on a busy machine
    for _ in $(seq 300); do
        [ -s "$save" ] && [ "$(record)" = "$1" ] && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the save recorded $2"
        sleep 0.1
    done
    fail "after $2: save holds $([ -s "$save" ] && record)"
}

start_game() {
    (cd "$game_dir" && exec ./torvane >"$work/stdout" 2>"$work/stderr") &
    game_pid=$!
    wait_for_window
    sleep 1
    xdotool key space # past the splash
    wait_for is_title "title screen" 90 # start-up loads everything: long on a loaded sanitizer build
    sleep 0.3
    xdotool key space
    wait_for is_main_menu "main menu" 30
    xdotool key Down # play -> shop
    sleep 0.3
    xdotool key Return
    wait_for is_shop "shop" 30
}
quit_game() {
    xdotool key Escape
    wait_for is_main_menu "main menu after the shop" 30
    xdotool key Up # from play to close, with wrap-around
    sleep 0.3
    xdotool key Return
    expect_clean_exit "the close option"
}

# First run: no save yet. Buy "Huevo" (150 of 1250 coins), then equip it.
start_game
[ -e "$save" ] && fail "the shop wrote a save before any change"
card_owned 0 || fail "the first skin is not shown as owned"
card_owned 1 && fail "the second skin is shown as owned before buying it"
xdotool key d
sleep 0.5
xdotool key Return
saved "76 4 0 0 1 1 0 0 0 0 0 0 0 0 0 0" "buying"
second_card_owned() { shoot && card_owned 1; }
wait_for second_card_owned "bought skin shown as owned" 10
xdotool key Return
saved "76 4 0 0 1 1 0 0 0 0 0 0 1 0 0 0" "equipping"
quit_game
[ "$(record)" = "76 4 0 0 1 1 0 0 0 0 0 0 1 0 0 0" ] || fail "after leaving: save holds $(record)"

# Second run: the record is read back; the shop shows both skins owned.
start_game
card_owned 1 || fail "the second run does not show the bought skin as owned"
quit_game
echo "shop reached twice; skin bought, equipped and kept; left with status 0"
