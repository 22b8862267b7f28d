#!/usr/bin/env bash
# Links the stand-in with the page's shell into OUT (default build/web-standin) and stages it.
set -euo pipefail
cd "$(dirname "$0")/../../.."
out=${1:-build/web-standin}
mkdir -p "$out"
NODE_PATH=/usr/share/nodejs emcc -O2 tests/web/standin/standin.c -o "$out/forgeyard.html" \
  --shell-file web/shell.html -sMINIFY_HTML=0 -lidbfs.js -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 \
  -sEXPORTED_FUNCTIONS=_main,_fy_web_flush,_fy_web_storage_error,_fy_web_coins,_fy_web_state_json,_fy_web_screen_point \
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,addRunDependency,removeRunDependency
mv "$out/forgeyard.html" "$out/index.html"
tools/web/stage-page.sh "$out"
