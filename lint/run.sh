#!/usr/bin/env bash
# Static checks: formatting, clang-tidy (.clang-tidy) and cppcheck, over all
# of the project's C and C++ sources.
#   lint/run.sh [BUILD_DIR]   (a configured build with compile_commands.json;
#                              defaults to build/test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
cd "$root"
cxx=(src/*.cpp tests/*.cpp fuzz/*.cpp bench/*.cpp)
status=0

echo "== clang-format"
clang-format --dry-run -Werror "${cxx[@]}" tests/*.hpp fuzz/*.hpp bench/*.c || status=1

echo "== clang-tidy"
printf '%s\n' "${cxx[@]}" | xargs -P "$(nproc)" -n 1 clang-tidy --quiet -p "$build" 2>/dev/null ||
  status=1

echo "== cppcheck"
cppcheck --enable=warning,style,performance --std=c++17 --language=c++ --library=googletest \
  --inline-suppr --error-exitcode=1 --quiet -Itests "${cxx[@]}" || status=1

((status == 0)) && echo "static checks: clean"
exit "$status"
