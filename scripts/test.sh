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
# Where a compiler cache is installed, the builds use it (set at a build
# folder's first configure).
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR="$PWD"
fi

# Every source laid out as .clang-format says.
find platform assets shell playback effects tools tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

# The builds, their options and the tests each runs are the presets of
# CMakePresets.json: build, build-tsan and build-asan.
cmake --preset release
cmake --build --preset release -j"$jobs"
ctest --preset release

# The Debian package, checked and started from a scratch root.
./scripts/package.sh

# The threaded parts again under ThreadSanitizer.
cmake --preset tsan
cmake --build --preset tsan -j"$jobs"
ctest --preset tsan

# Leaks that are the libraries' own, not ours, are listed in tests/lsan.supp.
cmake --preset asan
cmake --build --preset asan -j"$jobs"
ctest --preset asan
