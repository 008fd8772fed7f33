#!/bin/sh
# Runs two lumiroka-render builds over the same key scripts and compares what
# they show, write and play: every scene with a fast, a slow and a stopped
# run (a picture of every tick of the fast run, the last picture, the text
# log and the tone log), scene 8 with r > 0, r < 0 and r = 0.
#   bench/compare_renders.sh OLD_RENDER NEW_RENDER
# Prints one line per case and exits 1 when any output differs. Changes
# that must keep pictures, texts and tones as they are are checked with it.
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
    "$tool" --keys "$script" --indices "$dir/last.pgm" --texts "$dir/texts.txt" --tones "$dir/tones.txt" \
      --tail 20 >/dev/null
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
exit $failed
