#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds pikFOLD, installs pikFOLD.vst3 into
# ~/.vst3 and runs it in the test host on a demo signal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"

bundle="$root/build/modules/pikFOLD_artefacts/Release/VST3/pikFOLD.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/pikFOLD.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/pikFOLD.vst3"

"$root/build/tests/host/pikfold-host" --plugin "$HOME/.vst3/pikFOLD.vst3" info
"$root/build/tests/host/pikfold-host" --plugin "$HOME/.vst3/pikFOLD.vst3" demo
