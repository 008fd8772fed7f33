#!/usr/bin/env bash
# Installs what is missing, builds Lumiroka and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target lumiroka lumiroka-render
exec build/lumiroka "$@"
