#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what lands there:
#   check_install.sh CMAKE BUILD_DIR
set -eu
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/quadratic" || { echo "no bin/quadratic"; exit 1; }
test -f "$prefix/share/man/man1/quadratic.1" || { echo "no share/man/man1/quadratic.1"; exit 1; }
out=$(printf '1 2 1' | "$prefix/bin/quadratic")
want='Please enter 3 values (separated by spaces) and hit return: The Descriminant for a,b,c = (1, 2, 1) = 0
There is only ONE ROOT for a,b,c = (1, 2, 1): x = -1'
[[ $out == "$want" ]] || { echo "installed program printed: $out"; exit 1; }
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
