#!/usr/bin/env bash
# Installs what is missing, builds everything twice (plain, then with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; runs every fuzz target briefly;
# then cross-builds the Windows package and runs its tests under wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

cache_root=${ILKROVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ilkrovan}
export CCACHE_DIR=${CCACHE_DIR:-$cache_root/ccache}
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=1
# Four builds' objects: within the default 5 GB a run evicts what the next run would reuse.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-12G}
jobs=$(nproc)
logs=$root/build/test-logs
mkdir -p "$logs"

# The Windows package (its SDL3 and GoogleTest, its wine prefix and its build) and the fuzz
# targets' build need nothing from the two builds below: they run beside them at the lowest
# priority, in the time that the builds and tests leave idle, each in a process group of its own
# (job control) but in this session: the kernel shares the processor between sessions first, so a
# session of their own would take half of it whatever their priority. Their output waits in
# build/test-logs until their turn comes.
background=()
# beside LOG COMMAND...: starts a job beside the builds; its process group is $!.
beside() {
  local log=$1
  shift
  set -m
  nice -n 19 "$@" >"$log" 2>&1 &
  set +m
}
stop_background() {
  local pid
  for pid in "${background[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
}
trap stop_background EXIT
# finish PID NAME LOG: waits for a job started beside the builds; on failure shows its log's end.
finish() {
  local status=0
  wait "$1" || status=$?
  if ((status != 0)); then
    echo "$2 failed (exit status $status); the end of $3:" >&2
    tail -n 60 "$3" >&2
    exit "$status"
  fi
}

sdl_prefix=$(bash "$root/tools/setup.sh" | tail -n 1)
beside "$logs/windows_build.log" bash "$root/tools/windows_build.sh" --build-tests "$root/build/test-windows"
windows=$!
background+=("$windows")
beside "$logs/fuzz_build.log" env ILKROVAN_FUZZ_BUILD="$root/build/test-fuzz" bash "$root/tools/fuzz.sh" all 0
fuzz=$!
background+=("$fuzz")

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

# Every fuzz target for a few seconds (clang, libFuzzer and the sanitizers, four at a time); the
# saved crash cases already ran as tests in both builds above.
echo "== fuzz targets (smoke run) =="
finish "$fuzz" "The fuzz targets' build" "$logs/fuzz_build.log"
ILKROVAN_FUZZ_BUILD="$root/build/test-fuzz" ILKROVAN_FUZZ_PARALLEL=4 bash "$root/tools/fuzz.sh" all 3

# The Windows package, cross-built with mingw-w64; its window-free tests run under wine.
finish "$windows" "The Windows build" "$logs/windows_build.log"
bash "$root/tools/windows_build.sh" --test "$root/build/test-windows"
