#!/usr/bin/env bash
# End to end online: one torvane-server on a free port and two real games, each on an X server of
# its own, driven through the menus like two players: both name themselves and type the same room,
# choose online play on the remote server (TORVANE_SERVER names ours); the first creates the room,
# lingers in the level select longer than a silent connection lives, picks the first arena and starts from
# the lobby; the second joins; the server's log says each joined that room and that it started
# with both. Each player sees the other's knight (its name tag's health bar over it) and sees it
# move while the other rides. The creator leaves through the pause; the other sees no knight but
# its own and, the last knight standing, its victory screen; the server is stopped (SIGINT) and
# ESC takes the remaining game back to the title. (The heads-up display's panels and map show the
# computer's knights only, so the name tags are what tells that the other player is seen.) Both
# games end with status 0 and nothing on their error streams.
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
./torvane-server --port "$port" >"$work/server.log" 2>&1 &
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

key() { xdotool key "$1"; sleep 0.3; } # one key per frame or more: presses are read per frame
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
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do key BackSpace; done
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
    xdotool keydown w keydown d
    (sleep 1.5; DISPLAY=${displays[$2]} xdotool keyup d keyup w) &
    local rider_keys=$!
    on "$1"
    local seen=() moved=""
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
    [ -n "$moved" ] || fail "game $1 did not see the other knight ride from $before (seen: ${seen[*]})"
    echo "game $1 saw the other knight ride from $before to $moved"
}
joined() { # player id, what: the server's log says this room took that player
    for _ in $(seq 40); do grep -q "join: room $room player $1" "$work/server.log" && return 0; sleep 0.25; done
    fail "the server saw no $2 join room $room; its joins: $(grep 'join:' "$work/server.log" | tr '\n' ';')"
}

join_room() { # name: from the splash to the online join on the remote server
    # The splash may have ended by itself while the other player went ahead.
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
sleep 7 # longer than a silent connection lives
on b
join_room Bea
joined 1 "second player"
wait_for in_arena "lobby of the joiner" 15
on a
is_level_select || fail "the creator left the level select by itself"
key Return
wait_for in_arena "lobby of the creator" 15
key Return # the creator starts the match
for _ in $(seq 40); do grep -q "room $room started" "$work/server.log" && break; sleep 0.25; done
grep -q "room $room started" "$work/server.log" || fail "the creator's ENTER did not start room $room"
sleep 6 # the countdown
sees_the_other_ride a b
sees_the_other_ride b a
on a
key p
sleep 0.5
key Down
key Down
key Return # "Menú Principal"
wait_for is_title "title after leaving the match" 15
on b
for _ in $(seq 40); do grep -q "leave: room $room player 0" "$work/server.log" && break; sleep 0.25; done
grep -q "leave: room $room player 0" "$work/server.log" || fail "the server did not see the creator leave"
# The joiner is now the last knight standing: its match ends in its victory screen, which waits
# for ESC whether the server is still there or not. (A server lost during a match takes the game
# back to the title: the match's own tests and the online soak show that.)
kill -0 "${pids[b]}" 2>/dev/null || fail "the joiner's game ended when the creator left"
sleep 1
[ -z "$(other_knight_tag)" ] || fail "game b still shows the knight of the player who left"
wait_for is_victory "victory screen of the last knight standing" 60
kill -INT "$server_pid"
wait "$server_pid" || fail "the server did not end cleanly on SIGINT"
server_pid=""
key Escape
wait_for is_title "title after the victory screen" 15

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
