#!/usr/bin/env bash
# Peak memory (RSS) of headless runs over 1, 12 and 24 game hours: the main scene playing
# data/progress.sim and each side scene. A run without --json keeps no timeline, so its
# memory should stay flat (within 10 %) however long it plays.
#   bench/sim_memory.sh [HOURS...]        (default 1 12 24; FORGEYARD=path picks the binary)
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${FORGEYARD:-build/release/forgeyard}
hours=("$@")
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
[ ${#hours[@]} -eq 0 ] && hours=(1 12 24)
printf '%-24s' "run"
for h in "${hours[@]}"; do printf '%12s' "${h} h (MB)"; done
printf '%10s\n' "growth"
for scene in main fries fight trash; do
  args=(sim --scene "$scene")
  [ "$scene" = main ] && args=(sim --script data/progress.sim)
  printf '%-24s' "$scene"
  first="" last=""
  for h in "${hours[@]}"; do
    /usr/bin/time -o "$tmp" -f '%M' "$exe" "${args[@]}" --seconds $((h * 3600)) >/dev/null 2>&1
    kb=$(tail -1 "$tmp")
    printf '%12.1f' "$(echo "$kb / 1024" | bc -l)"
    [ -z "$first" ] && first=$kb
    last=$kb
  done
  printf '%9.1f%%\n' "$(echo "($last - $first) * 100 / $first" | bc -l)"
done
