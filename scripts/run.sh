#!/usr/bin/env bash
# Builds one of the three programs and the instrument simulator, starts the
# simulator on a pseudo-terminal, points the program's serial port at it and
# opens the program. Closing the program stops the simulator.
#   scripts/run.sh [qm5275|kestrel|plover] [simulator options]
# qm5275 (the default): the simulator streams status packets; press "Start
#   Plotting" and the simulated tests are drawn live and, in the automatic
#   retriggering mode, each is saved as a test data file in ~/Leak.
#   For example: scripts/run.sh --rate 20 --zero-select stab
# kestrel, plover: the simulator answers their requests (--protocols):
#   parameter uploads and downloads, mode, parts list, history.
#   For example: scripts/run.sh kestrel --format 7.0
#                scripts/run.sh plover --records 500 --errors 3,7=Z
# qm5275-sim --help lists the options.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"

program=qm5275
case "${1:-}" in
  qm5275 | kestrel | plover)
    program="$1"
    shift
    ;;
esac
sim_options=("$@")
case "$program" in
  qm5275) port_file="" ;;
  kestrel) port_file="ZVPARAMS.DAT" sim_options=(--protocols "$@") ;;
  plover) port_file="HISTPARAMS.DAT" sim_options=(--protocols "$@") ;;
esac

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target "$program" qm5275-sim

binary="$repo/build/default/apps/$program/$program"
run_dir="$repo/build/default/$program-run" # the program's start folder (QM5275's testconfig.txt lives here)
mkdir -p "$run_dir" "$HOME/Leak"
sim_out="$(mktemp)"
. scripts/sim-lib.sh
cleanup() {
  stop_sim
  rm -f "$sim_out"
}
trap cleanup EXIT INT TERM
start_sim "$repo/build/default/sim/qm5275-sim" "$sim_out" "${sim_options[@]}"

# Every port the program may choose (COM1 to COM5, and the one its port file
# names) leads to the simulator.
for n in 1 2 3 4 5; do
  export "QM5275_COM$n=$device"
done
if [ -n "$port_file" ] && [ -f "$(dirname "$binary")/$port_file" ]; then
  n="$(head -n 1 "$(dirname "$binary")/$port_file" | tr -cd '0-9')"
  [ -n "$n" ] && export "QM5275_COM$((10#$n))=$device"
fi

case "$program" in
  qm5275) echo "Simulator on $device (COM1). Test data files are saved in $HOME/Leak." ;;
  *) echo "Simulator on $device (COM1 to COM5), answering requests." ;;
esac
cd "$run_dir"
"$binary"
