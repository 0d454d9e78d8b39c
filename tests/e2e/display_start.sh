#!/usr/bin/env bash
# The end-to-end scripts' start_display takes a display only when its own X server holds it:
# - a neighbour's server that took a number without a lock file (Xvfb -displayfd does), and whose
#   socket file is gone, is not taken for ours: the next number is used;
# - scripts starting servers at the same moment from the same first number each get a display of
#   their own, whose lock file names their own server;
# - clients connecting while others leave are all served (the server never resets itself when its
#   last client goes, which closes the connection of one arriving in that moment).
set -euo pipefail
e2e_name=display-start
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

owner_of() { tr -d ' \n' <"/tmp/.X$1-lock"; }

# A neighbour without a lock file.
exec 5>"$work/neighbour"
Xvfb -displayfd 5 -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
e2e_pids+=("$!")
exec 5>&-
for _ in $(seq 300); do [ -s "$work/neighbour" ] && break; sleep 0.1; done
[ -s "$work/neighbour" ] || fail "the neighbour's X server did not start"
neighbour=$(tr -d '\n' <"$work/neighbour")
rm -f "/tmp/.X11-unix/X$neighbour" # as a neighbour's failed start on that number leaves it
e2e_first_display=$neighbour start_display
[ "$DISPLAY" != ":$neighbour" ] || fail "took the neighbour's display :$neighbour"
[ "$(owner_of "${DISPLAY#:}")" = "$server_pid" ] || fail "the lock of $DISPLAY does not name our server"
turned_away=$(python3 "$(dirname "$0")/x_connect_storm.py" "${DISPLAY#:}" 4 300)
[ "$turned_away" -eq 0 ] || fail "$turned_away of 1200 connections coming and going were turned away"
kill "$server_pid"
server_pid=""

# Six at once from one first number.
first=$((200 + RANDOM % 3000))
scripts=()
for i in 1 2 3 4 5 6; do
    (
        work="$work/$i" && mkdir "$work"
        e2e_first_display=$first start_display
        echo "${DISPLAY#:} $server_pid $(owner_of "${DISPLAY#:}")" >"$work/got"
        sleep 3 # held while the others start
        kill "$server_pid"
    ) &
    scripts+=("$!")
done
wait "${scripts[@]}"
taken=$(cat "$work"/*/got | cut -d' ' -f1 | sort -u | wc -l)
[ "$taken" -eq 6 ] || fail "six scripts got $taken displays: $(cat "$work"/*/got)"
while read -r number pid owner; do
    [ "$owner" = "$pid" ] || fail "display :$number's lock names $owner, not the script's server $pid"
done < <(cat "$work"/*/got)
echo "a lockless neighbour's display was passed over; 1200 connections coming and going were served; six concurrent starts got six displays of their own"
