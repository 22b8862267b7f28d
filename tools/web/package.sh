#!/usr/bin/env bash
# Gathers the browser build into build/web/ (what a web server serves) and writes its size
# budget report build/web/budget.json, printed as a table:
#   index.html forgeyard.js forgeyard.wasm forgeyard.data   from build/web-cmake
#   sw.js manifest.webmanifest icons/                       from web/ when the page has them
# Budgets: wasm at most 8 MB (3 MB gzipped), data at most 6 MB. Exit 1 when one is exceeded.
# Usage: tools/web/package.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build/web-cmake}
OUT=${2:-build/web}

mkdir -p "$OUT"
cp "$BUILD/forgeyard.html" "$OUT/index.html"
for f in forgeyard.js forgeyard.wasm forgeyard.data; do cp "$BUILD/$f" "$OUT/$f"; done
for f in sw.js manifest.webmanifest; do [ -f "web/$f" ] && cp "web/$f" "$OUT/$f"; done
if [ -d web/icons ]; then rm -rf "$OUT/icons" && cp -r web/icons "$OUT/icons"; fi
if [ -d data/web ]; then cp -r data/web/. "$OUT/"; fi

size() { stat -c %s "$1"; }
gz() { gzip -9 -c "$1" | wc -c; }
MB=1000000
wasm=$(size "$OUT/forgeyard.wasm")
wasm_gz=$(gz "$OUT/forgeyard.wasm")
js=$(size "$OUT/forgeyard.js")
js_gz=$(gz "$OUT/forgeyard.js")
data=$(size "$OUT/forgeyard.data")
data_gz=$(gz "$OUT/forgeyard.data")
total=$(du -sb "$OUT" | cut -f1)

ok=true
check() { [ "$1" -le "$2" ] || ok=false; }
check "$wasm" $((8 * MB))
check "$wasm_gz" $((3 * MB))
check "$data" $((6 * MB))

cat >"$OUT/budget.json" <<EOF
{
  "wasm_bytes": $wasm, "wasm_gzip_bytes": $wasm_gz, "wasm_budget_bytes": $((8 * MB)), "wasm_gzip_budget_bytes": $((3 * MB)),
  "js_bytes": $js, "js_gzip_bytes": $js_gz,
  "data_bytes": $data, "data_gzip_bytes": $data_gz, "data_budget_bytes": $((6 * MB)),
  "total_bytes": $total,
  "within_budget": $ok
}
EOF
mb() { awk -v b="$1" 'BEGIN { printf "%6.2f MB", b / 1000000 }'; }
{
  echo "web build in $OUT:"
  echo "  wasm  $(mb "$wasm")  gzipped $(mb "$wasm_gz")   (budget 8 MB, 3 MB gzipped)"
  echo "  js    $(mb "$js")  gzipped $(mb "$js_gz")"
  echo "  data  $(mb "$data")  gzipped $(mb "$data_gz")   (budget 6 MB)"
  echo "  all   $(mb "$total")"
} >&2
if [ "$ok" != true ]; then
  echo "web: over budget (see $OUT/budget.json)" >&2
  exit 1
fi
