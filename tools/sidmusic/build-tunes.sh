#!/bin/sh
# Builds the four PSID tunes: each tunes/<name>.tune goes through the
# generator into acme source, and acme assembles it into <outdir>/<name>.sid.
#
#   build-tunes.sh <path to yb_sidtune> <outdir>
set -eu

if [ $# -ne 2 ]; then
    echo "usage: $0 <yb_sidtune> <outdir>" >&2
    exit 2
fi
generator=$1
outdir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$outdir"
for name in lastxmas letitsnow melekalikimaka rudolph; do
    "$generator" "$here/tunes/$name.tune" "$here/player.a" "$work/$name.a"
    acme -f plain -o "$outdir/$name.sid" "$work/$name.a"
done
