#!/usr/bin/env bash
# End to end: the real game started straight into an offline match (TORVANE_DEV_MATCH) on an X
# server of its own; the match shows the arena and the knights, the player rides forward for a
# few seconds, the pause opens and its "Pantalla de Título" leaves for the title screen, and closing
# the window ends the game with status 0 and nothing on the error stream.
#
#   match.sh <run directory> <torvane_windowclose> [screenshot to keep]
set -euo pipefail
run_dir=$1
window_close=$2
keep=${3:-}
e2e_name=match
e2e_last_screen="${TMPDIR:-/tmp}/torvane-e2e-match-screen.png"
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
start_display

cd "$run_dir"
TORVANE_DEV_MATCH=1 ./torvane >"$work/stdout" 2>"$work/stderr" &
game_pid=$!

wait_for_window

wait_for is_match "match" 60
sleep 6 # the countdown
xdotool keydown w
sleep 2
xdotool keyup w
wait_for is_match "match after riding" 10
[ -n "$keep" ] && cp "$work/screen.png" "$keep"
leave_match_through_pause
wait_for is_title "title screen" 90 # start-up loads everything: long on a loaded sanitizer build

"$window_close" "$window"
expect_clean_exit "its window was closed"
echo "match reached and played, left through the pause for the title, window closed with status 0"
