#!/usr/bin/env bash
# Looks for new findings, outside CI: runs the fuzzers of a sanitizer build
# side by side, each single-process for SECONDS from a random seed, then prints
# what each did. A time limit and a random seed make every run different,
# which is why the CTest tests run a fixed count from a fixed seed instead.
# A finding is kept in BUILD_DIR/fuzz-discovery/<name>/ beside the run's log;
# once it is fixed, its input goes into tests/fuzz/corpus/<name>/ as a
# regression case (named regression-<what it was>).
# Usage: fuzz-discover.sh [SECONDS [BUILD_DIR [NAME...]]]
#        (defaults: 600 s, build-asan, every fuzzer)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
build=${2:-$root/build-asan}
shift $(( $# < 2 ? $# : 2 ))
names=("$@")

if [ ${#names[@]} -eq 0 ]; then
    for fuzzer in "$build"/tests/fuzz/fuzz_*; do
        name=${fuzzer##*/fuzz_}
        [ -x "$fuzzer" ] && [ "$name" != seed_writer ] && names+=("$name")
    done
fi

if [ ${#names[@]} -eq 0 ]; then
    echo "fuzz-discover.sh: no fuzzers in $build/tests/fuzz (configure with -DPIKFOLD_BUILD_FUZZERS=ON)" >&2
    exit 2
fi

status=0
pids=()

for name in "${names[@]}"; do
    rm -rf "$build/fuzz-discovery/$name"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$root/scripts/run-fuzzer.sh" "$build/tests/fuzz/fuzz_$name" "$root/tests/fuzz/corpus/$name" \
                                      "$build/fuzz-discovery/$name" seconds="$seconds" >/dev/null &
    pids+=($!)
done

for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done

for name in "${names[@]}"; do
    "$root/scripts/fuzz-summary.sh" --log "$build/fuzz-discovery/$name/last-run.log"
done

exit $status
