#!/usr/bin/env bash
# Prints, per fuzzer of a build folder, the executions and findings of its last run.
# Usage: fuzz-summary.sh BUILD_DIR
set -u
for log in "$1"/fuzz-artifacts/*/last-run.log; do
    [ -f "$log" ] || continue
    dir=$(dirname "$log")
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)
    secs=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$log" | grep -oE 'in [0-9]+' | grep -oE '[0-9]+' | tail -1)
    findings=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-28s %12s executions in %4s s, %s finding(s)\n' "$(basename "$dir")" "${runs:-?}" "${secs:-?}" "$findings"
done
