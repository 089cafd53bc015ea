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
"$repo/build/default/sim/qm5275-sim" "$@" >"$sim_out" &
sim_pid=$!
cleanup() {
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  rm -f "$sim_out"
}
trap cleanup EXIT INT TERM

device=""
for _ in $(seq 1 100); do
  device="$(head -n 1 "$sim_out" 2>/dev/null || true)"
  [ -n "$device" ] && break
  kill -0 "$sim_pid" 2>/dev/null || { echo "qm5275-sim did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$device" ] || { echo "qm5275-sim printed no device" >&2; exit 1; }

echo "Simulator on $device (COM1). Test data files are saved in $HOME/Leak."
cd "$run_dir"
QM5275_COM1="$device" "$repo/build/default/apps/qm5275/qm5275"
