#!/bin/sh
# Measures the desktop figures in a private X server:
#   bench/desktop_measure.sh [BUILD_DIR]        (default: build)
# First the backend's own figures (lumiroka_bench; FILTER=REGEX picks them,
# default the BM_Desktop ones, the scaler alone and their floor, a memcpy of
# the shown picture), then the whole programs measured from outside
# (lumiroka_program_bench: waiting CPU and wake-ups per thread, first frame,
# memory, render-tool wall time; PROGRAM_FILTER=REGEX picks them, default all,
# "none" skips them). LUMIROKA_DESKTOP and LUMIROKA_RENDER may name the
# programs of another build to measure them the same way. Needs Xvfb
# (Debian package xvfb). Prints the benchmark table and the CPU the X server
# itself used meanwhile. The server runs with -noreset: each benchmark opens
# and closes its own window, and a server that resets when its last client
# leaves would turn the next one away. libX11 keeps no compiled compose table
# for root, so run by root the first-frame figure includes parsing it (about
# 15 ms); run by another user (with a HOME it can write) it shows what a
# user's later starts cost.
set -eu
build=${1:-build}
bench="$build/lumiroka_bench"
[ -x "$bench" ] || { echo "desktop_measure: no $bench; build the target lumiroka_bench first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "desktop_measure: needs Xvfb (apt-get install xvfb)" >&2; exit 2; }

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1400x1100x24 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r display <"$fifo"

xticks() { awk '{print $14 + $15}' "/proc/$xvfb/stat"; }
before=$(xticks)
DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$bench" --benchmark_filter="${FILTER:-BM_Desktop|BM_MemcpyPicture|BM_SharpScale}" 2>&1 | grep -v '^\*\*\*'
program_bench="$build/lumiroka_program_bench"
if [ "${PROGRAM_FILTER:-}" != none ] && [ -x "$program_bench" ]; then
  DISPLAY=":$display" "$program_bench" --benchmark_filter="${PROGRAM_FILTER:-.}" 2>&1 | grep -v '^\*\*\*'
fi
after=$(xticks)
echo "X server CPU during the run: $(( (after - before) * 1000 / $(getconf CLK_TCK) )) ms"
