#!/bin/sh
# Installs what is needed, builds everything and runs every test, the whole
# suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the tests of the threaded parts again under ThreadSanitizer; in between,
# builds the Debian package and checks it.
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
# CMakePresets.json: build, build-tsan and build-asan. Each build's tests
# run beside the builds after it: they mostly wait on real time (tunes
# played at their speed, servers coming up), which the compiles fill, and
# each starts its own X server, sound server and session bus. Their output
# is shown once all have ended, one suite after another.
logs="$(mktemp -d)"
pids=""
trap 'for pid in $pids; do kill "$pid" 2>/dev/null || true; done' EXIT
tests_in_background() {
    ctest --preset "$1" >"$logs/$1.log" 2>&1 &
    pids="$pids $!"
}

cmake --preset release
cmake --build --preset release -j"$jobs"
tests_in_background release

# The whole suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, the longest run, so it starts next. Leaks that
# are the libraries' own, not ours, are listed in tests/lsan.supp.
cmake --preset asan
cmake --build --preset asan -j"$jobs"
tests_in_background asan

# The Debian package, checked and started from a scratch root.
./scripts/package.sh

# The threaded parts again under ThreadSanitizer: only their tests are built.
cmake --preset tsan
cmake --build --preset tsan -j"$jobs"
tests_in_background tsan

failed=""
set -- release asan tsan
for pid in $pids; do
    if ! wait "$pid"; then
        failed="$failed $1"
    fi
    echo "== ctest --preset $1"
    cat "$logs/$1.log"
    shift
done
pids=""
rm -rf "$logs"
if [ -n "$failed" ]; then
    echo "Tests failed in:$failed" >&2
    exit 1
fi
