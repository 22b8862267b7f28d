#!/usr/bin/env bash
# Puts the page's own files beside a linked web build and stamps the service worker with
# the build: tools/web/stage-page.sh [OUT] (default build/web). The link made OUT/index.html
# from web/shell.html and OUT/forgeyard.{js,wasm,data}; this adds the page's script and
# style, the manifest, the icons and sw.js, whose cache name carries a hash of every file
# it caches, so each build's files live in a cache of their own.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/web}

for f in index.html forgeyard.js forgeyard.wasm; do
  [ -f "$out/$f" ] || { echo "stage-page: $out/$f is missing (link the web build first)" >&2; exit 2; }
done
mkdir -p "$out/icons"
cp web/page.js web/page.css web/manifest.webmanifest "$out/"
cp web/icons/*.png "$out/icons/"

# What a start needs, in a fixed order; the data package only when the build has one.
files=(index.html page.js page.css forgeyard.js forgeyard.wasm)
[ -f "$out/forgeyard.data" ] && files+=(forgeyard.data)
files+=(manifest.webmanifest)
for icon in "$out"/icons/*.png; do files+=("icons/$(basename "$icon")"); done

build_id=$(cd "$out" && cat "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf "'%s', " "${files[@]}")
list=${list%, }
sed -e "s/@FY_BUILD_ID@/$build_id/" -e "s#'@FY_FILES@'#$list#" web/sw.js >"$out/sw.js"
echo "stage-page: $out staged, build $build_id (${#files[@]} files cached by sw.js)" >&2
