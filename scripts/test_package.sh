#!/usr/bin/env bash
# test_package.sh — tests the Debian package: makes it (package.sh, in the release
# build), runs lintian on it (an error fails), checks its files, unpacks it into a
# temporary root (dpkg -x) and runs the unpacked program twice as an unprivileged
# user, its Com1 mapped to a pseudo-terminal made for the test (never a device of the
# machine):
#   - the installed program, in a folder the user may not write: it starts, and at
#     close writes its settings into the user's own ~/.config/tarsimo/tarsimo.INI,
#     reading the Ports section from there;
#   - a copy in a folder of its own whose settings file lies beside it: that file is
#     the one written, and the user's own stays as it was.
# The program is closed as a user closes it, through the window manager: each run
# goes on a short-lived Xvfb with openbox, and wmctrl asks for the close
# (_NET_CLOSE_WINDOW), which reaches the window as its close button does. The
# offscreen platform has no way to close a window from outside, and a signal that
# closes the window would be a behaviour of the program added only for this test.
# Without the tools (scripts/setup.sh installs them) the test is skipped.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

missing=()
for tool in dpkg-deb dpkg-shlibdeps lintian Xvfb openbox wmctrl setpriv script; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "test_package: skipped, missing ${missing[*]} (scripts/setup.sh installs them)"
  exit 0
fi

fail() {
  echo "test_package: FAILED: $*" >&2
  exit 1
}

# Waits up to 60 s for the command to succeed.
wait_for() {
  local i
  for ((i = 0; i < 600; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

deb=$("$top/scripts/package.sh")
echo "test_package: $deb"

echo "test_package: lintian"
lintian_status=0
lintian_out=$(lintian --fail-on error "$deb" 2>&1) || lintian_status=$?
grep -v '^running with root privileges' <<<"$lintian_out" || true
[ $lintian_status -eq 0 ] || fail "lintian reports errors"

expected="./usr/bin/tarsimo
./usr/share/applications/tarsimo.desktop
./usr/share/doc/tarsimo/changelog.Debian.gz
./usr/share/doc/tarsimo/copyright
./usr/share/icons/hicolor/128x128/apps/tarsimo.png
./usr/share/icons/hicolor/256x256/apps/tarsimo.png
./usr/share/icons/hicolor/32x32/apps/tarsimo.png
./usr/share/icons/hicolor/48x48/apps/tarsimo.png
./usr/share/icons/hicolor/scalable/apps/tarsimo.svg
./usr/share/man/man1/tarsimo.1.gz
./usr/share/metainfo/org.tarsimo.tarsimo.metainfo.xml"
files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)
[ "$files" = "$expected" ] || fail "the package holds other files than the program and its data:
$files"
depends=$(dpkg-deb --field "$deb" Depends)
for dependency in fonts-wqy-zenhei libqt6serialport6 libqt6widgets6; do
  [[ "$depends" == *"$dependency"* ]] || fail "no dependency on $dependency: $depends"
done

tmp=$(mktemp -d)
chmod 755 "$tmp"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

root="$tmp/root"
dpkg -x "$deb" "$root"
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.tarsimo.tarsimo.metainfo.xml" \
    >/dev/null || fail "appstreamcli rejects the metainfo"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$root/usr/share/applications/tarsimo.desktop" ||
    fail "desktop-file-validate rejects the desktop entry"
fi

# The user the program runs as: nobody when the script runs as root; otherwise the
# user themselves, with the unpacked program's folder closed to them.
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  owner=nobody:nogroup
else
  as_user=()
  owner=$(id -un):$(id -gn)
  chmod a-w "$root/usr/bin"
fi
home="$tmp/home"
copy="$tmp/copy"
mkdir -p "$home/.config/tarsimo" "$copy"
cp "$root/usr/bin/tarsimo" "$copy/tarsimo"

# A pseudo-terminal for Com1: the terminal of a sleep that script(1) runs.
script -q -c "tty > '$tmp/pty'; exec sleep 600" /dev/null </dev/null >/dev/null 2>&1 &
pids+=($!)
wait_for test -s "$tmp/pty" || fail "no pseudo-terminal"
pty=$(cat "$tmp/pty")
[[ "$pty" == /dev/pts/* ]] || fail "script(1) gave no pseudo-terminal: $pty"
chown "$owner" "$pty"
ports=$'[Ports]\r\nCom1='"$pty"$'\r\n'
user_file="$home/.config/tarsimo/tarsimo.INI"
printf '%s' "$ports" >"$user_file"
printf '%s' "$ports" >"$copy/tarsimo.INI"
chown -R "$owner" "$home" "$copy"

Xvfb -displayfd 3 -nolisten tcp -ac -screen 0 1280x1024x24 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
wait_for test -s "$tmp/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$tmp/display")"
HOME="$tmp" openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for wmctrl -m || fail "openbox did not start"

# Runs a program as the user until its window shows, closes the window and checks
# that the program ended by itself with exit code 0.
run_and_close() {
  local program=$1
  "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
    QT_QPA_PLATFORM=xcb LANG=C.UTF-8 "$program" >"$tmp/out" 2>&1 &
  local pid=$!
  pids+=("$pid")
  if ! wait_for sh -c 'wmctrl -l | grep -q " Tarsimo$"'; then
    cat "$tmp/out" >&2
    fail "$program showed no window"
  fi
  wmctrl -F -c Tarsimo
  wait_for sh -c "! kill -0 $pid" || fail "$program did not end after the close"
  wait "$pid" || {
    cat "$tmp/out" >&2
    fail "$program ended with an error"
  }
}

written() {
  grep -q '^\[Form\]' "$1" && grep -q '^\[parameter\]' "$1" && grep -q '^Width=' "$1" &&
    grep -q "^Com1=$pty" "$1"
}

echo "test_package: the installed program writes the user's own settings file"
run_and_close "$root/usr/bin/tarsimo"
written "$user_file" || fail "the user's settings file was not written: $(cat -A "$user_file")"
[ ! -e "$root/usr/bin/tarsimo.INI" ] || fail "a settings file appeared beside the installed program"
user_before=$(cat "$user_file")

echo "test_package: a copy in a folder of its own keeps the file beside it"
run_and_close "$copy/tarsimo"
written "$copy/tarsimo.INI" || fail "the copy's settings file was not written"
[ "$(cat "$user_file")" = "$user_before" ] || fail "the copy wrote the user's settings file"

echo "test_package: passed"
