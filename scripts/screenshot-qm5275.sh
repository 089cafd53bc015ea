#!/usr/bin/env bash
# Takes the screenshot of QM5275's live chart in docs/: the simulator on a
# pseudo-terminal, QM5275 on a virtual X display (Xvfb), "Start Plotting"
# pressed, a few accelerated tests in the automatic retriggering mode.
#   scripts/screenshot-qm5275.sh [OUT.png]      (default docs/qm5275-live-chart.png)
# QM_BUILD_DIR chooses the build folder (default build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
out="${1:-$repo/docs/qm5275-live-chart.png}"
build="${QM_BUILD_DIR:-$repo/build/default}"
scripts/install-deps.sh
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target qm5275-screenshot qm5275-sim
mkdir -p "$(dirname "$out")"

work="$(mktemp -d)" # home, start and save folders of this run only
sim_out="$work/sim.out"
. scripts/sim-lib.sh
cleanup() {
  stop_sim
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
start_sim "$build/sim/qm5275-sim" "$sim_out" --rate 100 --ready 30 --zero-time 10 --fill 200 --stab 150 --read 250

mkdir -p "$work/Leak"
(cd "$work" && HOME="$work" QM5275_COM1="$device" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/apps/qm5275-screenshot" "$out" 16)
echo "Screenshot: $out ($(ls "$work/Leak" | wc -l) tests saved meanwhile)"
