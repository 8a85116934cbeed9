#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test:
#   1. Release build: the VST3 module, the test host, unit tests, tools; all tests
#   1b. the DSP unit tests again with the sound's side-by-side code run lane by
#      lane (PIKFOLD_SCALAR_LANES, as on processors without SSE2)
#   2. clang AddressSanitizer + UndefinedBehaviorSanitizer build: the unit tests
#      and the libFuzzer targets (each replays its corpus, then runs a fixed
#      number of inputs from a fixed seed: the same result on every run)
#   3. clang ThreadSanitizer build of the concurrency stress test, run for
#      PIKFOLD_STRESS_SECONDS (default 60)
# Build folders: build/, build-scalar/, build-asan/ and build-tsan/. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
start=$(date +%s)

step() { echo; echo "=== $* ($(( $(date +%s) - start )) s)"; }

step "Setup"
"$root/scripts/setup.sh"

step "Release build"
"$root/scripts/build.sh" "$root/build"

step "Release tests"
ctest --test-dir "$root/build" --parallel "$jobs" --output-on-failure --timeout 600

step "Scalar lanes build (the DSP unit tests only)"
cmake -S "$root" -B "$root/build-scalar" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIKFOLD_SCALAR_LANES=ON \
      -DPIKFOLD_BUILD_PLUGIN=OFF -DPIKFOLD_BUILD_HOST=OFF -DPIKFOLD_BUILD_TOOLS=OFF >/dev/null
cmake --build "$root/build-scalar" --parallel "$jobs" --target pikfold_unit_tests

step "DSP tests with scalar lanes"
dsp_suites="BlockProcessing|CoefficientSets|StereoBiquad|LinearSmoother|PhaseDelayLine|DryWetMix|MappingCurves|FastMath"
dsp_suites+="|GainSeries|DecibelSeries|PowerSeries|GritRun|DriftShape|DriftTables|PlaybackPreparation|SectionOffGlide"
dsp_suites+="|SoundStability|SoundRealtime"
ctest --test-dir "$root/build-scalar" --parallel "$jobs" --output-on-failure --timeout 600 -R "^($dsp_suites)\\."

step "Sanitizer build (clang, address + undefined, fuzzers)"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPIKFOLD_SANITIZE=address,undefined -DPIKFOLD_BUILD_FUZZERS=ON \
      -DPIKFOLD_BUILD_PLUGIN=OFF -DPIKFOLD_BUILD_HOST=OFF -DPIKFOLD_BUILD_TOOLS=OFF >/dev/null
cmake --build "$root/build-asan" --parallel "$jobs"

step "Sanitizer tests and fuzzers"
rm -rf "$root/build-asan/fuzz-artifacts"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --parallel "$jobs" --output-on-failure --timeout 900
"$root/scripts/fuzz-summary.sh" "$root/build-asan"

step "ThreadSanitizer build (clang)"
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPIKFOLD_SANITIZE=thread -DPIKFOLD_BUILD_PLUGIN=OFF -DPIKFOLD_BUILD_HOST=OFF -DPIKFOLD_BUILD_TOOLS=OFF >/dev/null
cmake --build "$root/build-tsan" --parallel "$jobs" --target pikfold_stress_tests

step "Concurrency stress test under ThreadSanitizer"
PIKFOLD_STRESS_SECONDS="${PIKFOLD_STRESS_SECONDS:-60}" TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$root/build-tsan" -L stress --output-on-failure --timeout 900

step "All tests passed"
