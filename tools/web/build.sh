#!/usr/bin/env bash
# Builds the browser version into build-web/ (Release, WebAssembly with WebGL 2) and lays out
# build-web/site/: a folder of static files that any static web server can serve.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${SWITCHBACK_WEB_BUILD:-$PWD/build-web}
export SWITCHBACK_WEB_BUILD=$out
tools/web/deps.sh
# emcc's optimising passes read JavaScript with node's acorn.
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$out/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DSWITCHBACK_WEB_DEPS="$out/deps" >&2
fi
cmake --build "$out" --parallel "$(nproc)" --target switchback >&2

site=$out/site
mkdir -p "$site"
cp "$out"/switchback.js "$out"/switchback.wasm "$site"/
web=engine/platform/web
cp "$web"/index.html "$web"/page.js "$web"/manifest.webmanifest "$site"/
cp -r tests/replays "$site"/
python3 tools/web/icons.py "$site"
# The service worker's cache is named after what it caches: a new build is a new cache.
version=$(cd "$site" && cat switchback.js switchback.wasm index.html page.js \
  manifest.webmanifest | sha256sum | cut -c1-16)
sed -e "s/@BUILD@/$version/" "$web"/sw.js >"$site"/sw.js
echo "$site"
