#!/bin/sh
# Runs two lumiroka-render builds over the same key scripts and compares what
# they show, write and play: every scene with a fast, a slow and a stopped
# run (a picture of every tick of the fast run, the last picture, the text
# log and the tone log), scene 8 with r > 0, r < 0 and r = 0.
#   bench/compare_renders.sh OLD_RENDER NEW_RENDER
# Prints one line per case and exits 1 when any output differs. Changes
# that must keep pictures, texts and tones as they are are checked with it.
# PNGs are compared by their pixels (the RGB they decode to), not their bytes:
# how a picture is packed may change, what it shows may not.
set -eu
[ $# -eq 2 ] || { echo "usage: bench/compare_renders.sh OLD_RENDER NEW_RENDER" >&2; exit 2; }
old=$1 new=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A picture of every tick for `ticks` ticks.
shots() {
  i=0
  while [ "$i" -lt "$1" ]; do printf ' shot @/t%03d.pgm wait 1' "$i"; i=$((i + 1)); done
}

# Replaces a PNG by the binary PPM of its pixels.
png_to_ppm() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
path = sys.argv[1]
data = open(path, 'rb').read()
pos, idat, palette = 8, b'', None
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
    elif kind == b'PLTE':
        palette = body
    elif kind == b'IDAT':
        idat += body
    pos += 12 + length
if interlace or depth not in (1, 2, 4, 8) or colour not in (2, 3, 6) or (colour != 3 and depth != 8):
    sys.exit(path + ': not a PNG this check reads')
channels = {2: 3, 3: 1, 6: 4}[colour]
stride = (width * channels * depth + 7) // 8
step = max(1, channels * depth // 8)
raw, rows, above = zlib.decompress(idat), [], bytearray(stride)
for y in range(height):
    kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a = line[x - step] if x >= step else 0
        b = above[x]
        c = above[x - step] if x >= step else 0
        p = a + b - c
        predictor = [0, a, b, (a + b) // 2,
                     a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c]
        line[x] = (line[x] + predictor[kind]) & 255
    rows.append(line)
    above = line
rgb = bytearray()
for line in rows:
    if colour == 3:
        per = 8 // depth
        for x in range(width):
            i = (line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1)
            rgb += palette[3 * i:3 * i + 3]
    else:
        for x in range(width):
            rgb += line[x * channels:x * channels + 3]
open(path[:-4] + '.ppm', 'wb').write(b'P6\n%d %d\n255\n' % (width, height) + rgb)
PY
  rm "$1"
}

failed=0
case_n=0
run_case() {  # name, script
  case_n=$((case_n + 1))
  for side in old new; do
    dir="$work/$case_n-$side"
    mkdir -p "$dir"
    tool=$old
    [ "$side" = new ] && tool=$new
    script=$(printf '%s' "$2" | sed "s|@|$dir|g")
    "$tool" --keys "$script" --indices "$dir/last.pgm" --png "$dir/last.png" --texts "$dir/texts.txt" \
      --tones "$dir/tones.txt" --tail 20 >/dev/null
    png_to_ppm "$dir/last.png"
    # The texts as drawn; their entries' names are no output of the program.
    cut -f1-8 "$dir/texts.txt" > "$dir/texts.drawn" && rm "$dir/texts.txt"
  done
  if diff -r "$work/$case_n-old" "$work/$case_n-new" >/dev/null; then
    echo "same      $1 ($(ls "$work/$case_n-new" | wc -l) files)"
  else
    echo "DIFFERENT $1"
    failed=1
  fi
}

fast="s$(shots 30) s wait 30"
slow="l wait 230"
stopped="s wait 10.5 DOWN wait 40"
for scene in "1 o" "1 m" 2 3 4 5 6 7; do
  for run in fast slow stopped; do
    eval "keys=\$$run"
    run_case "scene $scene, $run run" "wait 5 $scene wait 30 $keys RET wait 40 x wait 20"
  done
done
# Z = 50; Ra = 100, 25 and 50.
for ra in "1 0 0:r > 0" "2 5:r < 0" "5 0:r = 0"; do
  for run in fast slow stopped; do
    eval "keys=\$$run"
    run_case "scene 8, ${ra#*:}, $run run" \
      "wait 5 8 wait 20 5 wait 1 0 wait 1 RET wait 5 ${ra%%:*} RET wait 30 $keys RET wait 40 x wait 20"
  done
done
# The help pages over the menu and over a scene's closing wait, and the colour page.
run_case "help pages and colours" \
  "wait 5 F1 wait 20 x wait 10 2 wait 30 s wait 30 RET wait 10 F2 wait 20 x wait 10 x wait 20 f wait 10 c wait 20"
# A presenter remote's keys, which a lecture alone takes: at the menu, at a
# scene's prompt, during a run, at the closing texts, at the quit question.
run_case "presenter keys outside a lecture" \
  "wait 5 PGDN wait 10 PGUP wait 10 F5 wait 10 b wait 10 . wait 10 ESC wait 10 6 wait 30 PGDN wait 10 F5 wait 10 b \
wait 10 s wait 5 PGUP wait 3 PGDN wait 3 . wait 30 ESC wait 10 RET wait 40 PGDN wait 20 RET wait 30 PGUP wait 20"
exit $failed
