#!/usr/bin/env bash
# Instruction counts of storage_bench's tasks under callgrind, ours against raw SQLite: each task's
# timed part once (bench/callgrind_timed.sh), on a table of ROWS records (100,000 unless given), in
# instructions per operation (per record for the walks, per get, per add, per page), which do not
# depend on the machine's load.
# Each side of each task runs in a program of its own, so that none starts after another's writes
# (a page read first after the adds' checkpoint reads its pages again from the file). A page run
# once also makes its view and its walk's buffers: some thousands of instructions more than a page
# of a browse that is open.
#   bench/storage_callgrind.sh BUILD_DIR [ROWS]
set -euo pipefail
export LC_ALL=C
source "$(dirname "${BASH_SOURCE[0]}")/callgrind_timed.sh"
bench=$(realpath "$1")/bench/storage_bench
rows=${2:-100000}
out=$(mktemp -d)
for task in walk walkreads get add page namepage; do
    for side in ours raw; do
        (cd "$out" && timed_callgrind "$out/$task.$side" "$bench" --once --rows="$rows" \
            --benchmark_filter="^$task/$rows/$side/") &
    done
    wait
done
declare -A per=([walk]=$rows [walkreads]=$rows [get]=10000 [add]=10000 [page]=1 [namepage]=1)
printf "%-10s %12s %12s %9s   (instructions per operation, %d records)\n" task ours raw ours/raw "$rows"
for task in walk walkreads get add page namepage; do
    o=$(timed_count "$out/$task.ours")
    r=$(timed_count "$out/$task.raw")
    awk -v t="$task" -v o="$o" -v r="$r" -v n="${per[$task]}" 'BEGIN { printf "%-10s %12.0f %12.0f %9.2f\n", t, o / n, r / n, o / r }'
done
rm -rf "$out"
