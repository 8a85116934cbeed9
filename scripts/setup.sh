#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing pikFOLD needs.
# Installs only what is missing, so it is safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    juce-modules-source            # JUCE 7.0.5 and its X11/ALSA/freetype dev packages
    libgtest-dev googletest        # unit tests
    libbenchmark-dev               # bench/
    xvfb xauth                     # tests that need a window
    libx11-dev libxtst-dev         # the test host grabs the screen and synthesises mouse input
    clang-14 libclang-rt-14-dev    # fuzzers and ThreadSanitizer
    calf-plugins lv2-dev           # the peer plug-ins the benchmark compares against
    sox                            # reads the test host's WAV files in a test
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
