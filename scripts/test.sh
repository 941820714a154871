#!/bin/sh
# Installs what is needed, builds everything and runs every test, then runs
# the tests of the threaded parts again under ThreadSanitizer.
# Needs no display and no sound card: the tests start their own X server,
# window manager and PulseAudio server, and play through SDL's dummy and
# disk audio drivers and through that server.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure --timeout 600 -j2)

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYB_TSAN=ON -DYB_BENCH=OFF -DYB_TOOLS=OFF
cmake --build build-tsan -j"$jobs" --target sidplayer_tests wave_tests selection_tests platform_tests modstream_play_tests effects_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../scripts/tsan.supp" ctest --output-on-failure --timeout 900 -j2 \
    -L '^(sidplayer|wave|selection|platform|playback|effects)$')
