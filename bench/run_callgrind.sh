#!/usr/bin/env bash
# Instruction counts of one task of a benchmark on bench/sized_runs.h under callgrind, ours beside
# its floor: each side once (--once) at each size given, in a program of its own, counting exactly
# the timed part (bench/callgrind_timed.sh: no function of the benchmark is named), then the growth
# of the instructions from the first size to the last. The profiles stay in OUT for
# callgrind_annotate: OUT/TASK.ROWS.SIDE.N, the untimed and timed stretches in turn (timed_parts
# names the timed ones), and what the run printed in OUT/TASK.ROWS.SIDE.log.
#   bench/run_callgrind.sh BUILD_DIR BENCH TASK OUT ROWS...
#   bench/run_callgrind.sh build/release assignments_bench archived /tmp/cg 10000 100000
set -euo pipefail
export LC_ALL=C
source "$(dirname "${BASH_SOURCE[0]}")/callgrind_timed.sh"
bench=$(realpath "$1")/bench/$2
task=$3 out=$(realpath -m "$4")
shift 4
(($# > 0)) || { echo "usage: $0 BUILD_DIR BENCH TASK OUT ROWS..." >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for rows in "$@"; do
    for side in ours raw; do
        (cd "$work" && timed_callgrind "$out/$task.$rows.$side" "$bench" --once --rows="$rows" \
            --benchmark_filter="^$task/$rows/$side/") &
    done
done
wait
printf "%-24s %16s %16s %9s   (instructions of the timed part)\n" "$task" ours raw ours/raw
first= last=
for rows in "$@"; do
    o=$(timed_count "$out/$task.$rows.ours")
    r=$(timed_count "$out/$task.$rows.raw")
    awk -v n="$rows" -v o="$o" -v r="$r" 'BEGIN { printf "%-24s %16.0f %16.0f %9.2f\n", n, o, r, o / r }'
    [[ -n $first ]] || first="$rows $o $r"
    last="$rows $o $r"
done
read -r n0 o0 r0 <<<"$first"
read -r n1 o1 r1 <<<"$last"
if ((n1 != n0)); then
    awk -v n0="$n0" -v n1="$n1" -v o0="$o0" -v o1="$o1" -v r0="$r0" -v r1="$r1" 'BEGIN {
        printf "%-24s %16.2f %16.2f   (x%g the records; ours %.2f times as fast as they)\n",
            "growth " n0 " to " n1, o1 / o0, r1 / r0, n1 / n0, (o1 / o0) / (n1 / n0) }'
fi
