#!/usr/bin/env bash
# build.sh release|asan — configures and builds one of the two builds under build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
case "$kind" in
  release) flags=(-DTARSIMO_SANITIZE=OFF -DTARSIMO_BENCH=ON) ;;
  asan) flags=(-DTARSIMO_SANITIZE=ON -DTARSIMO_BENCH=OFF) ;;
  *) echo "usage: build.sh release|asan" >&2; exit 2 ;;
esac
dir="$top/build/$kind"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
