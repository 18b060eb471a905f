#!/usr/bin/env bash
# Cross-builds the Windows x86-64 package with Debian's mingw-w64: launcher.exe,
# ember-launcher.exe, album-launcher.exe, every game module (play-mode.dll, ember-mode.dll,
# album-mode.dll) and SDL3.dll, all in BUILD/bin. With --test it also builds the Windows tests
# and runs them under wine (the tests that need no window, and each launcher's
# "--check-install"); --build-tests builds them without running them.
# Usage: windows_build.sh [--test|--build-tests] [BUILD]   (BUILD defaults to build/windows)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
run_tests=0
build_tests=0
case ${1:-} in
  --test) run_tests=1 build_tests=1; shift ;;
  --build-tests) build_tests=1; shift ;;
esac
build=${1:-$root/build/windows}

# The cross compiler and wine come from tools/setup.sh's package list.
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
   ! { command -v wine64 || [[ -x /usr/lib/wine/wine64 ]]; } >/dev/null; then
  bash "$root/tools/setup.sh" >/dev/null
fi
prefixes=$(bash "$root/tools/windows_setup.sh" | tail -n 1)

cache_root=${ILKROVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ilkrovan}
export CCACHE_DIR=${CCACHE_DIR:-$cache_root/ccache}
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=1
jobs=$(nproc)
tests=OFF
((build_tests)) && tests=ON

cmake -S "$root" -B "$build" -G Ninja --toolchain "$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$prefixes" \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
  -DILKROVAN_TESTS=$tests >/dev/null
cmake --build "$build" -j "$jobs"
if ((!run_tests)); then
  echo "Windows package in $build/bin"
  exit 0
fi

# The wine server outlives the last test by a few seconds: wait for it, so that nothing of the
# run is left behind.
trap 'bash "$root/tools/windows_run.sh" --wait || true' EXIT
echo "== tests (Windows build, under wine) =="
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
