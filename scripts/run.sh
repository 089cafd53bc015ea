#!/usr/bin/env bash
# Builds QM5275 and the instrument simulator, starts the simulator on a
# pseudo-terminal, points COM1 at it and opens QM5275. Press "Start Plotting":
# the simulated tests are drawn live and, in the automatic retriggering mode,
# each is saved as a test data file in ~/Leak. Closing QM5275 stops the simulator.
#   scripts/run.sh [simulator options]     for example: scripts/run.sh --rate 20 --zero-select stab
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target qm5275 qm5275-sim

run_dir="$repo/build/default/qm5275-run" # QM5275's start folder: its testconfig.txt lives here
mkdir -p "$run_dir" "$HOME/Leak"
sim_out="$(mktemp)"
. scripts/sim-lib.sh
cleanup() {
  stop_sim
  rm -f "$sim_out"
}
trap cleanup EXIT INT TERM
start_sim "$repo/build/default/sim/qm5275-sim" "$sim_out" "$@"

echo "Simulator on $device (COM1). Test data files are saved in $HOME/Leak."
cd "$run_dir"
QM5275_COM1="$device" "$repo/build/default/apps/qm5275/qm5275"
