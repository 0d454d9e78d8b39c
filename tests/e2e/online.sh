#!/usr/bin/env bash
# End to end online: one torvane-server on a free port and two real games, each on an X server of
# its own, driven through the menus like two players: both name themselves and type the same room,
# choose online play on the remote server (TORVANE_SERVER names ours); the first creates the room,
# lingers in the level select longer than a silent connection lives, picks arena 1 and starts from
# the lobby; the second joins; the server's log says the room started with both. The creator
# leaves through the pause; the other plays on; the server is stopped (SIGINT) and the remaining
# game is back at the title within seconds. (The heads-up display's panels and map show the
# computer's knights only, so they cannot tell whether the other player is seen.) Both games end with status 0 and nothing on
# their error streams.
#
#   online.sh <run directory> <torvane_windowclose>
set -euo pipefail
run_dir=$1
window_close=$2
work=$(mktemp -d)
server_pid=""
xvfb_pids=()
game_pids=()
finish() {
    for pid in "${game_pids[@]}" "$server_pid" "${xvfb_pids[@]}"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/screen.png" ] && cp "$work/screen.png" "${TMPDIR:-/tmp}/torvane-e2e-online-screen.png" &&
        echo "last screenshot: ${TMPDIR:-/tmp}/torvane-e2e-online-screen.png" >&2
    for who in a b; do
        [ -s "$work/stderr-$who" ] && { echo "--- error stream of game $who ---" >&2; cat "$work/stderr-$who" >&2; }
    done
    [ -s "$work/server.log" ] && { echo "--- server log ---" >&2; cat "$work/server.log" >&2; }
    exit 1
}

# shellcheck source=display.sh
. "$(dirname "$0")/display.sh"
declare -A displays
for who in a b; do
    start_display
    displays[$who]=$DISPLAY
    xvfb_pids+=("$server_pid")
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
    game_pids+=("$!")
done
for who in a b; do
    export DISPLAY=${displays[$who]}
    for _ in $(seq 600); do
        windows[$who]=$(xdotool search --name 'Torvane' 2>/dev/null | head -n 1 || true)
        [ -n "${windows[$who]}" ] && break
        kill -0 "${pids[$who]}" 2>/dev/null || fail "game $who ended before its window opened"
        sleep 0.1
    done
    [ -n "${windows[$who]}" ] || fail "no window of game $who after 60 s"
    xdotool mousemove 1279 719
done

on() { export DISPLAY=${displays[$1]}; current=$1; }
key() { xdotool key "$1"; sleep 0.3; } # one key per frame or more: presses are read per frame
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
night_above() {
    read -r r g b <<<"$(mean_of 200x30+540+0)"
    awk -v b="$b" 'BEGIN { exit !(b < 0.5) }'
}
is_title() { shoot && has_backdrop && night_above && ! play_button_shown; }
is_main_menu() { shoot && has_backdrop && play_button_shown; }
is_level_select() { # the gold frame around the first card
    shoot
    share=$(convert "$work/screen.png" -crop "100x130+310+520" +repage -fuzz 6% \
        -fill white -opaque 'rgb(255,215,0)' -fill black +opaque white -format '%[fx:mean]' info:)
    awk -v s="$share" 'BEGIN { exit !(s > 0.03) }'
}
is_match() { # the pale day sky of the arena
    shoot
    read -r r g b <<<"$(mean_of 200x30+540+0)"
    awk -v r="$r" -v b="$b" 'BEGIN { exit !(b > 0.8 && b > r) }'
}
wait_for() { # condition, what, seconds
    local tries=$(($3 * 4))
    for _ in $(seq "$tries"); do
        "$1" && return 0
        kill -0 "${pids[$current]}" 2>/dev/null || fail "game $current ended while waiting for $2"
        sleep 0.25
    done
    fail "game $current: no $2 on screen after $3 s"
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
wait_for is_level_select "level select of the room's creator" 15
sleep 7 # longer than a silent connection lives
on b
join_room Bea
wait_for is_match "lobby of the joiner" 15
on a
is_level_select || fail "the creator left the level select by itself"
key Return
wait_for is_match "lobby of the creator" 15
key Return # the creator starts the match
for _ in $(seq 40); do grep -q "room $room started" "$work/server.log" && break; sleep 0.25; done
grep -q "room $room started" "$work/server.log" || fail "the creator's ENTER did not start room $room"
on b
sleep 5 # the countdown
xdotool keydown w
sleep 1.5
xdotool keyup w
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
# The joiner is now the last knight standing: its match ends in its victory sequence.
kill -0 "${pids[b]}" 2>/dev/null || fail "the joiner's game ended when the creator left"
kill -INT "$server_pid"
wait "$server_pid" || fail "the server did not end cleanly on SIGINT"
server_pid=""
wait_for is_title "title after losing the server" 15

for who in a b; do
    on "$who"
    "$window_close" "${windows[$who]}"
done
for who in a b; do
    status=""
    for _ in $(seq 300); do
        if ! kill -0 "${pids[$who]}" 2>/dev/null; then
            set +e
            wait "${pids[$who]}"
            status=$?
            set -e
            break
        fi
        sleep 0.1
    done
    [ -n "$status" ] || fail "game $who did not end 30 s after its window was closed"
    [ "$status" -eq 0 ] || fail "game $who ended with status $status"
    [ -s "$work/stderr-$who" ] && fail "game $who wrote to its error stream"
done
grep -q "room $room player 1" "$work/server.log" || fail "the server saw no second player in room $room"
echo "two games met in room $room, played, one left, the other returned to the title when the server stopped"
