#!/usr/bin/env bash
# Static checks: formatting, clang-tidy (.clang-tidy) and cppcheck, over all
# of the project's C and C++ sources, and shellcheck over its shell scripts.
#   lint/run.sh [BUILD_DIR]   (a configured build with compile_commands.json;
#                              defaults to build/test)
#   lint/run.sh --format      (formatting only; needs no build)
# Needs Debian's clang-format, clang-tidy, cppcheck and shellcheck.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
tools=(clang-format clang-tidy cppcheck shellcheck)
[[ ${1:-} == --format ]] && tools=(clang-format)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "lint/run.sh: $tool not found: install Debian's $tool"; exit 2; }
done
cxx=(src/*.cpp tests/*.cpp fuzz/*.cpp bench/*.cpp)
format() { clang-format --dry-run -Werror "${cxx[@]}" tests/*.hpp fuzz/*.hpp bench/*.c; }
if [[ ${1:-} == --format ]]; then
  format && echo "formatting: clean"
  exit
fi
build=${1:-$root/build/test}
# clang-tidy compiles every file as the build does.
if [[ ! -f $build/compile_commands.json ]]; then
  echo "lint/run.sh: $build is not a configured test build; first run: cmake --preset test"
  exit 2
fi
status=0

echo "== clang-format"
format || status=1

# Every compile command of a file is checked, so src/main.cpp is checked as
# built for Linux and as built for other POSIX systems. Only clang-tidy's
# count of the warnings it suppressed is left out.
echo "== clang-tidy"
printf '%s\n' "${cxx[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy --quiet -p "$build" 2> >(grep -Ev '^[0-9]+ warnings? generated' >&2) ||
  status=1

# One configuration, Linux's: cppcheck would otherwise take the other
# platforms' stand-ins, which return constants, for mistakes.
echo "== cppcheck"
cppcheck --enable=warning,style,performance --std=c++17 --language=c++ --library=googletest \
  --inline-suppr --error-exitcode=1 --quiet -D__linux__ -D__unix__ -Itests "${cxx[@]}" || status=1

echo "== shellcheck"
mapfile -t scripts < <(git ls-files -z | xargs -0 grep -lE '^#!.*\b(ba)?sh\b' --)
shellcheck "${scripts[@]}" || status=1

((status == 0)) && echo "static checks: clean"
exit "$status"
