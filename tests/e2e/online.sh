#!/usr/bin/env bash
# End to end online: one torvane-server on a free port and two real games, each on an X server of
# its own, driven through the menus like two players: both name themselves and type the same room,
# choose online play on the remote server (TORVANE_SERVER names ours). The first creates the room
# and goes to the level select; the second joins while the first is still choosing (so its join
# answer cannot name the arena yet) and waits in its lobby. The creator lingers in the level select
# longer than a silent connection lives (the server's silence rule shortened to 10 s, longer than
# the sanitizer build's slowest frame on a loaded machine, a joiner's loading of its match; the game
# sends no input there, only signs of life), picks the fourth arena and starts from its lobby; the
# server's log says each joined that room, which arena the room plays and that it started with
# both; each game says on its standard output which arena its match starts on, and both say the
# fourth. Each player sees the other's knight (its name tag's health bar over it) and sees it move
# while the other rides. The creator leaves through the pause; the other, the last knight
# standing, sees its victory screen; the server is stopped (SIGINT) and ESC
# takes the remaining game back to the title. Both games end with status 0 and nothing on their
# error streams. Every wait is for something the games or the server show, with a deadline.
#
#   online.sh <run directory> <torvane_windowclose>
set -euo pipefail
run_dir=$1
window_close=$2
e2e_name=online
e2e_last_screen="${TMPDIR:-/tmp}/torvane-e2e-online-screen.png"
e2e_on_fail() {
    for who in a b; do
        [ -s "$work/stderr-$who" ] && { echo "--- error stream of game $who ---" >&2; cat "$work/stderr-$who" >&2; }
    done
    [ -s "$work/server.log" ] && { echo "--- server log ---" >&2; cat "$work/server.log" >&2; }
    return 0
}
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

declare -A displays
for who in a b; do
    start_display
    displays[$who]=$DISPLAY
    e2e_pids+=("$server_pid")
    server_pid=""
done

port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
room=$((RANDOM % 900000 + 100000))
cd "$run_dir"
./torvane-server --port "$port" --silence-timeout 10 >"$work/server.log" 2>&1 &
server_pid=$!

declare -A windows pids
for who in a b; do
    DISPLAY=${displays[$who]} TORVANE_SERVER="127.0.0.1:$port" ./torvane >"$work/stdout-$who" 2>"$work/stderr-$who" &
    pids[$who]=$!
    e2e_pids+=("$!")
done
# The shared waits follow the game that on names.
on() {
    export DISPLAY=${displays[$1]}
    game_pid=${pids[$1]}
    e2e_game="game $1"
    e2e_stderr="$work/stderr-$1"
}
for who in a b; do
    on "$who"
    wait_for_window
    windows[$who]=$window
done

# Presses are read once a frame: a key pressed and released within one slow frame (a busy machine,
# a match drawn under an overlay) is never seen, so each is held across a few frames.
key() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
    sleep 0.15
}
is_level_select() { # the gold frame around the first card
    shoot
    share=$(convert "$work/screen.png" -crop "100x130+310+520" +repage -fuzz 6% \
        -fill white -opaque 'rgb(255,215,0)' -fill black +opaque white -format '%[fx:mean]' info:)
    awk -v s="$share" 'BEGIN { exit !(s > 0.03) }'
}
in_arena() { # the pale day sky of the arena
    shoot
    read -r r g b <<<"$(mean_of 200x30+540+0)"
    awk -v r="$r" -v b="$b" 'BEGIN { exit !(b > 0.8 && b > r) }'
}
type_into() { # box position "x y", text
    xdotool mousemove $1
    sleep 0.3
    xdotool click 1
    sleep 0.3
    for _ in 1 2 3 4; do key BackSpace; done # the boxes start with "Tu" and "1"
    xdotool type --delay 150 "$2"
    key Return # ends the typing, and only that
    xdotool mousemove 1279 719
    sleep 0.3
}
# Where the other knight's name tag is: the centre "x y" of its full health bar's green in the
# band across the screen between the own panels and maps, or nothing when none shows.
other_knight_tag() {
    shoot
    convert "$work/screen.png" -crop 1280x400+0+140 +repage -fuzz 6% -fill white -opaque 'rgb(50,220,50)' \
        -fill black +opaque white txt:- |
        awk -F'[,: ]+' '/#FFFFFF/ { n++; x += $1; y += $2 } END { if (n >= 10) printf "%d %d\n", x / n, y / n + 140 }'
}
# The watcher sees the rider's knight, and sees it move while the rider holds W and D for a
# second and a half (much longer could take it off the arena's edge): the watcher looks every few
# tenths of a second meanwhile and a little after, since a fast rider may leave the view. A knight
# standing still keeps its tag on the same pixel, so four pixels are movement.
sees_the_other_ride() { # watcher, rider
    on "$1"
    before=$(other_knight_tag)
    [ -n "$before" ] || fail "game $1 does not see the other player's knight"
    read -r x0 y0 <<<"$before"
    on "$2"
    local seen=() moved="" ride
    # A ride that the countdown still held back is ridden again, up to three times.
    for ride in 1 2 3; do
        on "$2"
        xdotool keydown w keydown d
        (sleep 1.5; DISPLAY=${displays[$2]} xdotool keyup d keyup w) &
        local rider_keys=$!
        on "$1"
        for _ in $(seq 10); do
            sleep 0.3
            now=$(other_knight_tag)
            seen+=("${now:-none}")
            [ -n "$now" ] || continue
            read -r x1 y1 <<<"$now"
            if awk -v a="$x0" -v b="$y0" -v c="$x1" -v d="$y1" 'BEGIN { exit !((a - c) ^ 2 + (b - d) ^ 2 >= 16) }'; then
                moved=$now
                break
            fi
        done
        wait "$rider_keys" || true
        [ -n "$moved" ] && break
    done
    [ -n "$moved" ] || fail "game $1 did not see the other knight ride from $before in $ride rides (seen: ${seen[*]})"
    echo "${SECONDS} s: game $1 saw the other knight ride from $before to $moved"
}
server_says() { # words, what, seconds: wait for the server's log to hold the words
    for _ in $(seq $(($3 * 4))); do grep -q "$1" "$work/server.log" && return 0; sleep 0.25; done
    fail "the server's log does not say $2 (\"$1\") after $3 s"
}
joined() { # player id, what: the server's log says this room took that player
    for _ in $(seq 40); do grep -q "join: room $room player $1" "$work/server.log" && return 0; sleep 0.25; done
    fail "the server saw no $2 join room $room; its joins: $(grep 'join:' "$work/server.log" | tr '\n' ';')"
}
plays_arena() { # who, arena index: the game's standard output says its online match starts there
    local line=""
    for _ in $(seq 40); do
        line=$(grep -m 1 "online match starts on arena" "$work/stdout-$1" || true)
        [ -n "$line" ] && break
        sleep 0.25
    done
    [ "$line" = "torvane: online match starts on arena $2" ] ||
        fail "game $1 should start its match on arena $2; it says: ${line:-nothing}"
}

title_or_main_menu() { is_title || is_main_menu; }
join_room() { # name: from the splash to the online join on the remote server
    # Start-up loads the rest behind the splash, which ends by itself: long on a loaded sanitizer
    # build. The splash may also have ended while the other player went ahead.
    wait_for title_or_main_menu "title screen" 90
    for _ in $(seq 20); do
        is_main_menu && break
        key space
        sleep 1
    done
    wait_for is_main_menu "main menu" 10
    key Return
    sleep 1.5
    type_into "1100 40" "$1"
    type_into "1100 90" "$room"
    key Down
    key Down
    key x # "Remoto": the server TORVANE_SERVER names
    key Return
}

on a
join_room Ana
joined "0 (creator)" "creator"
wait_for is_level_select "level select of the room's creator" 15
choosing_since=$SECONDS
on b
join_room Bea # while the creator is still choosing: the join answer cannot name the arena yet
joined 1 "second player"
wait_for in_arena "lobby of the joiner" 15
on a
while [ $((SECONDS - choosing_since)) -lt 12 ]; do sleep 0.25; done # longer than a silent connection lives
is_level_select || fail "the creator left the level select by itself"
if grep -q "silent for too long" "$work/server.log"; then
    fail "the server dropped a player as silent while the creator chose the arena: $(grep -A1 'silent for too long' "$work/server.log" | tr '\n' ';')"
fi
key Right
key Right
key Right # the fourth arena
key Return
server_says "room $room plays arena 3" "that the creator's lobby fixed the fourth arena" 20
key Return # the creator starts the match
server_says "room $room started: arena 3, 2 players" "that the creator's ENTER started room $room" 15
plays_arena a 3
plays_arena b 3
echo "${SECONDS} s: both games start their match on the creator's arena, the fourth"
sleep 5 # the countdown: the knights ride from its last second on
sees_the_other_ride a b
sees_the_other_ride b a
on a
key p
sleep 0.5
key Down
key Down
key Return # "Pantalla de Título"
wait_for is_title "title after leaving the match" 15
echo "${SECONDS} s: the creator has left for the title"
on b
server_says "leave: room $room player 0" "that the creator left" 10
# The joiner is now the last knight standing: its match ends in its victory screen, which waits
# for ESC whether the server is still there or not. (A server lost during a match takes the game
# back to the title: the match's own tests and the online soak show that.)
# Its victory also says the knight of the player who left is gone from its match: the match ends
# only when one knight is left standing.
kill -0 "${pids[b]}" 2>/dev/null || fail "the joiner's game ended when the creator left"
wait_for is_victory "victory screen of the last knight standing" 60
echo "${SECONDS} s: the last knight standing sees its victory screen"
kill -INT "$server_pid"
wait "$server_pid" || fail "the server did not end cleanly on SIGINT"
server_pid=""
# The victory screen takes ESC once its own entrance has played, which takes longer on a slow
# machine: ESC is pressed again until the title shows.
leave_victory() { key Escape; is_title; }
wait_for leave_victory "title after the victory screen" 60

for who in a b; do
    on "$who"
    "$window_close" "${windows[$who]}"
done
for who in a b; do
    on "$who"
    expect_clean_exit "its window was closed"
done
grep -q "room $room player 1" "$work/server.log" || fail "the server saw no second player in room $room"
echo "two games met in room $room, saw each other ride, one left, the other won and went back to the title after the server stopped"
