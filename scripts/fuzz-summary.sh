#!/usr/bin/env bash
# Prints, per fuzzer of a build folder, what its last run did: the seed, the
# executions, the coverage reached (edges, features, corpus size), the inputs
# it added, its findings and, last, how long it took.
# Usage: fuzz-summary.sh BUILD_DIR
#        fuzz-summary.sh --log LOG_FILE   (one run's log, beside its findings)
set -u

summarise() {
    local log=$1 dir name seed runs coverage added secs findings note
    dir=$(dirname "$log")
    name=$(basename "$dir")
    seed=$(grep -oE '^INFO: Seed: [0-9]+' "$log" | grep -oE '[0-9]+$' | head -1)
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)
    coverage=$(grep -E '^#[0-9]+' "$log" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' | tail -1)
    added=$(grep -oE 'stat::new_units_added: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)
    secs=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$log" | grep -oE 'in [0-9]+' | grep -oE '[0-9]+' | tail -1)
    findings=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    note=''
    grep -q 'address randomisation stays on' "$log" && note=' (address randomisation on: may differ from run to run)'
    printf '%-20s seed %s, %s executions, %s, %s new inputs, %s finding(s); %s s%s\n' \
           "$name" "${seed:-?}" "${runs:-?}" "${coverage:-no coverage line}" "${added:-?}" "$findings" "${secs:-?}" "$note"
}

if [ "${1:-}" = --log ]; then
    summarise "$2"
    exit 0
fi

for log in "$1"/fuzz-artifacts/*/last-run.log; do
    [ -f "$log" ] && summarise "$log"
done
