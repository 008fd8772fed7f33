#!/usr/bin/env bash
# Builds the web page with Debian's emscripten (offline):
#   build-web/site/        index.html, lumiroka.js, lumiroka.wasm, the app manifest, its icons
#                          and the service worker: put it on any static web host
#   build-web/lumiroka.html  one self-contained file that also works opened from the file system
# The recorder's giflib and libwebp are built from Debian's source packages
# into build-web/codecs first (scripts/build-web-codecs.sh; once).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --web
out=$PWD/build-web
# Debian's emscripten runs its JS tools with the system's node modules, and
# its configuration freezes the library cache: a writable copy of the
# prebuilt one serves instead.
export NODE_PATH=/usr/share/nodejs
if [[ ! -f $out/em-cache/sysroot_install.stamp ]]; then
  rm -rf "$out/em-cache"
  mkdir -p "$out"
  cp -r /usr/share/emscripten/cache "$out/em-cache"
fi
export EM_CACHE=$out/em-cache
scripts/build-web-codecs.sh "$out/codecs"
emcmake cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DLUMIROKA_WEB_OUTPUT="$out" \
  -DLUMIROKA_WEB_CODECS="$out/codecs" >/dev/null
cmake --build "$out/cmake"
