#!/usr/bin/env bash
# End to end: the real game started straight into an offline match (TORVANE_DEV_MATCH) on an X
# server of its own; the match shows the arena and the knights, the player rides forward for a
# few seconds, the pause opens and its "Menú Principal" leaves for the title screen, and closing
# the window ends the game with status 0 and nothing on the error stream.
#
#   match.sh <run directory> <torvane_windowclose> [screenshot to keep]
set -euo pipefail
run_dir=$1
window_close=$2
keep=${3:-}
work=$(mktemp -d)
server_pid=""
game_pid=""
finish() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/screen.png" ] && cp "$work/screen.png" "${TMPDIR:-/tmp}/torvane-e2e-match-screen.png" &&
        echo "last screenshot: ${TMPDIR:-/tmp}/torvane-e2e-match-screen.png" >&2
    [ -s "$work/stderr" ] && { echo "--- game's error stream ---" >&2; cat "$work/stderr" >&2; }
    exit 1
}

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
server_pid=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '\n' <"$work/display")"

cd "$run_dir"
TORVANE_DEV_MATCH=1 ./torvane >"$work/stdout" 2>"$work/stderr" &
game_pid=$!

window=""
for _ in $(seq 600); do
    window=$(xdotool search --name 'Torvane' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.1
done
[ -n "$window" ] || fail "no game window after 60 s"

shoot() { import -window root "$work/screen.png"; }
mean_of() { convert "$work/screen.png" -crop "$1" -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:; }
is_match() { # a pale blue sky above, a sandy arena floor below
    shoot
    read -r r g b <<<"$(mean_of 200x40+540+10)"
    read -r fr fg fb <<<"$(mean_of 200x40+540+660)"
    awk -v r="$r" -v g="$g" -v b="$b" -v fr="$fr" -v fg="$fg" -v fb="$fb" \
        'BEGIN { exit !(b > 0.8 && b > r && fr > fb + 0.1) }'
}
is_title() { # the night sky of the title screen
    shoot
    read -r r g b <<<"$(mean_of 200x40+540+10)"
    awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r + g + b < 0.6 && b > r) }'
}
wait_for() { # condition, what, seconds
    local tries=$(($3 * 4))
    for _ in $(seq "$tries"); do
        "$1" && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $2"
        sleep 0.25
    done
    fail "no $2 on screen after $3 s"
}

wait_for is_match "match" 60
sleep 6 # the countdown
xdotool keydown w
sleep 2
xdotool keyup w
wait_for is_match "match after riding" 10
[ -n "$keep" ] && cp "$work/screen.png" "$keep"
xdotool key p
sleep 1
xdotool key Down
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key Return
wait_for is_title "title screen" 30

"$window_close" "$window"
status=""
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
[ -n "$status" ] || fail "the game did not end 30 s after its window was closed"
[ "$status" -eq 0 ] || fail "the game ended with status $status"
[ -s "$work/stderr" ] && fail "the game wrote to its error stream"
echo "match reached and played, left through the pause for the title, window closed with status 0"
