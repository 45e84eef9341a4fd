#!/usr/bin/env bash
# fuzz.sh [SECONDS] [TARGET...] — runs each fuzz target (all by default) under
# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer for SECONDS
# (default 60), growing its corpus in build/fuzz/corpus/TARGET from the committed one
# in fuzz/corpus/TARGET. New inputs worth keeping can be copied into fuzz/corpus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
"$top/scripts/setup.sh"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is needed (Debian packages clang and libclang-rt-dev)" >&2
  exit 1
fi
dir="$top/build/fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARSIMO_FUZZ=ON -DTARSIMO_SANITIZE=ON -DTARSIMO_WERROR=OFF -DTARSIMO_TESTS=OFF \
  -DTARSIMO_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(ls "$top/fuzz/corpus")
fi
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp"
export QT_QPA_PLATFORM=offscreen
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  mkdir -p "$corpus"
  echo "=== fuzz_$t for ${seconds}s"
  mkdir -p "$dir/artifacts/$t"
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$t/" "$corpus" \
    "$top/fuzz/corpus/$t" 2>&1 | grep -E 'stat::|cov:|ERROR|SUMMARY|Done' | tail -n 12
done
