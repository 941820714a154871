#!/bin/sh
# Installs what is needed, builds everything and runs every test, then runs
# the tests of the threaded parts again under ThreadSanitizer, and the whole
# suite once more under AddressSanitizer and UndefinedBehaviorSanitizer; in
# between, builds the Debian package and checks it.
# Needs no display and no sound card: the tests start their own X server,
# window manager and PulseAudio server, and play through SDL's dummy and
# disk audio drivers and through that server.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs="$(nproc)"

# Every source laid out as .clang-format says.
find platform assets shell playback effects tools tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure --timeout 600 -j2)

# The Debian package, checked and started from a scratch root.
./scripts/package.sh

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYB_TSAN=ON -DYB_BENCH=OFF -DYB_TOOLS=OFF
cmake --build build-tsan -j"$jobs" --target sidplayer_tests wave_tests selection_tests platform_tests media_controls_tests \
    modstream_play_tests effects_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../scripts/tsan.supp" ctest --output-on-failure --timeout 900 -j2 \
    -L '^(sidplayer|wave|selection|platform|playback|effects)$')

# Leaks that are the libraries' own, not ours, are listed in tests/lsan.supp.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYB_ASAN=ON -DYB_BENCH=OFF
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp:print_suppressions=0" \
    ctest --output-on-failure --timeout 900 -j2)
