#!/usr/bin/env bash
# Makes the README's pictures: for every key script docs/pictures/NAME.keys,
# the picture lumiroka-render shows at its end, as docs/pictures/NAME.png (or
# in the folder given). Uses build/lumiroka-render unless LUMIROKA_RENDER
# names another.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/pictures}
render=${LUMIROKA_RENDER:-build/lumiroka-render}
for keys in docs/pictures/*.keys; do
  name=$(basename "$keys" .keys)
  "$render" --script "$keys" --png "$out/$name.png"
done
