#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Lumiroka
# need. Runs apt-get only when something is missing; uses sudo when not root.
set -euo pipefail

# The text catalogue's build step reads the PO files with polib and checks
# them, merges them and makes the menu entry's and the metainfo's
# translations with gettext's tools.
packages=(
  g++ cmake ninja-build pkg-config python3 python3-polib gettext
  libsdl2-dev libpng-dev libgif-dev libwebp-dev libx11-dev libxtst-dev
  libgtest-dev libbenchmark-dev
)
# The Debian package: CPack finds the programs' libraries with dpkg-shlibdeps
# (dpkg-dev) among the files that `file` calls ELF.
package=(dpkg-dev file)
for option in "$@"; do
  case $option in
    --tests)
      # The desktop end-to-end tests drive a real window under a virtual
      # display; the web page's tests drive it in headless chromium; the
      # package's tests build it and check what it installs; the fuzz targets
      # build with clang and libFuzzer.
      # The web page's engine tests add Firefox and WebKitGTK (its WebDriver and
      # MiniBrowser), and a PulseAudio sound server with a null sink for them.
      packages+=(xvfb xdotool openbox x11-xkb-utils libgl1-mesa-dri emscripten esbuild chromium "${package[@]}"
                 firefox-esr webkit2gtk-driver pulseaudio
                 clang-14 libclang-rt-14-dev
                 lintian desktop-file-utils appstream man-db groff-base)
      ;;
    # The page's recorder builds giflib and libwebp from their Debian source
    # packages (apt-get source unpacks them with dpkg-dev); esbuild bundles
    # the page's script modules.
    --web) packages+=(emscripten esbuild dpkg-dev) ;;
    # The fuzz targets: clang 14 with libFuzzer and the sanitizer runtimes.
    --fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
    --package) packages+=("${package[@]}") ;;
  esac
done

# npm for the web tests' browser driver (npm ci). Node from another source
# may bring its own npm, which Debian's npm package would conflict with.
if [[ " ${packages[*]} " == *" chromium "* ]] && ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
