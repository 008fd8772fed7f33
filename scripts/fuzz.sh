#!/usr/bin/env bash
# The libFuzzer targets of tests/fuzz, built with clang 14 under
# AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/.
#
#   scripts/fuzz.sh                   lists the targets
#   scripts/fuzz.sh TARGET SECONDS    runs one target for that long
#   scripts/fuzz.sh --all SECONDS     runs every target at once for that long
#
# Each run starts from the seed corpus in tests/fuzz/corpus/TARGET and keeps
# what it learns in build-fuzz/corpus/TARGET. A finding (crash, sanitizer
# report, failed check, hang or memory blow-up) is saved as
# build-fuzz/findings/TARGET-* and makes the script exit 1; replay it with
# build-fuzz/tests/fuzz/fuzz-TARGET FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(script number text-field format program)
# The longest input of each target: scripts and lines of any length the
# parsers take, a picture with a value, a key sequence of a few thousand ticks.
declare -A max_len=([script]=4096 [number]=300 [text-field]=300 [format]=72 [program]=2048)
declare -A dict=([script]=tests/fuzz/script.dict [number]=tests/fuzz/number.dict)

usage() {
  echo "usage: scripts/fuzz.sh [TARGET SECONDS | --all SECONDS]"
  echo "targets: ${targets[*]}"
}

if (($# == 0)); then
  usage
  exit 0
fi
if (($# != 2)) || ! [[ $2 =~ ^[0-9]+$ ]]; then
  usage >&2
  exit 2
fi
if [[ $1 == --all ]]; then
  chosen=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $1 "* ]]; then
  chosen=("$1")
else
  echo "scripts/fuzz.sh: no fuzz target '$1'" >&2
  usage >&2
  exit 2
fi
seconds=$2

scripts/setup-debian.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DLUMIROKA_FUZZ=ON >/dev/null
cmake --build build-fuzz >/dev/null
mkdir -p build-fuzz/findings

run_target() {
  local t=$1 log=build-fuzz/fuzz-$1.log
  mkdir -p "build-fuzz/corpus/$t"
  local args=(-max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=10 -rss_limit_mb=2048
              -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t-")
  [[ -n ${dict[$t]:-} ]] && args+=(-dict="${dict[$t]}")
  "build-fuzz/tests/fuzz/fuzz-$t" "${args[@]}" "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1
}

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
for t in "${chosen[@]}"; do
  run_target "$t" &
  pids+=($!)
done
failed=0
passed=0
for i in "${!chosen[@]}"; do
  t=${chosen[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/fuzz-$t.log" | tail -1)
  if ((status == 0)); then
    echo "fuzz $t: ${runs:-?} executions in ${seconds} s, no findings"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz $t: FINDING after ${runs:-?} executions (exit $status):"
    grep -E 'ERROR|check failed|runtime error|SUMMARY|Test unit written' "build-fuzz/fuzz-$t.log" | head -8 | sed 's/^/  /'
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
