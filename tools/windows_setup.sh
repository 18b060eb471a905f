#!/usr/bin/env bash
# Builds what the Windows cross build needs into the cache folder, beside the Linux SDL3 build:
# SDL3 for Windows from the same Debian libsdl3 source package, GoogleTest for Windows from
# Debian's googletest sources (/usr/src/googletest), and a wine prefix for the tests. Run after
# tools/setup.sh, which installs mingw-w64 and wine. Safe to run again: each part is reused while
# its stamp is present. Prints the CMake prefix path (SDL3;GoogleTest) on its last line.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/sdl_source.sh
. "$root/tools/sdl_source.sh"
cache_root=${ILKROVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ilkrovan}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
sdl_version=3.2.10
sdl_prefix=$cache_root/sdl3-$sdl_version-windows-x86_64
gtest_version=$(dpkg-query -W -f='${Version}' googletest | sed 's/-[^-]*$//')
gtest_prefix=$cache_root/googletest-$gtest_version-windows-x86_64
export CCACHE_DIR=${CCACHE_DIR:-$cache_root/ccache}
launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)


if [[ ! -f $sdl_prefix/.built ]]; then
  work=$cache_root/sdl3-windows-work
  sdl_source_fetch "$work" "$sdl_version"

  # Debian's source package leaves out the prebuilt Direct3D shader blobs (and Debian has no
  # HLSL compiler to make them), so the Direct3D 9/11/12 renderers, the GPU renderer and the GPU
  # API's Direct3D 12 back end cannot be built from it: this SDL3 renders with OpenGL, Vulkan or
  # software, and its GPU API runs on Vulkan.
  cmake -S "$work/src/sdl" -B "$work/build" -G Ninja --toolchain "$toolchain" "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdl_prefix" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_TEST_LIBRARY=OFF \
    -DSDL_RENDER_D3D=OFF -DSDL_RENDER_D3D11=OFF -DSDL_RENDER_D3D12=OFF -DSDL_RENDER_GPU=OFF \
    -DSDL_GPU=ON -DSDL_OPENGL=ON -DSDL_VULKAN=ON -DSDL_RENDER_VULKAN=ON \
    -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON -DSDL_DUMMYAUDIO=ON -DSDL_DISKAUDIO=ON \
    >"$work/configure.log" || { tail -n 30 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" >"$work/build.log" || { grep -A5 -m5 'FAILED\|error' "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >/dev/null
  echo "$sdl_version" >"$sdl_prefix/.built"
  rm -rf "$work"
fi

if [[ ! -f $gtest_prefix/.built ]]; then
  work=$cache_root/googletest-windows-work
  rm -rf "$work"
  cmake -S /usr/src/googletest -B "$work" -G Ninja --toolchain "$toolchain" "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix" \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF >"$work.log" || { tail -n 30 "$work.log" >&2; exit 1; }
  cmake --build "$work" >>"$work.log" || { tail -n 30 "$work.log" >&2; exit 1; }
  cmake --install "$work" >/dev/null
  echo "$gtest_version" >"$gtest_prefix/.built"
  rm -rf "$work" "$work.log"
fi

# The tests run many wine processes at once: the prefix is made here, once, not by the first of
# them.
wine_prefix=${ILKROVAN_WINEPREFIX:-$cache_root/wine-prefix}
if [[ ! -f $wine_prefix/system.reg ]]; then
  ILKROVAN_WINEPREFIX=$wine_prefix bash "$root/tools/windows_run.sh" wineboot --init >/dev/null 2>&1 || true
  ILKROVAN_WINEPREFIX=$wine_prefix bash "$root/tools/windows_run.sh" --wait
  [[ -f $wine_prefix/system.reg ]] || { echo "windows_setup: could not make the wine prefix" >&2; exit 1; }
fi

echo "$sdl_prefix;$gtest_prefix"
