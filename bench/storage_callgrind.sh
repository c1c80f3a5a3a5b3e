#!/usr/bin/env bash
# Instruction counts of storage_bench's tasks under callgrind, ours against raw SQLite: each task's
# timed part once, on a table of ROWS records (100,000 unless given), in instructions per operation
# (per record for the walk, per get, per add, per page), which do not depend on the machine's load.
#   bench/storage_callgrind.sh BUILD_DIR [ROWS]
set -euo pipefail
export LC_ALL=C
bench=$(realpath "$1")/bench/storage_bench
rows=${2:-100000}
out=$(mktemp -d)
toggles=()
for f in walkOurs walkRaw getOurs getRaw addedOurs addedRaw pageOurs pageRaw namePageOurs namePageRaw; do
    toggles+=("--toggle-collect=*::$f(*")
done
(cd "$out" && valgrind --tool=callgrind --collect-atstart=no "${toggles[@]}" --callgrind-out-file="$out/cg.out" \
    "$bench" --once --rows="$rows" >tasks.txt 2>valgrind.txt)
# The inclusive count of each task's function, "ours" and "raw", divided by its operations.
callgrind_annotate --inclusive=yes --threshold=100 "$out/cg.out" |
    grep -v '=>' | sed -nE 's/^ *([0-9,]+) .*::(walk|get|added|page|namePage)(Ours|Raw)\(.*/\2 \3 \1/p' | tr -d , |
    awk -v rows="$rows" '
        !(($1, $2) in count) { count[$1, $2] = $3 }
        END {
            per["walk"] = rows; per["get"] = 10000; per["added"] = 10000; per["page"] = 1; per["namePage"] = 1
            printf "%-10s %12s %12s %9s   (instructions per operation, %d records)\n", "task", "ours", "raw", "ours/raw", rows
            split("walk get added page namePage", order, " ")
            for (i = 1; i <= 5; ++i) {
                t = order[i]; o = count[t, "Ours"] / per[t]; r = count[t, "Raw"] / per[t]
                printf "%-10s %12.0f %12.0f %9.2f\n", t == "added" ? "add" : t, o, r, r ? o / r : 0
            }
        }'
rm -rf "$out"
