#!/usr/bin/env bash
# Runs one libFuzzer target, single-process: replays the committed corpus
# (seeds and regression cases), then explores from it. New inputs go to a
# scratch folder, never into the committed corpus. Fails on any finding and
# keeps it in the artifacts folder, beside the run's log. Prints one summary
# line (scripts/fuzz-summary.sh).
#
# Usage: run-fuzzer.sh FUZZER CORPUS_DIR ARTIFACT_DIR runs=N seed=S
#        run-fuzzer.sh FUZZER CORPUS_DIR ARTIFACT_DIR seconds=T [seed=S]
#
# runs=N seed=S (the CTest tests): N executions from seed S, so that one build
# of one commit always gives the same result, however fast or busy the
# machine. What libFuzzer would otherwise take from the clock or the file
# system is fixed: no time limit, no rereading of the corpus folder, no timed
# purge of the allocator, and the corpus files are handed over in the order of
# their names (a folder is read in the file system's own order). The leak
# check after each input is off: it runs an input again whenever more blocks
# were allocated than freed during it (a background thread's allocations
# count too), and each such run takes one of the N, so which inputs were
# tried depended on timing; leaks are still reported when the process ends.
# Comparison hints are off: they would feed the mutations with values the code compares
# as it runs, among them clock readings (the framework's string pool) and
# addresses. Address randomisation is off where the system lets a process
# turn it off (some containers do not; the summary then says so): a few of
# the framework's paths depend on where large blocks and the stack lie. The
# fuzzers themselves are linked at fixed addresses (tests/fuzz/CMakeLists.txt).
# The time limit of one input is there to catch a hang: far above
# any input's real time (well under a second), so a slow machine cannot reach
# it. The memory limits count megabytes, which do not depend on speed, and lie
# far above what a run uses.
#
# seconds=T (discovery by hand, scripts/fuzz-discover.sh): T seconds from a
# random seed unless one is given, with comparison hints; the seed is in the
# summary, so a run can be repeated.
set -u
fuzzer=$1 corpus=$2 artifacts=$3
shift 3
runs='' seconds='' seed=0

for option in "$@"; do
    case $option in
        runs=*) runs=${option#runs=} ;;
        seconds=*) seconds=${option#seconds=} ;;
        seed=*) seed=${option#seed=} ;;
        *) echo "run-fuzzer.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

if [ -n "$runs" ] && [ -n "$seconds" ] || [ -z "$runs$seconds" ]; then
    echo "run-fuzzer.sh: give runs=N or seconds=T" >&2
    exit 2
fi

if [ "$seed" = 0 ]; then
    seed=$(( (RANDOM << 15 | RANDOM) + 1 ))
fi

if [ -n "$runs" ]; then
    mode=(-runs="$runs" -use_cmp=0 -detect_leaks=0)
else
    mode=(-max_total_time="$seconds")
fi

name=$(basename "$fuzzer")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/$name-XXXXXX")
trap 'rm -rf "$scratch" "$scratch.seeds"' EXIT
mkdir -p "$artifacts"
log="$artifacts/last-run.log"

find "$corpus" -maxdepth 1 -type f -size +0 -print0 | LC_ALL=C sort -z | tr '\0' ',' >"$scratch.seeds"

if setarch -R true 2>/dev/null; then
    fixed=(setarch -R)
    : >"$log"
else
    fixed=()
    echo "run-fuzzer.sh: address randomisation stays on" >"$log"
fi

"${fixed[@]}" "$fuzzer" "$scratch" -seed_inputs=@"$scratch.seeds" -seed="$seed" "${mode[@]}" \
          -reload=0 -purge_allocator_interval=-1 -timeout=600 \
          -rss_limit_mb=4096 -malloc_limit_mb=4096 \
          -artifact_prefix="$artifacts/" -print_final_stats=1 >>"$log" 2>&1
status=$?

"$(dirname "$0")/fuzz-summary.sh" --log "$log"

if [ $status -ne 0 ]; then
    tail -60 "$log"
    exit 1
fi
