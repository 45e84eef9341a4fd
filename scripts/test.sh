#!/usr/bin/env bash
# Installs what is missing, builds Tarsimo twice (plain, and with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)
status=0
for kind in release asan; do
  echo "=== $kind build"
  "$top/scripts/build.sh" "$kind"
  echo "=== $kind tests"
  ctest --test-dir "$top/build/$kind" --output-on-failure -j "$jobs" || status=1
done
exit $status
