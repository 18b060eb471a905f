#!/usr/bin/env bash
# Installs what is missing, builds the launcher and the game modules, and runs the launcher
# with the given disc image path (or none: it then uses the remembered one or asks).
# With --test-disc, it also builds the test-disc builder, writes the synthetic disc image
# build/release/test-disc.iso (made by this program, no retail data) and runs the launcher on it.
# With --ember or --gallery it runs ember-launcher (the Ember Crown edition) or album-launcher
# (the picture gallery) instead of launcher. Options come before the disc image path.
# It installs only what playing needs; the first run also builds SDL3, on every core.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
test_disc=false
program=launcher
while (($#)); do
  case $1 in
    --test-disc) test_disc=true ;;
    --ember) program=ember-launcher ;;
    --gallery) program=album-launcher ;;
    *) break ;;
  esac
  shift
done
sdl_prefix=$(bash "$root/tools/setup.sh" --play | tail -n 1)
cache_root=${ILKROVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ilkrovan}
export CCACHE_DIR=${CCACHE_DIR:-$cache_root/ccache}
build=$root/build/release
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DILKROVAN_TESTS=OFF \
  -DCMAKE_PREFIX_PATH="$sdl_prefix" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j "$(nproc)"
if $test_disc; then
  "$build/bin/make-test-disc" "$build/test-disc.iso"
  exec "$build/bin/$program" "$build/test-disc.iso" "$@"
fi
exec "$build/bin/$program" "$@"
