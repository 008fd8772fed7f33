#!/usr/bin/env bash
# Installs what is missing, builds Lumiroka and runs the whole test suite, then
# the web page's tests and the Debian package's checks. With --sanitize the
# build uses AddressSanitizer and UndefinedBehaviorSanitizer, and the web page
# and the package are left out. With --quick only the portable tests run (no
# browsers, no virtual display, no package): the everyday loop.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--quick" ]]; then
  scripts/setup-debian.sh
  cmake --preset dev >/dev/null
  cmake --build --preset dev
  exec ctest --preset dev
fi
scripts/setup-debian.sh --tests
build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ "${1:-}" == "--sanitize" ]]; then
  build=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DLUMIROKA_SANITIZE=ON)
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # Leaks inside system libraries (libdbus, libX11) are not ours; any other fails.
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitize/lsan-system-libraries.supp:print_suppressions=0}
fi
cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# The translators' files as gettext reads them.
for po in po/*.po po/lumiroka.pot; do msgfmt --check -o /dev/null "$po"; done
# The web page in headless chromium, Firefox and WebKit against this build's lumiroka-render; in
# the normal pass only (the browser build has no sanitizers to add).
if [[ $build == build ]]; then
  scripts/build-web.sh
  npm ci --no-audit --no-fund --prefer-offline
  # Chromium has every test; Firefox and WebKit the engine subset. One file
  # at a time: two browsers drawing at once on a small machine upset the
  # timing of the pause tests.
  LUMIROKA_RENDER=$PWD/$build/lumiroka-render node --test --test-concurrency=1 tests/web/*.test.mjs \
    tests/web/engines/engines.test.mjs
fi
# The Debian package, built and checked once, in the normal pass.
if [[ $build == build ]]; then
  deb=$(scripts/package.sh)
  tests/package/check_package.sh "$deb" "$build"
fi
