#!/bin/sh
# Builds the Debian package from the build in build/ (configured and built
# first if need be) and checks it as a distribution would: dpkg-deb --info,
# lintian (no errors), desktop-file-validate and appstreamcli on what it
# installs. Then unpacks it into a scratch root and starts the unpacked
# yulebox on an Xvfb of its own, with a session bus of its own, where the
# desktop's player controls must name the tune and show the installed icon;
# it must then close with status 0. Prints the package's path last.
set -eu
cd "$(dirname "$0")/.."

[ -f build/CMakeCache.txt ] || cmake --preset release
cmake --build build -j2 --target yulebox
rm -f build/yulebox_*.deb
(cd build && cpack -G DEB >/dev/null)
deb="$(ls "$PWD"/build/yulebox_*.deb)"

dpkg-deb --info "$deb"
lintian --fail-on error "$deb"

scratch="$(mktemp -d)"
xvfb=""
bus=""
app=""
cleanup() {
    for pid in $app $bus $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

root="$scratch/root"
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/yulebox.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.kvarlo.Yulebox.metainfo.xml"

# Xvfb names the display it took; a session bus on a socket in the scratch folder.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
dbus-daemon --session --nofork --nopidfile --address="unix:path=$scratch/bus" &
bus=$!
tries=0
until [ -s "$scratch/display" ] && [ -S "$scratch/bus" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || { echo "package: Xvfb or dbus-daemon did not start" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(cat "$scratch/display")"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/bus"
export SDL_AUDIODRIVER=dummy

"$root/usr/bin/yulebox" &
app=$!
timeout 30 xdotool search --sync --name "Kvarlo - Yulebox 2004" >/dev/null
tries=0
until [ "$(playerctl -p yulebox status 2>/dev/null)" = "Playing" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "package: the installed disk never showed on the bus" >&2; exit 1; }
    sleep 0.2
done
art="$(playerctl -p yulebox metadata mpris:artUrl)"
[ "$art" = "file://$root/usr/share/icons/hicolor/256x256/apps/yulebox.png" ] ||
    { echo "package: the cover is $art, not the installed icon" >&2; exit 1; }

kill -TERM "$app"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || { echo "package: the installed disk ended with status $status" >&2; exit 1; }
echo "$deb"
