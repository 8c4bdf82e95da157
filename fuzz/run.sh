#!/usr/bin/env bash
# A bounded AFL++ session over the program's standard input, then a replay of
# every input it kept through the program, checked against the input model.
#   fuzz/run.sh PROGRAM REPLAY OUT_DIR
# OUT_DIR is made afresh: one that this script made before is replaced, and
# any other that is not empty is refused, so that nothing else is lost.
# QUADRATIC_FUZZ_SECONDS sets the length of the session (default 60).
# QUADRATIC_FUZZ_JOBS sets how many fuzzers share it (default: the number of
# cores, at most 8).
set -euo pipefail
program=$1
replay=$2
out=$3
seconds=${QUADRATIC_FUZZ_SECONDS:-60}
jobs=${QUADRATIC_FUZZ_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
here=$(cd "$(dirname "$0")" && pwd)
marker=.made-by-fuzz-run.sh
if [[ -d $out && ! -e $out/$marker && -n $(ls -A "$out") ]]; then
  echo "fuzz/run.sh: $out is not a directory this script made; name a new one"
  exit 2
fi
if [[ -e $out/$marker ]]; then rm -rf "$out"; fi
mkdir -p "$out"
: >"$out/$marker"

# Quiet, unattended, and free to share the machine with other jobs. Sanitizer
# reports abort, so that the fuzzer sees them as crashes.
export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_NO_AFFINITY=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0

# One main fuzzer and secondaries that share their findings. -t 1000: an
# input that runs for over a second is a hang.
pids=()
for ((i = 0; i < jobs; ++i)); do
  role=(-S "s$i")
  ((i == 0)) && role=(-M main)
  afl-fuzz -i "$here/seeds" -o "$out" -x "$here/dialogue.dict" -t 1000 -m none -V "$seconds" \
    "${role[@]}" -- "$program" >"$out/${role[1]}.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    name=main
    ((i == 0)) || name=s$i
    tail -n 30 "$out/$name.log"
    echo "afl-fuzz ($name) failed; its log is $out/$name.log"
    failed=1
  fi
done
((failed == 0)) || exit 1

sum() { awk -v key="$1" '$1 == key { total += $3 } END { print total + 0 }' "$out"/*/fuzzer_stats; }
main_stat() { sed -n "s/^$1 *: *//p" "$out/main/fuzzer_stats"; }
most() { awk -v key="$1" '$1 == key && $3 > top { top = $3 } END { print top + 0 }' "$out"/*/fuzzer_stats; }
crashes=$(sum saved_crashes)
hangs=$(sum saved_hangs)
echo "fuzzing: $seconds s with $jobs fuzzers, $(sum execs_done) executions," \
  "$(main_stat corpus_count) paths in the main queue, $(most edges_found) edges at most," \
  "$crashes crashes, $hangs hangs"

# The replay runs the program with leak detection on, and checks every kept
# input, crashes and hangs included, for exit status, stderr and output.
unset ASAN_OPTIONS UBSAN_OPTIONS
status=0
"$replay" "$out"/*/queue "$out"/*/crashes "$out"/*/hangs || status=1
if ((crashes != 0 || hangs != 0)); then
  echo "the fuzzer found crashes or hangs: see $out/*/crashes and $out/*/hangs"
  status=1
fi
exit "$status"
