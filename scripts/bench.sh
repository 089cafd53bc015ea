#!/usr/bin/env bash
# Builds the suite and runs every benchmark program of build/default/bench
# (only the programs: the build's helper folders there are passed over).
#   scripts/bench.sh [benchmark options]     for example: scripts/bench.sh --benchmark_min_time=0.1
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for b in build/default/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
