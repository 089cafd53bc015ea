#!/usr/bin/env bash
# Builds the suite, starts the instrument simulator on a pseudo-terminal and
# shows what it sends. (The programs join this script as they are built.)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target qm5275-sim
exec build/default/sim/qm5275-sim --echo "$@"
