#!/usr/bin/env bash
# soak.sh [MIB] — the long soak: the real window (offscreen) against a
# pseudo-terminal device for MIB MiB of device traffic (default 4096, that is
# 4 GiB), with the receive choices toggled and sends interleaved; every byte is
# checked and the memory bound held. The test command runs the same program with
# 256 MiB (ctest label "soak"). Builds the release build first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mib=${1:-4096}
"$top/scripts/setup.sh"
"$top/scripts/build.sh" release >/dev/null
QT_QPA_PLATFORM=offscreen exec "$top/build/release/tests/soak/soak_tests" --soak-mib "$mib"
