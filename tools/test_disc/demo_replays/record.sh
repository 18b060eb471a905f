#!/usr/bin/env bash
# Records the test disc's ten demo replays again with the headless runner and packs them into
# spNN.inc beside this script. Usage: record.sh BUILD (a build folder with bin/make-test-disc,
# bin/headless-runner and the runner modules). Rebuild make-test-disc afterwards.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=$(cd "$1/bin" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make-test-disc" "$work/disc.iso"
for n in 0 1 2 3 4 5 6 7 8 9; do
  # Player 1 alone: ship type 0 or 2, power style 2, 4 or 6, from stage n mod 4; the stage is
  # cleared at input position 60 (with REPLAY SAVE on, that part is saved to the card), and the
  # part after it, some 2,490 frames of the next stage, is the demo replay. Each game has its own
  # date (12:MM:SS), so its own session id and key.
  ship=$(( (n % 2) * 2 )) style=$(( 2 + (n % 3) * 2 )) stage=$(( n % 4 ))
  minute=$(( 10 + n * 4 )) second=$(( 7 + n * 5 ))
  mkdir -p "$work/home$n"
  HOME="$work/home$n" XDG_DATA_HOME="$work/home$n" "$bin/headless-runner" --edition play \
    --disc "$work/disc.iso" --frames 3300 --script "$here/sp0$n.script" --game "$ship:$style" \
    --stage "$stage" --clear-stage-position 60 --replay-save --clock "$minute:$second" \
    --save-replay "$work/sp0$n.img" >/dev/null
  "$bin/make-test-disc" --pack-demo-replay "sp0$n" "$work/sp0$n.img" >"$here/sp0$n.inc"
done
