#!/bin/sh
# Installs what is needed, builds the disk and starts it.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYB_TESTS=OFF -DYB_BENCH=OFF -DYB_TOOLS=OFF
cmake --build build -j"$(nproc)" --target yulebox
exec build/shell/yulebox
