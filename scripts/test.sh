#!/usr/bin/env bash
# Installs what is missing, builds Lumiroka and runs the whole test suite, then
# the web page's tests and the Debian package's checks. With --sanitize the
# build uses AddressSanitizer and UndefinedBehaviorSanitizer, and the web page
# and the package are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --tests
build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ "${1:-}" == "--sanitize" ]]; then
  build=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DLUMIROKA_SANITIZE=ON)
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
# The web page in headless chromium against this build's lumiroka-render; in
# the normal pass only (the browser build has no sanitizers to add).
if [[ $build == build ]]; then
  scripts/build-web.sh
  npm ci --no-audit --no-fund --prefer-offline
  LUMIROKA_RENDER=$PWD/$build/lumiroka-render node --test tests/web/page.test.mjs tests/web/recording.test.mjs
fi
# The Debian package, built and checked once, in the normal pass.
if [[ $build == build ]]; then
  deb=$(scripts/package.sh)
  tests/package/check_package.sh "$deb" "$build"
fi
