#!/bin/sh
# Installs what is needed, builds everything and runs every test.
# Needs no display and no sound card: the tests start their own X server
# and window manager, and play through SDL's dummy and disk audio drivers.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure --timeout 600 -j2
