#!/bin/sh
# Builds the Debian package as Debian builds its own (the program alone, in
# build-deb/, with dpkg-buildflags' flags and every hardening feature;
# stripped, its debug symbols in a yulebox-dbgsym package of their own) and
# checks it as a distribution would: dpkg-deb --info, lintian with every tag
# shown (no error, and none of the tags that tell a package not built so,
# or a menu entry a dock cannot use), desktop-file-validate and appstreamcli
# on what it installs. Then unpacks it into a scratch root, asks the unpacked
# yulebox its version without a display, and starts it on an Xvfb of its
# own, with a session bus of its own, where the desktop's player controls
# must name the tune and show the installed icon; it must then close with
# status 0. Prints the package's path last.
set -eu
cd "$(dirname "$0")/.."

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cmake --preset deb -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb -j2 --target yulebox
rm -f build-deb/yulebox_*.deb build-deb/yulebox-dbgsym_*.ddeb
(cd build-deb && cpack -G DEB >/dev/null)
deb="$(ls "$PWD"/build-deb/yulebox_*.deb)"
ddeb="$(ls "$PWD"/build-deb/yulebox-dbgsym_*.ddeb)"

# CPack 3.25 names the debug symbols' file in the debug package's md5sums by
# its path in the build folder, and gives the package no documents: it is
# made again as debhelper makes one, the sums by the installed path, the
# file not executable, the documents' folder a link to the program's.
redo="$(mktemp -d)"
dpkg-deb -R "$ddeb" "$redo/pkg"
find "$redo/pkg/usr/lib/debug" -type f -exec chmod 0644 {} +
mkdir -p "$redo/pkg/usr/share/doc"
ln -s yulebox "$redo/pkg/usr/share/doc/yulebox-dbgsym"
(cd "$redo/pkg" && find usr -type f -exec md5sum {} + | sort -k 2) >"$redo/pkg/DEBIAN/md5sums"
dpkg-deb --root-owner-group -b "$redo/pkg" "$ddeb" >/dev/null
rm -rf "$redo"

dpkg-deb --info "$deb"
lintian_report="$(lintian --pedantic -I --fail-on error "$deb" "$ddeb")" ||
    { echo "$lintian_report"; echo "package: lintian found errors" >&2; exit 1; }
echo "$lintian_report"
for tag in hardening-no-bindnow hardening-no-fortify-functions hardening-no-relro hardening-no-pie \
    binary-has-unneeded-section unstripped-binary-or-object desktop-entry-lacks-keywords-entry; do
    if echo "$lintian_report" | grep -q ": $tag"; then
        echo "package: lintian says $tag" >&2
        exit 1
    fi
done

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
# The debug symbols are the stripped program's own, by its build id.
build_id="$(readelf -n "$root/usr/bin/yulebox" | sed -n 's/.*Build ID: //p')"
dpkg -c "$ddeb" | grep -F "/usr/lib/debug/.build-id/$(echo "$build_id" | cut -c1-2)/$(echo "$build_id" | cut -c3-).debug" >/dev/null ||
    { echo "package: no debug symbols for build id $build_id" >&2; exit 1; }
[ "$(env -i "$root/usr/bin/yulebox" --version)" = "yulebox $(dpkg-deb -f "$deb" Version)" ] ||
    { echo "package: the installed disk does not tell its version" >&2; exit 1; }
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
