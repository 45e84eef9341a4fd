#!/usr/bin/env bash
# build.sh release|asan|clang [cmake --build arguments...]
#   Configures and builds one of the builds under build/, warnings as errors:
#   release  GCC, the program, its tests and the benchmarks
#   asan     GCC with AddressSanitizer and UndefinedBehaviorSanitizer, with the tests
#   clang    Clang, everything, to keep the code clean for a second compiler
# Further arguments go to `cmake --build` (e.g. --target tarsimo).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
shift || true
flags=(-DTARSIMO_WERROR=ON)
case "$kind" in
  release) flags+=(-DTARSIMO_SANITIZE=OFF -DTARSIMO_BENCH=ON) ;;
  asan) flags+=(-DTARSIMO_SANITIZE=ON -DTARSIMO_BENCH=OFF) ;;
  clang) flags+=(-DTARSIMO_SANITIZE=OFF -DTARSIMO_BENCH=ON
                 -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: build.sh release|asan|clang [cmake --build arguments...]" >&2; exit 2 ;;
esac
dir="$top/build/$kind"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "$@"
