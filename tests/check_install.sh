#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what lands there:
#   check_install.sh CMAKE BUILD_DIR SOURCE_DIR
set -eu
cmake=$1
build=$2
source=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/quadratic" || { echo "no bin/quadratic"; exit 1; }
gzip -dc "$prefix/share/man/man1/quadratic.1.gz" | cmp -s - "$source/man/quadratic.1" ||
  { echo "share/man/man1/quadratic.1.gz is not the compressed manual page"; exit 1; }
for doc in copyright changelog.gz; do
  test -f "$prefix/share/doc/quadratic/$doc" || { echo "no share/doc/quadratic/$doc"; exit 1; }
done
out=$(printf '1 2 1' | timeout 10 "$prefix/bin/quadratic")
want='Please enter 3 values (separated by spaces) and hit return: The Descriminant for a,b,c = (1, 2, 1) = 0
There is only ONE ROOT for a,b,c = (1, 2, 1): x = -1'
[[ $out == "$want" ]] || { echo "installed program printed: $out"; exit 1; }
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
