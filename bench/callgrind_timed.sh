# Sourced by the callgrind scripts of bench/: the instructions of exactly a benchmark's timed part,
# that is what Google Benchmark times: from the start of the timed loop to its end, less what the
# loop's body runs between PauseTiming and ResumeTiming. Callgrind writes a profile whenever the
# library's timer starts (State::StartKeepRunning, State::ResumeTiming), which holds the untimed
# stretch before it and is left out, and whenever it stops (State::PauseTiming,
# State::FinishKeepRunning), which holds a timed stretch: each profile of every thread of the program
# (a procedure that runs on the robot's thread counts as the benchmark thread's own work does), so
# that no function of the benchmark needs naming. A profile written clears the counts of every
# thread, also of one that has ended, which a mere zeroing leaves (a set-up on a robot thread that
# ended before the timed loop, such as a report's basis, would else count as timed). Run the
# benchmark with --once, one side of one task in a program.

# timed_callgrind OUT COMMAND...: COMMAND under callgrind, its profiles OUT.1, OUT.2, ... (timed
# and untimed stretches in turn, each naming its trigger); what it prints in OUT.log.
timed_callgrind() {
    local out=$1 timer=benchmark::State
    shift
    rm -f "$out" "$out".[0-9]* "$out.log"
    valgrind --tool=callgrind \
        "--dump-before=$timer::StartKeepRunning()" "--dump-before=$timer::ResumeTiming()" \
        "--dump-before=$timer::PauseTiming()" "--dump-before=$timer::FinishKeepRunning()" \
        --callgrind-out-file="$out" "$@" >"$out.log" 2>&1
}

# timed_parts OUT: the profiles of OUT's timed stretches (those written as the timer stopped).
timed_parts() {
    local parts=("$1".[0-9]*)
    [[ -e ${parts[0]} ]] || return 0
    grep -l -E '^desc: Trigger: --dump-before=benchmark::State::(PauseTiming|FinishKeepRunning)\(\)' "${parts[@]}" || true
}

# timed_count OUT: the instructions of OUT's timed stretches, summed. The profiles of the untimed
# stretches and the one written at the program's end (OUT itself) are left out.
timed_count() {
    local parts
    mapfile -t parts < <(timed_parts "$1")
    ((${#parts[@]} > 0)) || { echo "no timed part ran in $1 (see $1.log)" >&2; return 1; }
    sed -n 's/^summary: //p' "${parts[@]}" | awk '{ n += $1 } END { printf "%.0f", n }'
}
