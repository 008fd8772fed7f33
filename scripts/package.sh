#!/usr/bin/env bash
# Builds the Debian package of Lumiroka with CPack (in build-package/, with
# Debian's hardening flags) and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --package >&2
build=build-package
# Every hardening Debian offers, immediate binding included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
# Only what the package holds is built: the programs, icons and manual pages.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DBUILD_TESTING=OFF >&2
cmake --build "$build" --target lumiroka lumiroka-render install-files >&2
rm -f "$build"/lumiroka_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$PWD/$build"/lumiroka_*.deb
