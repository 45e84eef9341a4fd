#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds Tarsimo with Clang (warnings
# as errors, no tests run) and twice with GCC (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer), and runs every test in both GCC builds; after the
# plain build's tests it makes the Debian package from that build and tests it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
jobs=$(nproc)
status=0
echo "=== format"
"$top/scripts/check_format.sh" || status=1
echo "=== clang build"
"$top/scripts/build.sh" clang || status=1
for kind in release asan; do
  echo "=== $kind build"
  "$top/scripts/build.sh" "$kind"
  echo "=== $kind tests"
  ctest --test-dir "$top/build/$kind" --output-on-failure -j "$jobs" || status=1
  if [ "$kind" = release ]; then
    echo "=== package"
    "$top/scripts/test_package.sh" || status=1
  fi
done
exit $status
