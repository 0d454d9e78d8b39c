#!/usr/bin/env bash
# Starts the real game many times, each on an X server of its own, and ends it in four ways, each
# as many times: the main menu's close option ("Salir") and SIGTERM, each with and without
# Mesa's threaded GL (mesa_glthread=true). Every game must end within 2 s of being asked to, with
# status 0 and nothing on its error stream. SIGTERM comes at a random moment in the first four
# seconds after the window opens: on the splash, during the rest of start-up or on the title.
# Prints one line per failure, then a table: runs, failures and the slowest exit of each way.
#
#   scripts/exit-check.sh [run directory] [runs of each way] [games at once]
#
# Defaults: build/release/run, 200 runs of each way, 3 games at once (each with its X server).
# A quick check: scripts/exit-check.sh build/release/run 5 2
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run_dir=$(cd "${1:-$here/../build/release/run}" && pwd)
runs=${2:-200}
workers=${3:-3}
limit_ms=2000
e2e=$here/../tests/e2e
[ -x "$run_dir/torvane" ] || { echo "no game in $run_dir (build it first: scripts/play.sh)" >&2; exit 2; }

# Mesa's own line whenever mesa_glthread is set in the environment: not the game's.
mesa_notice='^ATTENTION: default value of option mesa_glthread overridden by environment\.$'

ways=("close-option" "close-option glthread" "sigterm" "sigterm glthread")

# One worker: its own X server, then every run its slot is given (run number modulo workers).
worker() { # slot, results file
    local slot=$1 results=$2
    e2e_name="exit-check-$slot"
    # shellcheck source=../tests/e2e/common.sh
    . "$e2e/common.sh"
    start_display
    local total=$((runs * ${#ways[@]})) run
    for ((run = slot; run < total; run += workers)); do
        one_run "${ways[run % ${#ways[@]}]}" "$run" >>"$results"
    done
}

# Waits up to $2 seconds for condition $1; false when it never held or the game ended.
await() {
    local deadline=$((SECONDS + $2))
    until "$1"; do
        kill -0 "$game_pid" 2>/dev/null || return 1
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.25
    done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Prints "<way>|<outcome>|<exit ms>|<detail>"; outcome ok or FAIL.
one_run() { # way, run number
    local way=$1 run=$2 glthread="" stderr="$work/stderr.$2"
    [[ $way == *glthread ]] && glthread=true
    rm -rf "$work/game" && make_game_dir "$run_dir"
    (cd "$work/game" && exec env ${glthread:+mesa_glthread=true} ./torvane >/dev/null 2>"$stderr") &
    game_pid=$!
    local window=""
    for _ in $(seq 600); do
        window=$(xdotool search --name 'Torvane' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        end_game
        echo "$way|FAIL|-|run $run: no window (game's errors: $(head -c 300 "$stderr" | tr '\n' ' '))"
        return
    fi
    xdotool mousemove 1279 719
    local asked
    if [[ $way == sigterm* ]]; then
        sleep "$((RANDOM % 4)).$((RANDOM % 10))"
        asked=$(now_ms)
        kill -TERM "$game_pid" 2>/dev/null || true
    else
        if ! { sleep 0.5 && xdotool key space && await is_title 90 && sleep 0.3 && xdotool key space &&
            await is_main_menu 30; }; then
            end_game
            echo "$way|FAIL|-|run $run: the main menu never showed (game's errors: $(head -c 300 "$stderr" | tr '\n' ' '))"
            return
        fi
        xdotool key Up # from "Jugar" to "Salir", with wrap-around
        sleep 0.3
        asked=$(now_ms)
        xdotool key Return
    fi
    local status=""
    while [ $(($(now_ms) - asked)) -lt 10000 ]; do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            set +e
            wait "$game_pid"
            status=$?
            set -e
            break
        fi
        sleep 0.01
    done
    local took=$(($(now_ms) - asked))
    if [ -z "$status" ]; then
        end_game
        echo "$way|FAIL|$took|run $run: still running 10 s after the quit (killed)"
    elif [ "$status" -ne 0 ]; then
        echo "$way|FAIL|$took|run $run: status $status (game's errors: $(head -c 300 "$stderr" | tr '\n' ' '))"
    elif grep -qv "$mesa_notice" "$stderr"; then
        echo "$way|FAIL|$took|run $run: wrote to its error stream: $(grep -v "$mesa_notice" "$stderr" | head -c 300 | tr '\n' ' ')"
    elif [ "$took" -gt "$limit_ms" ]; then
        echo "$way|FAIL|$took|run $run: ended after $took ms"
    else
        echo "$way|ok|$took|"
    fi
    game_pid=""
}

end_game() { # the game of this run, however it is
    kill -KILL "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
pids=()
for ((slot = 0; slot < workers; slot++)); do
    (worker "$slot" "$results") &
    pids+=($!)
done
worker_failed=0
for pid in "${pids[@]}"; do wait "$pid" || worker_failed=1; done

grep '|FAIL|' "$results" | cut -d'|' -f1,3,4 | sed 's/|/: /; s/|/ ms: /' || true
printf '%-22s %6s %9s %16s\n' way runs failures "slowest exit ms"
failures=0
for way in "${ways[@]}"; do
    awk -F'|' -v way="$way" '$1 == way { n++; if ($2 != "ok") f++; if ($3 != "-" && $3 + 0 > max) max = $3 + 0 }
        END { printf "%-22s %6d %9d %16d\n", way, n, f, max }' "$results"
    failures=$((failures + $(awk -F'|' -v way="$way" '$1 == way && $2 != "ok"' "$results" | wc -l)))
done
done_runs=$(wc -l <"$results")
[ "$done_runs" -eq $((runs * ${#ways[@]})) ] || { echo "only $done_runs of $((runs * ${#ways[@]})) runs finished" >&2; exit 1; }
[ "$worker_failed" -eq 0 ] && [ "$failures" -eq 0 ]
