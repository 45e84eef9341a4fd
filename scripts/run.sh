#!/usr/bin/env bash
# Quick start: installs what is missing, builds Tarsimo and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" release --target tarsimo
exec "$top/build/release/src/app/tarsimo" "$@"
