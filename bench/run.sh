#!/usr/bin/env bash
# Measures whole runs of quadratic beside /bin/true, the same dialogue in C
# stdio, and quadratic linked dynamically, with standard input from a file
# and through a pipe. Prints a Markdown table for each; says on standard
# error what it is measuring meanwhile.
#   bench/run.sh [--quick] [BUILD_DIR]      (BUILD_DIR defaults to build/test)
# --quick takes fewer samples, for CI; the figures are printed, never judged.
# Needs valgrind (Debian's valgrind) and a test build (cmake --workflow
# --preset test), whose benchmark tools it runs.
set -euo pipefail

quick=0
if [[ ${1:-} == --quick ]]; then
  quick=1
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
say() { echo "bench/run.sh: $*" >&2; }

# Everything it needs, before anything is measured.
missing=0
for tool in valgrind:valgrind cat:coreutils head:coreutils tr:coreutils awk:mawk; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    say "${tool%%:*} not found: install Debian's ${tool##*:}"
    missing=1
  fi
done
for built in quadratic quadratic_dynamic bench/stdio_baseline bench/bench_harness; do
  if [[ ! -x $build/$built ]]; then
    say "$build/$built not found: build the benchmark with cmake --workflow --preset test"
    missing=1
  fi
done
((missing == 0)) || exit 2
build=$(cd "$build" && pwd)
runs=1000
big_runs=5
if ((quick)); then
  runs=50
  big_runs=1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
size=$((64 * 1024 * 1024))
printf '1 -3 2\n' >"$tmp/small"
{ head -c "$size" /dev/zero | tr '\0' ' '; printf '1 -3 2\n'; } >"$tmp/spaces"
{ head -c "$size" /dev/zero | tr '\0' '7'; printf ' 1 1\n'; } >"$tmp/digits"

names=("/bin/true" "C stdio, dynamic" "quadratic, dynamic" "quadratic, static PIE")
progs=(/bin/true "$build/bench/stdio_baseline" "$build/quadratic_dynamic" "$build/quadratic")
readers=("${progs[@]:1}")
harness=$build/bench/bench_harness

# Instructions for one run on `1 -3 2` from a file, or through a pipe, in an
# empty environment so that the count does not depend on who runs it.
instructions() {
  env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" <"$tmp/small" 2>&1 >/dev/null |
    sed -n 's/.*refs: *//p' | tr -d ,
}
piped_instructions() {
  # shellcheck disable=SC2002 # cat makes standard input a pipe
  cat "$tmp/small" | env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/.*refs: *//p' | tr -d ,
}

declare -A ir wall ws_us ws_rss dig_rss pipe_ir pipe_us pipe_rss
say "counting instructions per run under callgrind, from a file and through a pipe"
for p in "${progs[@]}"; do
  ir[$p]=$(instructions "$p")
  pipe_ir[$p]=$(piped_instructions "$p")
done
say "timing $runs runs of each on 1 -3 2"
while IFS=$'\t' read -r p us _; do wall[$p]=$us; done < <("$harness" "$runs" "$tmp/small" "${progs[@]}")
say "timing $big_runs runs of each on 64 MiB, from a file and through a pipe, and their peak RSS"
while IFS=$'\t' read -r p us rss; do
  ws_us[$p]=$us
  ws_rss[$p]=$rss
done < <("$harness" "$big_runs" "$tmp/spaces" "${readers[@]}")
while IFS=$'\t' read -r p _ rss; do dig_rss[$p]=$rss; done < <("$harness" "$big_runs" "$tmp/digits" "${readers[@]}")
while IFS=$'\t' read -r p us rss; do
  pipe_us[$p]=$us
  pipe_rss[$p]=$rss
done < <("$harness" --pipe "$big_runs" "$tmp/spaces" "${readers[@]}")

true_ir=${ir[/bin/true]}
stdio=${progs[1]}
# One row: name, instructions, wall time, then the 64 MiB figures (time on
# spaces, its C stdio baseline, peak RSS on spaces, peak RSS on digits).
row() {
  awk -v name="$1" -v ir="$2" -v t="$true_ir" -v wall="$3" -v ws="$4" -v base="$5" -v wsr="$6" \
    -v dr="${7-}" -v bytes="$size" '
    function grouped(n, s) {
      s = sprintf("%d", n)
      while (s ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9](,|$)/, ",&", s)
      return s
    }
    function mib(kib) { return kib == "" ? "—" : sprintf("%.1f MiB", kib / 1024) }
    BEGIN {
      printf "| %s | %s | %.2f× |", name, grouped(ir), ir / t
      if (wall != "-") printf " %.0f µs |", wall
      printf " %s |", mib(wsr)
      if (dr != "-") printf " %s |", mib(dr)
      printf " %s | %s |\n", ws == "" ? "—" : sprintf("%.0f", bytes / ws),
        ws == "" ? "—" : sprintf("%.2f×", ws / base)
    }'
}
echo "From a file:"
echo
echo "| build | instructions per run | vs /bin/true | median wall time ($runs runs) | peak RSS, 64 MiB spaces | peak RSS, 64 MiB digits | MB/s on spaces | time on spaces vs C stdio |"
echo "|---|---|---|---|---|---|---|---|"
for i in "${!progs[@]}"; do
  p=${progs[$i]}
  row "${names[$i]}" "${ir[$p]}" "${wall[$p]}" "${ws_us[$p]:-}" "${ws_us[$stdio]}" "${ws_rss[$p]:-}" \
    "${dig_rss[$p]:-}"
done
echo
echo "Through a pipe:"
echo
echo "| build | instructions per run | vs /bin/true | peak RSS, 64 MiB spaces | MB/s on spaces | time on spaces vs C stdio |"
echo "|---|---|---|---|---|---|"
for i in "${!progs[@]}"; do
  p=${progs[$i]}
  row "${names[$i]}" "${pipe_ir[$p]}" - "${pipe_us[$p]:-}" "${pipe_us[$stdio]}" "${pipe_rss[$p]:-}" -
done
