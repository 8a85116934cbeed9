#!/bin/sh
# Runs a command under its own Xvfb display.
#
# xvfb-run -a takes the first free display number, and several test processes
# (or several builds on one machine) starting at once can pick the same one;
# the loser's Xvfb fails to start. Start the search at a random display and
# try again when Xvfb itself did not come up.

log="$(mktemp)"
trap 'rm -f "$log"' EXIT

attempt=0
while :; do
    attempt=$((attempt + 1))
    display=$(( ($(od -An -N2 -tu2 /dev/urandom) % 4000) + 100 ))
    xvfb-run -a -n "$display" -s "-screen 0 1920x1200x24 -nolisten tcp" "$@" 2>"$log"
    rc=$?
    if [ "$rc" -ne 0 ] && [ "$attempt" -lt 8 ] && grep -q "Xvfb failed to start" "$log"; then
        sleep 0.2
        continue
    fi
    cat "$log" >&2
    exit "$rc"
done
