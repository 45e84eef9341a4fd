#!/usr/bin/env bash
# package.sh — makes the Debian package of Tarsimo in the release build: builds the
# program only, packs it with its data (cpack, cmake/TarsimoPackage.cmake) and prints
# the path of the .deb. Install it with `sudo apt install ./tarsimo_<version>_amd64.deb`.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" release --target tarsimo >/dev/null
dir="$top/build/release"
out="$dir/package"
rm -rf "$out/_CPack_Packages"
log="$out/cpack.log"
mkdir -p "$out"
if ! (cd "$dir" && cpack -G DEB -B "$out" >"$log" 2>&1); then
  cat "$log" >&2
  echo "package: cpack failed" >&2
  exit 1
fi
deb=$(ls -t "$out"/tarsimo_*_amd64.deb | head -n 1)
echo "$deb"
