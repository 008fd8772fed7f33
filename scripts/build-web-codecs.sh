#!/usr/bin/env bash
# Builds giflib and libwebp for the web page's recorder: Debian's own source
# packages (the versions of the system's libgif-dev and libwebp-dev), fetched
# with `apt-get source` through a private list of deb-src entries made from
# the system's sources, compiled with emcc into static wasm libraries.
#   scripts/build-web-codecs.sh OUT     OUT/include, OUT/lib/libgif.a, libwebp.a, libwebpmux.a
# The sources stay in OUT/sources; nothing of the system's configuration
# changes. Does nothing when OUT is complete. Run with emscripten's
# environment set (scripts/build-web.sh does).
set -euo pipefail
out=${1:?usage: build-web-codecs.sh OUT}
mkdir -p "$out"
out=$(cd "$out" && pwd)
stamp=$out/codecs.stamp
[[ -f $stamp ]] && exit 0

src=$out/sources
apt=$src/apt
rm -rf "$src" "$out/include" "$out/lib"
mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$out/include" "$out/lib"

# The system's sources, each entry for source packages instead of binaries.
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f $f ]] && sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt/parts/$(basename "$f")"
done
: >"$apt/sources.list"
if [[ -f /etc/apt/sources.list ]]; then
  sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt/sources.list"
fi
for f in /etc/apt/sources.list.d/*.list; do
  [[ -f $f ]] && sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
done
aptopts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
         -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1")
apt-get "${aptopts[@]}" -qq update

# The versions the native build links, so that both programs write with the same code.
version() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true; }
fetch() {
  local package=$1 version=$2
  (cd "$src" && apt-get "${aptopts[@]}" -qq source ${version:+"$package=$version"} >/dev/null 2>&1) ||
    (cd "$src" && apt-get "${aptopts[@]}" -qq source "$package" >/dev/null)
}
fetch giflib "$(version libgif-dev)"
fetch libwebp "$(version libwebp-dev)"

flags=(-Oz -flto)

# giflib: the writer's half only (the recorder decodes nothing).
gif=$(find "$src" -maxdepth 1 -type d -name 'giflib-*' | head -1)
mkdir -p "$out/obj/gif"
for c in egif_lib gif_err gifalloc gif_hash openbsd-reallocarray; do
  emcc "${flags[@]}" -c "$gif/$c.c" -o "$out/obj/gif/$c.o"
done
emar rcs "$out/lib/libgif.a" "$out"/obj/gif/*.o
cp "$gif/gif_lib.h" "$out/include/"

# libwebp: the encoder and the mux library (WebPAnimEncoder), no tools.
webp=$(find "$src" -maxdepth 1 -type d -name 'libwebp-*' | head -1)
emcmake cmake -S "$webp" -B "$out/obj/webp" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_C_FLAGS="${flags[*]}" -DCMAKE_INSTALL_PREFIX="$out" \
  -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
  -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
  -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_WEBP_JS=OFF -DWEBP_USE_THREAD=OFF -DWEBP_ENABLE_SIMD=OFF >/dev/null
cmake --build "$out/obj/webp" --target webp libwebpmux >/dev/null
cp "$out/obj/webp/libwebp.a" "$out/obj/webp/libwebpmux.a" "$out/lib/"
mkdir -p "$out/include/webp"
cp "$webp"/src/webp/{encode,mux,mux_types,types}.h "$out/include/webp/"
touch "$stamp"
