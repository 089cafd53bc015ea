#!/usr/bin/env bash
# CPU per packet of QM5275 while plotting: the simulator at the instrument's
# rate (10 packets a second) on a pseudo-terminal, QM5275 driven by
# qm5275-drive ("Start Plotting" pressed, the automatic mode), SECONDS of
# plotting after a warm-up, beside an idle run of the same length (the window
# standing, not plotting). CPU is utime + stime from /proc/<pid>/stat.
#   bench/cpu_per_packet.sh [SECONDS] [RATE]     (default 60 s at 10 packets a second)
# QM_BUILD_DIR chooses the build folder (default build/default), QM_DRIVE another
# qm5275-drive binary (say, of an earlier commit) to compare. Runs under
# Xvfb when it is installed (QM_DISPLAY=offscreen to use Qt's offscreen
# platform instead).
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"
seconds="${1:-60}"
rate="${2:-10}"
build="${QM_BUILD_DIR:-$repo/build/default}"
drive="${QM_DRIVE:-$build/bench/qm5275-drive}" # another build of the driver, to compare
cmake --build "$build" --target qm5275-drive qm5275-sim >/dev/null

work="$(mktemp -d)"
. scripts/sim-lib.sh
cleanup() {
  stop_sim
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

run() { # run DISPLAY-MODE ARGS... : one run of the driver in a fresh home and start folder
  rm -rf "$work/home" && mkdir -p "$work/home/Leak"
  if [ "${QM_DISPLAY:-}" != offscreen ] && command -v xvfb-run >/dev/null; then
    (cd "$work/home" && HOME="$work/home" QM5275_COM1="$device" QT_QPA_PLATFORM=xcb \
      xvfb-run -a -s "-screen 0 1024x768x24" "$drive" "$@")
  else
    (cd "$work/home" && HOME="$work/home" QM5275_COM1="$device" QT_QPA_PLATFORM=offscreen \
      "$drive" "$@")
  fi
}

device=/dev/null # the idle run opens no port
idle="$(run cpu "$seconds" idle)"
# A fresh simulator for the plotting run: one that ran meanwhile would have a burst queued for the port.
start_sim "$build/sim/qm5275-sim" "$work/sim.out" --rate "$rate"
plot="$(run cpu "$seconds" || true)"
stop_sim
field() { echo "$1" | sed -n "s/.*$2 \([0-9.]*\).*/\1/p"; }
events="$(field "$plot" receive_events)"
echo "idle:     $idle"
echo "plotting: $plot"
# utime + stime count whole clock ticks (10 ms); the scheduler's exact run time is given beside them.
for kind in cpu_ms exact_cpu_ms; do
  awk -v k="$kind" -v i="$(field "$idle" " $kind")" -v p="$(field "$plot" " $kind")" -v n="$events" -v s="$seconds" 'BEGIN {
    if (n <= 0) { print "no packets were received"; exit 1 }
    printf "%s: CPU per packet %.3f ms (%.3f ms above idle); idle %.3f ms per second, plotting %.3f ms per second\n",
      (k == "cpu_ms" ? "utime+stime" : "exact run time"), p / n, (p - i) / n, i / s, p / s
  }'
done
# The display latency of the same run (qm5275-drive: from a packet's arrival to the frame that shows it).
echo "$plot" | sed -n 's/.*\(latency_median_ms .*\)/display: \1/p'
