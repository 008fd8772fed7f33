#!/bin/sh
# Measures the desktop backend's figures in a private X server:
#   bench/desktop_measure.sh [BUILD_DIR]        (default: build)
# FILTER=REGEX picks benchmarks (default: all BM_Desktop ones). Needs Xvfb
# (Debian package xvfb). Prints the benchmark table and the CPU the X server
# itself used meanwhile. The server runs with -noreset: each benchmark opens
# and closes its own window, and a server that resets when its last client
# leaves would turn the next one away.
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
DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$bench" --benchmark_filter="${FILTER:-BM_Desktop}" 2>&1 | grep -v '^\*\*\*'
after=$(xticks)
echo "X server CPU during the run: $(( (after - before) * 1000 / $(getconf CLK_TCK) )) ms"
