#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz; clang-16, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs one target, or all of them, for the given number of
# seconds each:
#
#   bash tools/fuzz.sh [TARGET|all] [SECONDS]      (default: all, 60 seconds; 0 builds only)
#
# Each run starts from the target's seed corpus, written afresh by the target itself, and from
# its working corpus, which is kept between runs. In the build folder (ILKROVAN_FUZZ_BUILD,
# default build/fuzz):
#   seeds/TARGET/     the seed corpus of the last run
#   corpus/TARGET/    the working corpus (grows with every run; delete it to start over)
#   crashes/TARGET/   inputs that crashed, hung, leaked or broke the target's contract
#   logs/TARGET.log   libFuzzer's output
# ILKROVAN_FUZZ_PARALLEL runs that many targets at once (default 1); ILKROVAN_FUZZ_FLAGS adds
# libFuzzer flags (for example "-fork=2 -ignore_crashes=1" for a long campaign of one target on
# two cores). The exit status is 1 when any target found something.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:-all}
seconds=${2:-60}
parallel=${ILKROVAN_FUZZ_PARALLEL:-1}
if ! [[ $seconds =~ ^[0-9]+$ && $parallel =~ ^[0-9]+$ ]] || ((parallel < 1)); then
  echo "usage: [ILKROVAN_FUZZ_PARALLEL=N] $0 [TARGET|all] [SECONDS]" >&2
  exit 2
fi
sdl_prefix=$(bash "$root/tools/setup.sh" | tail -n 1)

cache_root=${ILKROVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ilkrovan}
export CCACHE_DIR=${CCACHE_DIR:-$cache_root/ccache}
export CCACHE_BASEDIR=$root
export CCACHE_NOHASHDIR=1
build=${ILKROVAN_FUZZ_BUILD:-$root/build/fuzz}
jobs=${ILKROVAN_FUZZ_BUILD_JOBS:-$(nproc)}

CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$sdl_prefix" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DILKROVAN_TESTS=OFF -DILKROVAN_FUZZ=ON >/dev/null
if [[ $target == all ]]; then
  cmake --build "$build" -j "$jobs" --target fuzz_targets
  targets=()
  for program in "$build"/bin/fuzz_*; do targets+=("${program##*/fuzz_}"); done
else
  cmake --build "$build" -j "$jobs" --target "fuzz_$target"
  targets=("$target")
fi

if ((seconds == 0)); then
  exit 0
fi

export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_string_checks=1}
mkdir -p "$build/logs"

# Runs one target; its outcome is one line in logs/TARGET.result.
fuzz_one() {
  local t=$1
  local program=$build/bin/fuzz_$t seeds=$build/seeds/$t corpus=$build/corpus/$t
  local crashes=$build/crashes/$t log=$build/logs/$t.log result=$build/logs/$t.result
  rm -rf "$seeds"
  mkdir -p "$corpus" "$crashes"
  if ! ILKROVAN_FUZZ_SEEDS=$seeds "$program" >"$log" 2>&1; then
    echo "$t: FAILED writing its seeds (see $log)" >"$result"
    return
  fi
  # The game prints progress lines on standard output; reports go to standard error.
  local flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -close_fd_mask=1
               -artifact_prefix="$crashes/")
  # libFuzzer caps the length it infers from the corpus at 1 MiB; seeds above that (whole quick
  # savestates, the font) set the limit themselves.
  local largest
  largest=$(find "$seeds" -type f -printf '%s\n' | sort -n | tail -n 1)
  if ((${largest:-0} > 1048576)); then flags+=(-max_len="$largest"); fi
  # A second-edition build (TARGET_ember) reads the same files: it has its target's dictionary.
  local dictionary=$root/tests/fuzz/dictionaries/${t%_ember}.dict
  if [[ -f $dictionary ]]; then flags+=(-dict="$dictionary"); fi
  # shellcheck disable=SC2206
  if [[ -n ${ILKROVAN_FUZZ_FLAGS:-} ]]; then flags+=($ILKROVAN_FUZZ_FLAGS); fi
  local status=0
  (cd "$build/logs" && "$program" "${flags[@]}" "$corpus" "$seeds") >"$log" 2>&1 || status=$?
  local runs
  runs=$( { grep -ho 'stat::number_of_executed_units: *[0-9]*' "$log" || true; } | awk '{s += $2} END {print s + 0}')
  # With -fork the parent prints no final statistics; its last status line has the total.
  if ((runs == 0)); then
    runs=$( { grep -o '^#[0-9]*' "$log" || true; } | tail -n 1 | tr -d '#')
    runs=${runs:-0}
  fi
  if ((status != 0)); then
    echo "$t: FAILED after $runs executions (see $log and $crashes/)" >"$result"
  else
    echo "$t: $runs executions in $seconds s" >"$result"
  fi
}

echo "== fuzzing ${#targets[@]} target(s), $seconds s each, $parallel at a time =="
running=0
for t in "${targets[@]}"; do
  rm -f "$build/logs/$t.result"
  if ((running >= parallel)); then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait

failed=()
for t in "${targets[@]}"; do
  result=$build/logs/$t.result
  if [[ ! -f $result ]]; then echo "$t: FAILED without a result" >"$result"; fi
  cat "$result"
  if grep -q FAILED "$result"; then
    failed+=("$t")
    grep -E -A 30 'ERROR|contract broken|runtime error|Deadly|timeout|leak' "$build/logs/$t.log" | head -n 40 || true
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]}" >&2
  exit 1
fi
