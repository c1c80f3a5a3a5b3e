#!/usr/bin/env bash
# Instruction counts of one task of a benchmark on bench/sized_runs.h under callgrind, ours beside
# its floor: each side once (--once) at each size given, in a program of its own, counted from entry
# to exit of the function its pattern names (callgrind's --toggle-collect; a pattern that also names
# a function called inside, such as a lambda of it, would stop the count there: end it with the
# parameters). A procedure that runs on the robot's thread is named by itself: the count is the
# thread's that enters it. The profiles stay in OUT for callgrind_annotate.
#   bench/run_callgrind.sh BUILD_DIR BENCH TASK OURS_PATTERN RAW_PATTERN OUT ROWS...
#   bench/run_callgrind.sh build/release assignments_bench archived '*::TBLOPPDRAG()' \
#       '*::listRaw(benchmark::State&, rvbench::Size&)' /tmp/cg 1000 100000
set -euo pipefail
export LC_ALL=C
bench=$(realpath "$1")/bench/$2
task=$3 ours=$4 raw=$5 out=$(realpath -m "$6")
shift 6
mkdir -p "$out"
work=$(mktemp -d)
for rows in "$@"; do
    for side in ours raw; do
        f=$([[ $side == ours ]] && echo "$ours" || echo "$raw")
        (cd "$work" && valgrind --tool=callgrind --collect-atstart=no "--toggle-collect=$f" \
            --callgrind-out-file="$out/$task.$rows.$side" "$bench" --once --rows="$rows" \
            --benchmark_filter="^$task/$rows/$side/" >/dev/null 2>&1) &
    done
done
wait
rm -rf "$work"
printf "%-24s %16s %16s %9s   (instructions)\n" "$task" ours raw ours/raw
for rows in "$@"; do
    o=$(sed -n 's/^summary: //p' "$out/$task.$rows.ours")
    r=$(sed -n 's/^summary: //p' "$out/$task.$rows.raw")
    awk -v n="$rows" -v o="$o" -v r="$r" 'BEGIN { printf "%-24s %16.0f %16.0f %9.2f\n", n, o, r, o / r }'
done
