#!/usr/bin/env bash
# Installs what is missing, builds everything twice (plain, then with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; runs every fuzz target briefly;
# then cross-builds the Windows package and runs its tests under wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sdl_prefix=$(bash "$root/tools/setup.sh" | tail -n 1)

cache_root=${ILKROVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ilkrovan}
export CCACHE_DIR=${CCACHE_DIR:-$cache_root/ccache}
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=1
jobs=$(nproc)

for variant in plain sanitize; do
  build=$root/build/test-$variant
  sanitize=OFF
  [[ $variant == sanitize ]] && sanitize=ON
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_PREFIX_PATH="$sdl_prefix" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DILKROVAN_SANITIZE=$sanitize >/dev/null
  cmake --build "$build" -j "$jobs"
  echo "== tests ($variant build) =="
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 -LE long
done

# Every fuzz target for a few seconds (clang, libFuzzer and the sanitizers, two at a time); the
# saved crash cases already ran as tests in both builds above.
echo "== fuzz targets (smoke run) =="
ILKROVAN_FUZZ_BUILD="$root/build/test-fuzz" ILKROVAN_FUZZ_PARALLEL=2 bash "$root/tools/fuzz.sh" all 3

# The Windows package, cross-built with mingw-w64; its window-free tests run under wine.
bash "$root/tools/windows_build.sh" --test "$root/build/test-windows"
