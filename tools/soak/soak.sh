#!/usr/bin/env bash
# Soak: plays headless AI-versus-AI matches over all five arenas, one seed after another, with a
# torvane-sim built under AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset). A match
# fails when it crashes, trips a sanitizer, leaks, fills a slot map, turns a value into NaN or does
# not end within its bound; every match is played, each failure is shown with its output, and the
# exit status is 1 when any failed. Prints one line per match and a summary.
#
#   soak.sh <torvane-sim> <matches> [first seed] [max seconds of match time] [level]
#
# Runs from the simulator's own folder (the run directory: content paths resolve against it).
# Match k (from 0) plays arena k mod 5 with seed <first seed> + k div 5. The level defaults to 2:
# at level 1 the last two knights can circle each other for ever, so AI-only matches there need
# not end. The bound defaults to 900 s of match time: at level 2 a few
# garden matches last past 600 s (seeds 9 and 17 end at 634 s and 864 s).
set -euo pipefail
sim=$(realpath "$1")
matches=$2
first_seed=${3:-1}
bound=${4:-900}
level=${5:-2}
cd "$(dirname "$sim")"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

total_seconds=0
total_frames=0
failed=0
unended=0
longest=0
started=$(date +%s)
for ((k = 0; k < matches; k++)); do
    arena=$((k % 5))
    seed=$((first_seed + k / 5))
    status=0
    "$sim" --arena "$arena" --seed "$seed" --matches 1 --max-seconds "$bound" --level "$level" >"$log" 2>&1 || status=$?
    line=$(grep -m1 '^arena ' "$log" || true)
    echo "match $k: ${line:-no result}"
    if [ "$status" -ne 0 ] || ! grep -q ' OK$' "$log" || grep -qiE 'slot ?map|sanitizer|runtime error|leak' "$log"; then
        echo "FAIL: match $k (arena $arena, seed $seed, level $level) exit status $status" >&2
        cat "$log" >&2
        failed=$((failed + 1))
        grep -q 'not ended' "$log" && unended=$((unended + 1))
    fi
    [ -n "$line" ] || continue
    seconds=$(sed -E 's/.* seconds ([0-9.]+) .*/\1/' <<<"$line")
    frames=$(sed -E 's/.* frames ([0-9]+).*/\1/' <<<"$line")
    total_seconds=$(awk -v a="$total_seconds" -v b="$seconds" 'BEGIN { print a + b }')
    total_frames=$((total_frames + frames))
    longest=$(awk -v a="$longest" -v b="$seconds" 'BEGIN { print (b > a) ? b : a }')
done
verdict=OK
[ "$failed" -eq 0 ] || verdict=FAILED
echo "soak: $matches matches, $failed failed ($unended of them not ended within $bound s), level $level;" \
     "match time $total_seconds s (longest $longest s), $total_frames frames, wall $(( $(date +%s) - started )) s: $verdict"
[ "$failed" -eq 0 ]
