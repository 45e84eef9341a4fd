#!/usr/bin/env bash
# screenshot.sh [BUILD_DIR] — renders the main window offscreen into
# docs/screenshot.png. Every port number is mapped to a pseudo-terminal made for the
# picture, so no serial device of the machine is opened. BUILD_DIR defaults to
# build/release.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$top/build/release"}
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target tarsimo_screenshot
mkdir -p "$top/docs"
QT_QPA_PLATFORM=offscreen "$dir/src/app/tarsimo_screenshot" "$top/docs/screenshot.png"
echo "screenshot: wrote $top/docs/screenshot.png"
