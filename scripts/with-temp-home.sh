#!/usr/bin/env bash
# Runs a command with HOME and XDG_CONFIG_HOME in a fresh temporary folder,
# removed afterwards, so a test never reads or writes the real ~/.config.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/pikfold-test-home-XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config"
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$@"
