#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarsimo need,
# only those that are missing. Installing needs root: run as root, or have sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format
  qt6-base-dev qt6-serialport-dev libgl-dev libxcb1-dev libudev-dev
  qt6-l10n-tools  # lupdate and lrelease: the English catalogue and its test
  libgtest-dev libgmock-dev
  qt6-charts-dev  # the plot benchmark's comparison with Qt Charts
  fonts-wqy-zenhei
  unrtf libreoffice-writer-nogui  # reading saved views back in the tests
  libicu-dev
  xvfb openbox libx11-dev
  ser2net  # network serial ports are tested against it
  gdb  # the stacks of a program under test that does not end
  dpkg-dev lintian appstream desktop-file-utils wmctrl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  echo "setup: installing needs root; asking sudo"
  as_root=(sudo)
else
  echo "setup: installing needs root: run this as root or install sudo" >&2
  exit 1
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
