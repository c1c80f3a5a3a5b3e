#!/usr/bin/env bash
# Instruction counts of key_schema_bench's tasks under callgrind: one profile per task, then a table
# of instructions per operation, A against B.
#   bench/key_schema_callgrind.sh BUILD_DIR DATA_FOLDER ROWS [PART]   (PART: only the tasks whose names hold it)
# DATA_FOLDER holds the databases of an earlier run with --folder (missing tables are filled, slowly under valgrind).
set -euo pipefail
export LC_ALL=C
bench=$(realpath "$1")/bench/key_schema_bench
folder=$(realpath "$2")
rows=$3
part=${4:+=$4}
out=$(mktemp -d)
(cd "$out" && valgrind --tool=callgrind --collect-atstart=no "$bench" --rows="$rows" --folder="$folder" --callgrind$part >tasks.txt 2>valgrind.txt)
for f in "$out"/callgrind.out.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    [[ -n "$name" ]] && echo "$name $(sed -n 's/^summary: //p' "$f")"
done | sort >"$out/counts.txt"
sort "$out/tasks.txt" | join - "$out/counts.txt" | awk '
    { split($1, p, "/"); key = p[1] "/" p[2] "/" p[3]; per[key, p[4]] = $3 / $2; if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
    END {
        printf "%-26s %14s %14s %6s\n", "instructions per operation", "A blob keys", "B typed", "B/A"
        for (i = 1; i <= n; ++i) { k = order[i]; printf "%-26s %14.0f %14.0f %6.2f\n", k, per[k, "A"], per[k, "B"], per[k, "B"] / per[k, "A"] }
    }'
rm -rf "$out"
