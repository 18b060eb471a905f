#!/usr/bin/env bash
# Runs a Windows program of the cross build under wine, without a window system or wine's own
# logging, in a wine prefix of its own in the cache folder (never the user's ~/.wine).
# Usage: windows_run.sh PROGRAM.exe [ARGUMENTS...]; the exit code is the program's.
set -euo pipefail
cache_root=${ILKROVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ilkrovan}
export WINEPREFIX=${ILKROVAN_WINEPREFIX:-$cache_root/wine-prefix}
export WINEDEBUG=-all
# No Mono or Gecko installers: console programs need neither.
export WINEDLLOVERRIDES="mscoree=;mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"

# Debian's wine64 package keeps its programs under /usr/lib/wine; the wine package adds them to
# the path.
find_program() {
  local candidate
  for candidate in "$@"; do
    if command -v "$candidate" >/dev/null 2>&1; then command -v "$candidate"; return 0; fi
  done
  echo "windows_run: wine is not installed (run tools/setup.sh)" >&2
  return 1
}

# "--wait" waits until the prefix's wine server has ended (it writes the registry then).
if [[ ${1:-} == --wait ]]; then
  exec "$(find_program wineserver64 /usr/lib/wine/wineserver64 wineserver)" -w
fi
exec "$(find_program wine64 /usr/lib/wine/wine64 wine)" "$@"
