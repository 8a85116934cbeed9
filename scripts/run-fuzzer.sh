#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time: replays the committed corpus
# (seeds and regression cases), then explores from it. New inputs go to a
# scratch folder, never into the committed corpus. Fails on any finding and
# keeps it in the artifacts folder. Prints one summary line for the README.
# Usage: run-fuzzer.sh FUZZER CORPUS_DIR SECONDS ARTIFACT_DIR
set -u
fuzzer=$1 corpus=$2 seconds=$3 artifacts=$4
name=$(basename "$fuzzer")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/$name-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"
log="$artifacts/last-run.log"

"$fuzzer" "$scratch" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
          -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1
status=$?

runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)
findings=$(find "$artifacts" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
echo "fuzz $name: ${runs:-0} executions in ${seconds} s, exit $status, findings $findings"

if [ $status -ne 0 ]; then
    tail -60 "$log"
    exit 1
fi
