#!/usr/bin/env bash
# End to end: starts the real game from its run directory on an X server of its own (so no other
# test's window can take the keys), walks splash -> title -> main menu with xdotool, checks each
# screen on a screenshot, then leaves and expects exit status 0 with nothing on the error stream.
# It leaves by closing the window as a window manager would ("window"), or by choosing the main
# menu's close option ("close-option"), or does the latter after a visit to the settings (a
# volume changed) and to the credits ("settings-credits"); "select-screens" first goes through
# the game select (typing a name), the tutorial and the level select and back, then chooses arena 4
# ("Nivel 4", the park) in the level select, rides in that match for a few seconds, leaves it
# through the pause's "Pantalla de Título" for the title and chooses close.
#
#   front_end.sh <run directory> <torvane_windowclose> window|close-option|settings-credits|select-screens
set -euo pipefail
run_dir=$1
window_close=$2
way_out=$3
e2e_name=""
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
start_display

cd "$run_dir"
./torvane >"$work/stdout" 2>"$work/stderr" &
game_pid=$!

wait_for_window

is_splash() { # black corners, a logo in the middle
    shoot
    read -r r g b <<<"$(mean_of 40x40+0+0)"
    read -r cr cg cb <<<"$(mean_of 400x300+440+210)"
    awk -v r="$r" -v g="$g" -v b="$b" -v cr="$cr" -v cg="$cg" -v cb="$cb" \
        'BEGIN { exit !(r + g + b == 0 && cr + cg + cb > 0.1) }'
}
name_box_shown() { # the game select's dark grey name box at the top right
    read -r r g b <<<"$(mean_of 200x8+1050+25)"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { d = (r > b ? r - b : b - r); exit !(r < 0.15 && d < 0.02) }'
}
is_game_select() { shoot && has_backdrop && name_box_shown; }
is_tutorial() { # the plain dark blue of the tutorial, no backdrop
    shoot
    read -r r g b <<<"$(mean_of 40x40+1240+0)"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r < 0.01 && g > 0.3 && g < 0.34 && b > 0.66 && b < 0.69) }'
}
gold_around_card() { # share of the level select's highlight gold inside card slot $1 (0-4)
    convert "$work/screen.png" -crop "100x130+$((310 + $1 * 140))+520" +repage -fuzz 6% \
        -fill white -opaque 'rgb(255,215,0)' -fill black +opaque white -format '%[fx:mean]' info:
}
level_highlighted() { # the level select with card $1 framed in gold and no other
    shoot
    for card in 0 1 2 3 4; do
        share=$(gold_around_card "$card")
        if [ "$card" -eq "$1" ]; then
            awk -v s="$share" 'BEGIN { exit !(s > 0.03) }' || return 1
        else
            awk -v s="$share" 'BEGIN { exit !(s == 0) }' || return 1
        fi
    done
}
is_level_select_on_1() { level_highlighted 0; }
is_level_select_on_4() { level_highlighted 3; }
is_settings() { # black, with the red title at the top
    shoot
    read -r r g b <<<"$(mean_of 480x80+400+20)"
    read -r cr cg cb <<<"$(mean_of 40x40+1240+0)"
    awk -v r="$r" -v g="$g" -v cr="$cr" -v cg="$cg" -v cb="$cb" 'BEGIN { exit !(r > g + 0.05 && cr + cg + cb == 0) }'
}
volume_being_edited() { # the green "< n >" beside "Música"
    shoot
    read -r r g b <<<"$(mean_of 110x40+495+258)"
    awk -v r="$r" -v g="$g" 'BEGIN { exit !(g > r + 0.03) }'
}
is_credits() { # plain dark blue, white text rising
    shoot
    read -r r g b <<<"$(mean_of 40x40+1240+0)"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r < 0.05 && b > 0.6 && g > 0.25 && g < 0.4) }'
}
credits_text_shown() {
    shoot
    read -r r g b <<<"$(mean_of 900x200+190+0)"
    awk -v r="$r" 'BEGIN { exit !(r > 0.05) }'
}
is_park_match() { # the pale day sky above, the park's grass below (right of the knights' panels)
    shoot
    read -r r g b <<<"$(mean_of 200x40+540+10)"
    read -r fr fg fb <<<"$(mean_of 200x40+800+600)"
    awk -v r="$r" -v b="$b" -v fr="$fr" -v fg="$fg" -v fb="$fb" \
        'BEGIN { exit !(b > 0.8 && b > r && fg > fr + 0.15 && fg > fb + 0.15) }'
}
# Still in the match, wherever the knight has ridden to (the ground below can be the park's grass or
# its paving): the pale day sky above and the minimap's dark box at the top right, beside its circle.
is_match_still_on() {
    shoot
    read -r r g b <<<"$(mean_of 200x40+540+10)"
    read -r mr mg mb <<<"$(mean_of 14x14+1053+18)"
    awk -v r="$r" -v b="$b" -v mr="$mr" -v mg="$mg" -v mb="$mb" \
        'BEGIN { exit !(b > 0.8 && b > r && mr < 0.3 && mg < 0.3 && mb < 0.3) }'
}
wait_for is_splash "splash" 30
xdotool key space
wait_for is_title "title screen" 90 # start-up loads everything: long on a loaded sanitizer build
sleep 0.3
xdotool key space
wait_for is_main_menu "main menu" 30

case "$way_out" in
window) "$window_close" "$window" ;;
settings-credits)
    xdotool mousemove 1279 200 # beside every option and above every settings row
    for _ in 1 2 3; do xdotool key Down && sleep 0.3; done
    xdotool key Return
    wait_for is_settings "settings" 10
    sleep 0.3
    xdotool key Down && sleep 0.3 && xdotool key Return && sleep 0.3 # "Música", edited
    xdotool key Right && sleep 0.3
    wait_for volume_being_edited "volume being edited" 10
    xdotool key Escape && sleep 0.3 && xdotool key Escape # the editing ends, then the settings
    wait_for is_main_menu "main menu after the settings" 10
    xdotool key Down && sleep 0.3 && xdotool key Down && sleep 0.3 && xdotool key Return
    wait_for is_credits "credits" 10
    wait_for credits_text_shown "credits text" 20
    xdotool key Escape
    wait_for is_main_menu "main menu after the credits" 10
    xdotool key Up # from play to close, with wrap-around
    sleep 0.3
    xdotool key Return
    ;;
close-option)
    xdotool key Up # from play to close, with wrap-around
    sleep 0.3
    xdotool key Return
    ;;
select-screens)
    key() { xdotool key "$1"; sleep 0.3; } # one key per frame or more: presses are read per frame
    key Return
    wait_for is_game_select "game select" 30
    xdotool mousemove 1100 40 click 1 # the name box
    sleep 0.3
    key BackSpace
    key BackSpace
    xdotool type --delay 150 "Ana"
    key Return # ends the typing, and only that
    xdotool mousemove 1279 719
    sleep 0.5
    is_game_select || fail "the ENTER that ended the typing left the game select"
    key Down
    key Return
    wait_for is_tutorial "tutorial" 30
    key Escape
    wait_for is_main_menu "main menu after the tutorial" 30
    key Return
    wait_for is_game_select "game select again" 30
    key Return
    wait_for is_level_select_on_1 "level select on arena 1" 30
    key Right
    key Right
    key Right
    wait_for is_level_select_on_4 "level select on arena 4" 10
    key Escape
    wait_for is_main_menu "main menu after the level select" 30
    key Return
    wait_for is_game_select "game select a third time" 30
    key Return
    wait_for is_level_select_on_1 "level select again" 30
    key Right
    key Right
    key Right
    wait_for is_level_select_on_4 "level select on arena 4 again" 10
    key Return
    wait_for is_park_match "the match in the park" 60
    sleep 5 # the countdown
    xdotool keydown w
    sleep 2
    xdotool keyup w
    wait_for is_match_still_on "the match after riding" 10
    leave_match_through_pause
    wait_for is_title "title screen after the match" 30
    key space
    wait_for is_main_menu "main menu after the match" 30
    key Up
    key Return
    ;;
*) fail "unknown way out: $way_out" ;;
esac
expect_clean_exit "being asked to ($way_out)"
echo "splash, title and main menu reached; left by $way_out with status 0"
