# Sourced by the scripts that run a program against the simulator.
# start_sim SIM_BINARY OUT_FILE [options...]: starts qm5275-sim in the
# background, sets sim_pid and, once it has printed it, device (the pty to use).
# stop_sim ends it.
start_sim() {
  local binary="$1" out="$2"
  shift 2
  "$binary" "$@" >"$out" &
  sim_pid=$!
  device=""
  for _ in $(seq 1 100); do
    device="$(head -n 1 "$out" 2>/dev/null || true)"
    [ -n "$device" ] && return 0
    kill -0 "$sim_pid" 2>/dev/null || { echo "qm5275-sim did not start" >&2; return 1; }
    sleep 0.1
  done
  echo "qm5275-sim printed no device" >&2
  return 1
}

stop_sim() {
  [ -n "${sim_pid:-}" ] || return 0
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
}
