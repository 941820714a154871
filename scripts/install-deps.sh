#!/bin/sh
# Installs every Debian package that the build, the tests and the asset
# generators need. Non-interactive and idempotent; run as root on Debian 12.
set -eu

PACKAGES="
build-essential cmake pkg-config git clang-format
libsdl2-dev libsdl2-ttf-dev libx11-dev libxext-dev libpulse-dev libasound2-dev
libsidplay2-dev libresid-builder-dev libopenmpt-dev libmpg123-dev
fonts-dejavu-core
libgtest-dev libgmock-dev libebur128-dev ccache
xvfb openbox xdotool x11-utils libxtst-dev picom
acme lame libcairo2-dev sidplayfp xmp mpg123 sox
pulseaudio pulseaudio-utils openmpt123 libasound2-plugins
libsystemd-dev dbus dbus-daemon dbus-x11 playerctl
pipewire pipewire-bin pipewire-pulse wireplumber
desktop-file-utils appstream lintian dpkg-dev
"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done

if [ -n "$missing" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "install-deps: need root to install:$missing" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi
