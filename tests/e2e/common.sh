# Sourced by the end-to-end scripts: a scratch $work removed on exit with the game and the X
# server, fail (which keeps the last screenshot as torvane-e2e<-$e2e_name>-last-screen.png and
# shows the game's error stream), the screenshot probes every screen check is built from, and the
# waits for the window, for a screen and for the game's end. Set e2e_name before sourcing.
# A script that runs more than one game (or more processes) may also set:
#   e2e_last_screen  where fail keeps the last screenshot instead of the name above
#   e2e_game         how messages name the game that game_pid and e2e_stderr belong to
#   e2e_stderr       that game's error stream (default $work/stderr)
#   e2e_pids         further processes to end on exit
#   e2e_on_exit, e2e_on_fail  functions, when defined, run on exit and after a failure's report
work=$(mktemp -d)
# The menus' backdrop follows the local hour, and the screen probes below know the night one: every
# game the scripts start sees a local time of about one in the morning, whatever the real hour.
export TZ="NIGHT-$(((25 - 10#$(date -u +%H)) % 24))"
server_pid=""
game_pid=""
e2e_game=""
e2e_stderr="$work/stderr"
e2e_pids=()
finish() {
    declare -F e2e_on_exit >/dev/null && e2e_on_exit
    for pid in "$game_pid" "$server_pid" "${e2e_pids[@]}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT
fail() {
    local last_screen="${e2e_last_screen:-${TMPDIR:-/tmp}/torvane-e2e${e2e_name:+-$e2e_name}-last-screen.png}"
    echo "FAIL: $*" >&2
    [ -f "$work/screen.png" ] && cp "$work/screen.png" "$last_screen" &&
        echo "last screenshot: $last_screen" >&2
    [ -s "$work/stderr" ] && { echo "--- game's error stream ---" >&2; cat "$work/stderr" >&2; }
    declare -F e2e_on_fail >/dev/null && e2e_on_fail
    exit 1
}

# shellcheck source=display.sh
. "$(dirname "${BASH_SOURCE[0]}")/display.sh"

# A game directory of its own, $game_dir: the run directory's files by link, but the game's own
# state (save, difficulty file) starts fresh there, so a run never touches the build's.
make_game_dir() { # run directory
    game_dir="$work/game"
    mkdir "$game_dir"
    for entry in "$1"/*; do
        case "$(basename "$entry")" in save | ai_config.dat) ;; *) ln -s "$entry" "$game_dir/" ;; esac
    done
}

# Colour of a region of the last screenshot as "r g b" means in 0..1.
shoot() { import -window root "$work/screen.png"; }
mean_of() { convert "$work/screen.png" -crop "$1" -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:; }
has_backdrop() { # the top-right corner shows the painted sky (loading frames draw top-left)
    read -r r g b <<<"$(mean_of 40x40+1240+0)"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r + g + b > 0.2) }'
}
play_button_shown() { # the green play option at the top of the main menu
    read -r r g b <<<"$(mean_of 16x40+585+45)"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(g > r + 0.1 && g > b + 0.1) }'
}
night_sky() { # the menus' night sky at the top centre; a match's sky there is pale blue
    read -r r g b <<<"$(mean_of 200x40+540+10)"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r + g + b < 0.6 && b > r) }'
}
gold_header_line() { # the shop's header ends in a gold line 3 pixels thick at y = 87
    read -r r g b <<<"$(mean_of 400x2+440+87)"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r > 0.9 && g > 0.75 && b < 0.2) }'
}
title_logo() { # the gold "¡TORVANE!" under the shield in the middle of the title
    local gold
    gold=$(convert "$work/screen.png" -crop 400x70+440+415 +repage \
        -fx '(r > 0.8 && g > 0.55 && g < 0.9 && b < 0.4) ? 1 : 0' -format '%[fx:mean]' info:)
    awk -v g="$gold" 'BEGIN { exit !(g > 0.1) }'
}
# The title shares the main menu's backdrop, and the shop shows it too behind its panels. The
# title is told by its logo, or, while the logo's animation is still on its first frames (a slow
# build under load can take a long while over them), by the night sky the scripts' games see.
is_title() { shoot && has_backdrop && ! play_button_shown && ! gold_header_line && { title_logo || night_sky; }; }
is_main_menu() { shoot && has_backdrop && play_button_shown; }
is_match() { # a pale blue sky above, a sandy arena floor below (the colosseum)
    shoot
    read -r r g b <<<"$(mean_of 200x40+540+10)"
    read -r fr fg fb <<<"$(mean_of 200x40+540+660)"
    awk -v r="$r" -v g="$g" -v b="$b" -v fr="$fr" -v fg="$fg" -v fb="$fb" \
        'BEGIN { exit !(b > 0.8 && b > r && fr > fb + 0.1) }'
}
is_victory() { # "GANASTE" in yellow above the winner's name
    shoot
    awk -v y="$(yellow_share 400x100+440+190)" 'BEGIN { exit !(y > 0.05) }'
}
yellow_share() { # share of the last screenshot's region $1 in the menus' highlight yellow
    convert "$work/screen.png" -crop "$1" +repage -fx '(r > 0.9 && g > 0.85 && b < 0.3) ? 1 : 0' -format '%[fx:mean]' info:
}
overlay_title_red() { # the red title ("PAUSA", "Moriste") at the top of an overlay's panel
    local red
    red=$(convert "$work/screen.png" -crop 300x90+490+210 +repage \
        -fx '(r > 0.7 && g < 0.35 && b < 0.4) ? 1 : 0' -format '%[fx:mean]' info:)
    awk -v red="$red" 'BEGIN { exit !(red > 0.1) }'
}
pale_sky() { # the match's pale sky at the top centre, not darkened by a veil
    read -r r g b <<<"$(mean_of 200x40+540+10)"
    awk -v r="$r" -v b="$b" 'BEGIN { exit !(b > 0.6 && b > r) }'
}
is_paused() { shoot && overlay_title_red && ! pale_sky; } # "PAUSA" over the darkened match
is_dead() { # "Moriste" on its dark panel over the match, whose pale sky still shows above it (the pause darkens it)
    shoot && overlay_title_red && pale_sky || return 1
    read -r pr pg pb <<<"$(mean_of 20x250+328+220)" # the panel's left margin, beside its text
    awk -v pr="$pr" -v pg="$pg" -v pb="$pb" 'BEGIN { exit !(pr + pg + pb < 0.6) }'
}
pause_choice_is() { # the pause with option $1 (0 "Continuar", 1 "Configuración", 2 "Pantalla de Título") in yellow
    local rows=(342 412 478)
    is_paused && awk -v y="$(yellow_share "500x50+390+${rows[$1]}")" 'BEGIN { exit !(y > 0.05) }'
}
is_pause_on_settings() { pause_choice_is 1; }
is_pause_on_title() { pause_choice_is 2; }
# Pauses the match and chooses "Pantalla de Título". Each key waits for the screen to show the one
# before it: a busy machine can take longer than any fixed pause to draw a frame, and two presses
# read in one frame count once.
leave_match_through_pause() {
    xdotool key p
    wait_for is_paused "pause" 30
    xdotool key Down
    wait_for is_pause_on_settings "pause with \"Configuración\" chosen" 10
    xdotool key Down
    wait_for is_pause_on_title "pause with \"Pantalla de Título\" chosen" 10
    xdotool key Return
}

wait_for() { # condition, what, seconds (by the clock: a probe may itself take a while on a busy machine)
    local deadline=$((SECONDS + $3))
    while :; do
        "$1" && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "${e2e_game:-the game} ended while waiting for $2"
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.25
    done
    fail "${e2e_game:+$e2e_game: }no $2 on screen after $3 s"
}
wait_for_window() { # sets window to the game window's id; the pointer is moved off every option
    window=""
    for _ in $(seq 600); do
        window=$(xdotool search --name 'Torvane' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "${e2e_game:-the game} ended before its window opened"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no ${e2e_game:+window of $e2e_game}${e2e_game:-game window} after 60 s"
    xdotool mousemove 1279 719
}
expect_clean_exit() { # what the game was asked to do; it must end within 30 s, status 0, silent
    local status=""
    for _ in $(seq 300); do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            set +e
            wait "$game_pid"
            status=$?
            set -e
            game_pid=""
            break
        fi
        sleep 0.1
    done
    [ -n "$status" ] || fail "${e2e_game:-the game} did not end 30 s after $1"
    [ "$status" -eq 0 ] || fail "${e2e_game:-the game} ended with status $status"
    [ -s "$e2e_stderr" ] && fail "${e2e_game:-the game} wrote to its error stream"
    return 0
}
