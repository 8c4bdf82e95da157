#!/usr/bin/env bash
# Compiles the program's source with each set of flags and checks that it
# builds, or that it is refused with the message that says why:
#   check_compile.sh [--preprocess] SOURCE CXX 'FLAGS:EXPECTED'...
# EXPECTED is `builds`, `ieee` (fast-math and its parts) or `excess`
# (intermediates wider than double). With --preprocess the source is only
# preprocessed, which is enough for the guards, all of them #error: a
# fifth of the time, and a row that builds then says it is not refused.
set -u
step=-c
if [[ $1 == --preprocess ]]; then
  step=-E
  shift
fi
source=$1
cxx=$2
shift 2
declare -A message=(
  [ieee]='quadratic needs IEEE 754 double arithmetic'
  [excess]='quadratic needs each double operation rounded to double'
)
failed=0
for row in "$@"; do
  flags=${row%:*}
  want=${row##*:}
  # shellcheck disable=SC2086
  out=$("$cxx" -std=c++17 $flags "$step" -o /dev/null "$source" 2>&1)
  status=$?
  if [[ $want == builds ]]; then
    ((status == 0)) && continue
    echo "$cxx $flags: refused, but must build:"
  else
    ((status != 0)) && [[ $out == *"${message[$want]}"* ]] && continue
    echo "$cxx $flags: must be refused with \"${message[$want]}\", but gave status $status:"
  fi
  echo "$out" | head -n 5
  failed=1
done
((failed == 0)) && echo "$cxx: every row as expected ($# rows)"
exit "$failed"
