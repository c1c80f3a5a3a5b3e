# Sourced by the callgrind scripts of bench/: the instructions of exactly a benchmark's timed part,
# that is what Google Benchmark times: from the start of the timed loop to its end, less what the
# loop's body runs between PauseTiming and ResumeTiming. Callgrind zeroes its counts when the
# library's timer starts (State::StartKeepRunning, State::ResumeTiming) and writes a profile when
# it stops (State::PauseTiming, State::FinishKeepRunning): one profile a timed stretch, of every
# thread of the program (a procedure that runs on the robot's thread counts as the benchmark
# thread's own work does), so that no function of the benchmark needs naming. Run the benchmark
# with --once, one side of one task in a program.

# timed_callgrind OUT COMMAND...: COMMAND under callgrind, its timed stretches' profiles OUT.1,
# OUT.2, ...; what it prints in OUT.log.
timed_callgrind() {
    local out=$1 timer=benchmark::State
    shift
    rm -f "$out" "$out".[0-9]* "$out.log"
    valgrind --tool=callgrind \
        "--zero-before=$timer::StartKeepRunning()" "--zero-before=$timer::ResumeTiming()" \
        "--dump-before=$timer::PauseTiming()" "--dump-before=$timer::FinishKeepRunning()" \
        --callgrind-out-file="$out" "$@" >"$out.log" 2>&1
}

# timed_count OUT: the instructions of OUT's timed stretches, summed. The profile written at the
# program's end (OUT itself) holds what came after the last stretch and is left out.
timed_count() {
    local parts=("$1".[0-9]*)
    [[ -e ${parts[0]} ]] || { echo "no timed part ran in $1 (see $1.log)" >&2; return 1; }
    sed -n 's/^summary: //p' "${parts[@]}" | awk '{ n += $1 } END { printf "%.0f", n }'
}
