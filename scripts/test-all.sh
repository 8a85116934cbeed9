#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs every test:
#   1. Release build: the VST3 module, the test host, unit tests, tools; all tests
#   2. AddressSanitizer + UndefinedBehaviorSanitizer build of the unit tests
# Build folders: build/ and build-asan/. Exits non-zero on any failure.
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

step "Sanitizer build (address, undefined)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPIKFOLD_SANITIZE=address,undefined -DPIKFOLD_BUILD_HOST=OFF -DPIKFOLD_BUILD_TOOLS=OFF >/dev/null
cmake --build "$root/build-asan" --parallel "$jobs"

step "Sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --parallel "$jobs" --output-on-failure --timeout 900

step "All tests passed"
