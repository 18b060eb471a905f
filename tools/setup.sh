#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 and builds SDL3 into a cache folder
# outside the checkout. Safe to run again: it installs only what is missing and reuses the
# SDL3 build when its stamp is present. Prints the SDL3 prefix on its last line.
# With --play it installs only what building and playing need: not the test, benchmark, fuzzing
# and Windows toolchains.
# Two runs at once take turns (a lock in the cache folder): neither builds SDL3 over the other's
# work folder, and the package manager is asked by one at a time.
set -euo pipefail
play_only=false
if [[ ${1:-} == --play ]]; then
  play_only=true
  shift
fi
# shellcheck source=tools/sdl_source.sh
. "$(dirname "${BASH_SOURCE[0]}")/sdl_source.sh"

cache_root=${ILKROVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ilkrovan}
sdl_version=3.2.10
sdl_prefix=$cache_root/sdl3-$sdl_version
sdl_stamp=$sdl_prefix/.built

# What building SDL3, the launcher and its modules, and playing need.
packages=(
  build-essential cmake ninja-build pkg-config ccache dpkg-dev
  # The launcher's open-file dialog on a desktop without the file-chooser portal.
  zenity
  libgl1-mesa-dri libgl-dev libegl-dev libgles-dev libegl1-mesa-dev libgbm-dev libdrm-dev
  libvulkan-dev
  libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxi-dev libxss-dev
  libxtst-dev libxkbcommon-dev
  libwayland-dev wayland-protocols libdecor-0-dev
  libasound2-dev libpulse-dev libpipewire-0.3-dev libjack-jackd2-dev libsndio-dev
  libudev-dev libdbus-1-dev libibus-1.0-dev libusb-1.0-0-dev
)
# What the tests, the benchmarks, the fuzz targets and the Windows package add.
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xorriso xvfb xauth
  # The mutation check's self-test.
  python3 git
  # A small window manager for the tests of the launcher's window on an X server.
  evilwm
  # The fuzz targets (tools/fuzz.sh): Debian's clang 16 with libFuzzer, the sanitizer runtimes and
  # the symbolizer.
  clang-16 libclang-rt-16-dev libfuzzer-16-dev llvm-16
  # The Windows cross build (tools/windows_build.sh) and its tests under wine (64-bit only).
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev wine64
)
$play_only || packages+=("${test_packages[@]}")

mkdir -p "$cache_root"
exec 9>"$cache_root/setup.lock"
flock 9

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [[ ! -f $sdl_stamp ]]; then
  work=$cache_root/sdl3-work
  sdl_source_fetch "$work" "$sdl_version"

  cmake -S "$work/src/sdl" -B "$work/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdl_prefix" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_TEST_LIBRARY=OFF \
    -DSDL_X11=ON -DSDL_WAYLAND=ON -DSDL_OPENGL=ON -DSDL_OPENGLES=ON -DSDL_VULKAN=ON \
    -DSDL_OFFSCREEN=ON -DSDL_DUMMYVIDEO=ON -DSDL_DUMMYAUDIO=ON -DSDL_DISKAUDIO=ON \
    -DSDL_ALSA=ON -DSDL_PULSEAUDIO=ON -DSDL_PIPEWIRE=ON \
    -DSDL_HIDAPI=ON -DSDL_HIDAPI_JOYSTICK=ON -DSDL_VIRTUAL_JOYSTICK=ON >"$work/configure.log"
  cmake --build "$work/build" >"$work/build.log"
  cmake --install "$work/build" >/dev/null
  echo "$sdl_version" >"$sdl_stamp"
  rm -rf "$work"
fi

echo "$sdl_prefix"
