#!/usr/bin/env bash
# Plays torvane-sim over arenas, levels and seeds, several simulators at once, and prints per
# level and arena the median and longest match time, the draws ("Nadie") and the matches not
# over within the bound. Exit status 1 when a match did not end or the simulator failed.
#
#   scripts/sim-sweep.sh [-r run directory] [-P parallel runs] [-l "levels"] [-a "arenas"]
#                        [-s first seed] [-n seeds] [-t max seconds] [-p ai|idle]
#
# Defaults: build/release/run, 4 at once, levels "0.5 0.75 1.0 2.0 3.0", arenas "0 1 2 3 4",
# seeds 1 to 20, 900 s, the player's knight ridden by the AI. Each cell (level, arena) runs as
# one simulator playing its seeds in turn, so the same arguments print the same tables.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run_dir=$here/../build/release/run
jobs=4
levels="0.5 0.75 1.0 2.0 3.0"
arenas="0 1 2 3 4"
first_seed=1
seeds=20
max_seconds=900
player=ai
while getopts "r:P:l:a:s:n:t:p:h" option; do
    case $option in
    r) run_dir=$OPTARG ;;
    P) jobs=$OPTARG ;;
    l) levels=$OPTARG ;;
    a) arenas=$OPTARG ;;
    s) first_seed=$OPTARG ;;
    n) seeds=$OPTARG ;;
    t) max_seconds=$OPTARG ;;
    p) player=$OPTARG ;;
    *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
run_dir=$(cd "$run_dir" && pwd)
[ -x "$run_dir/torvane-sim" ] || { echo "no torvane-sim in $run_dir (build the release preset first)" >&2; exit 2; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# One cell: its matches' lines, each prefixed with the level, into a file of its own.
cell() { # level arena
    local level=$1 arena=$2 status=0
    (cd "$run_dir" && ./torvane-sim --arena "$arena" --level "$level" --seed "$first_seed" --matches "$seeds" \
        --max-seconds "$max_seconds" --player "$player") >"$out/raw-$level-$arena" 2>"$out/err-$level-$arena" ||
        status=$?
    grep '^arena ' "$out/raw-$level-$arena" | sed "s/^/level $level /" >"$out/cell-$level-$arena" || true
    echo "$status" >"$out/status-$level-$arena"
}
export -f cell
export out run_dir first_seed seeds max_seconds player

for level in $levels; do
    for arena in $arenas; do echo "$level $arena"; done
done | xargs -P "$jobs" -n 2 bash -c 'cell "$0" "$1"'

failed=0
for level in $levels; do
    for arena in $arenas; do
        status=$(cat "$out/status-$level-$arena")
        # Status 1 with every line present is a match not over: the tables show it.
        if [ "$status" != 0 ] && [ -s "$out/err-$level-$arena" ]; then
            echo "level $level arena $arena: torvane-sim failed: $(head -c 300 "$out/err-$level-$arena")" >&2
            failed=1
        fi
    done
done

echo "torvane-sim sweep: player $player, seeds $first_seed..$((first_seed + seeds - 1)), bound ${max_seconds} s"
echo "each cell: median / longest match seconds; d = draws, u = not over within the bound"
echo
cat "$out"/cell-* | awk -v levels="$levels" -v arenas="$arenas" '
    # level L arena A seed S winner W... seconds X frames ...
    {
        key = $2 " " $4
        for (i = 1; i < NF; ++i) if ($i == "seconds") { t = $(i + 1); break }
        n[key]++
        times[key, n[key]] = t
        if ($0 ~ / winner Nadie /) draws[key]++
        if ($0 ~ / winner none \(not ended\) /) open[key]++
    }
    function median(key,   m, i, j, v, a) {
        m = n[key]
        for (i = 1; i <= m; ++i) a[i] = times[key, i] + 0
        for (i = 2; i <= m; ++i) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; --j) a[j + 1] = a[j]; a[j + 1] = v }
        return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
    }
    function longest(key,   i, best) {
        best = 0
        for (i = 1; i <= n[key]; ++i) if (times[key, i] + 0 > best) best = times[key, i] + 0
        return best
    }
    END {
        nl = split(levels, ls, " "); na = split(arenas, as, " ")
        names[0] = "space"; names[1] = "colosseum"; names[2] = "garden"; names[3] = "park"; names[4] = "house"
        printf "| level |"
        for (j = 1; j <= na; ++j) printf " %d %s |", as[j], names[as[j]]
        printf "\n|---|"
        for (j = 1; j <= na; ++j) printf "---|"
        printf "\n"
        for (i = 1; i <= nl; ++i) {
            printf "| %s |", ls[i]
            for (j = 1; j <= na; ++j) {
                key = ls[i] " " as[j]
                if (!n[key]) { printf " - |"; continue }
                printf " %.0f / %.0f", median(key), longest(key)
                if (draws[key]) printf " d%d", draws[key]
                if (open[key]) printf " u%d", open[key]
                printf " |"
                all_open += open[key]; all_draws += draws[key]; all += n[key]
            }
            printf "\n"
        }
        printf "\n%d matches, %d draws, %d not over within the bound\n", all, all_draws, all_open
        exit all_open > 0
    }' || failed=1
exit "$failed"
