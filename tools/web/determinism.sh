#!/usr/bin/env bash
# The browser build's determinism check: the headless sim built for WebAssembly (run under
# node) must tell the same game as the desktop's. Compared byte for byte:
#   forgeyard sim --seed 7               the 600 s summary
#   forgeyard sim --seed 7 --json        the same run's report
# The tutorial run and the side scenes (fries, fight, trash) are compared too and reported,
# without failing: the C library under WebAssembly (musl) rounds sin, cos, atan2, exp and acos
# differently from glibc in the last bit for some arguments. Every rotation set by angles goes
# through sin and cos, so the camera following a truck differs by one float step from 16 s on,
# and where a rule's timing sits on a frame's edge (a block landing on a pyramid at 21.6 s of
# the tutorial) the two builds can pay a frame apart; the trash scene's held pieces show it too.
# The seed-7 run (no input) must match exactly.
# Exit 0 when the compared runs agree, 1 when one differs (the diff is printed).
# Usage: tools/web/determinism.sh [DESKTOP_BINARY] [NODE_JS]
set -euo pipefail
cd "$(dirname "$0")/../.."
DESKTOP=${1:-build/release/forgeyard}
NODE_JS=${2:-build/web-cmake/forgeyard-node.js}
for f in "$DESKTOP" "$NODE_JS"; do
  [ -e "$f" ] || {
    echo "determinism: $f is missing (build with ./dev test and ./dev web)" >&2
    exit 2
  }
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Runs one sim both ways: name, then the arguments (a data path written as @DATA@ is the
# checkout's data/ for the desktop and the embedded /data for node).
run_both() {
  local name=$1
  shift
  local desk=() web=()
  for a in "$@"; do
    desk+=("${a//@DATA@/data}")
    web+=("${a//@DATA@//data}")
  done
  "$DESKTOP" sim "${desk[@]}" >"$WORK/$name.desktop" 2>/dev/null
  # 3.1.6's loader fetches the .wasm by path unless node's fetch is off.
  node --no-experimental-fetch "$NODE_JS" sim "${web[@]}" >"$WORK/$name.web" 2>/dev/null
}

status=0
compare() {
  local name=$1 strict=$2
  if cmp -s "$WORK/$name.desktop" "$WORK/$name.web"; then
    echo "determinism: $name: same ($(wc -c <"$WORK/$name.web") bytes)"
  elif [ "$strict" = strict ]; then
    echo "determinism: $name: DIFFERS between desktop and WebAssembly"
    diff "$WORK/$name.desktop" "$WORK/$name.web" | head -20
    status=1
  else
    echo "determinism: $name: differs in $(diff "$WORK/$name.desktop" "$WORK/$name.web" | grep -c '^<') line(s) (last-bit libm rounding; not a failure)"
  fi
}

run_both seed7 --seed 7
compare seed7 strict
run_both seed7-json --seed 7 --json
compare seed7-json strict
run_both tutorial --script @DATA@/tutorial.sim
compare tutorial info
for scene in fries fight trash; do
  run_both "$scene" --scene "$scene" --json
  compare "$scene" info
done
exit $status
