#!/usr/bin/env bash
# Memory of QM5275 over a long unattended run: the simulator at a high rate
# with short tests, QM5275 driven by qm5275-drive in the automatic mode; the
# resident set size after a warm-up of WARMUP tests and after TESTS more.
# Goal: no growth beyond 1 MB over 10,000 tests.
#   bench/memory_long_run.sh [TESTS] [RATE] [WARMUP]   (default 2000 tests at 200 packets a second, 100 warm-up)
# QM_BUILD_DIR chooses the build folder (default build/default). Runs under
# Xvfb when it is installed (QM_DISPLAY=offscreen for Qt's offscreen platform).
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
tests="${1:-2000}"
rate="${2:-200}"
warmup="${3:-100}"
build="${QM_BUILD_DIR:-$repo/build/default}"
cmake --build "$build" --target qm5275-drive qm5275-sim >/dev/null

work="$(mktemp -d)"
. scripts/sim-lib.sh
cleanup() {
  stop_sim
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A test of 16 packets: ready 4, zero 3, fill 3, stabilisation 3, read 3.
start_sim "$build/sim/qm5275-sim" "$work/sim.out" --rate "$rate" --ready 4 --zero-time 3 --fill 3 --stab 3 --read 3
mkdir -p "$work/home/Leak"
if [ "${QM_DISPLAY:-}" != offscreen ] && command -v xvfb-run >/dev/null; then
  (cd "$work/home" && HOME="$work/home" QM5275_COM1="$device" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1024x768x24" "$build/bench/qm5275-drive" memory "$tests" "$warmup")
else
  (cd "$work/home" && HOME="$work/home" QM5275_COM1="$device" QT_QPA_PLATFORM=offscreen \
    "$build/bench/qm5275-drive" memory "$tests" "$warmup")
fi
echo "($(ls "$work/home/Leak" | wc -l) test files saved)"
