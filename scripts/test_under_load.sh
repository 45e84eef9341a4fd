#!/usr/bin/env bash
# test_under_load.sh [RUNS] [CPUS]
#   Runs the whole test command RUNS times (default 5) in a row, pinned to the CPUs
#   given (default 0,1), while one busy loop per CPU of the machine keeps every core
#   busy; stops at the first failure. Shows that no test depends on the machine's
#   speed. Prints the time of each run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
cpus=${2:-0,1}
pids=()
stop_load() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop_load EXIT
for ((i = 0; i < $(nproc); i++)); do
  (while :; do :; done) &
  pids+=($!)
done
for ((run = 1; run <= runs; run++)); do
  start=$(date +%s)
  if ! taskset -c "$cpus" "$top/scripts/test.sh"; then
    echo "under load: run $run of $runs failed after $(($(date +%s) - start)) s" >&2
    exit 1
  fi
  echo "under load: run $run of $runs passed in $(($(date +%s) - start)) s"
done
