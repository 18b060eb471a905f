#!/usr/bin/env bash
# Installs what is missing, builds the launcher and the game modules, and runs the launcher
# with the given disc image path (or none: it then uses the remembered one or asks).
# With --test-disc first, it also builds the test-disc builder, writes the synthetic disc image
# build/release/test-disc.iso (made by this program, no retail data) and runs the launcher on it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
test_disc=false
if [[ ${1:-} == --test-disc ]]; then
  test_disc=true
  shift
fi
sdl_prefix=$(bash "$root/tools/setup.sh" | tail -n 1)
cache_root=${ILKROVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ilkrovan}
export CCACHE_DIR=${CCACHE_DIR:-$cache_root/ccache}
build=$root/build/release
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DILKROVAN_TESTS=OFF \
  -DCMAKE_PREFIX_PATH="$sdl_prefix" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j "$(nproc)"
if $test_disc; then
  "$build/bin/make-test-disc" "$build/test-disc.iso"
  exec "$build/bin/launcher" "$build/test-disc.iso" "$@"
fi
exec "$build/bin/launcher" "$@"
