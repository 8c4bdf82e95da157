#!/usr/bin/env bash
# Builds the Debian package from two clones of HEAD in different directories,
# with SOURCE_DATE_EPOCH from the last commit, and checks it: the same bytes
# from both, lintian clean at error and warning level, the files a Debian
# package must have, and a program and manual page that work once unpacked.
# Installs nothing and leaves nothing behind. It packages the last commit,
# not the work tree: commit first.
#   packaging/check.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
missing=0
for tool in git:git cmake:cmake ninja:ninja-build lintian:lintian dpkg-deb:dpkg man:man-db; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "packaging/check.sh: ${tool%%:*} not found: install Debian's ${tool##*:}"
    missing=1
  fi
done
((missing == 0)) || exit 2
if [[ -n $(git -C "$repo" status --porcelain) ]]; then
  echo "packaging/check.sh: the work tree has changes; the package is made from $(git -C "$repo" rev-parse --short HEAD)"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=$(git -C "$repo" log -1 --format=%ct)
export SOURCE_DATE_EPOCH

# The README's way: the program's own preset, then cpack. Prints the .deb.
package() {
  git clone -q "$repo" "$1"
  (cd "$1" && cmake --preset default && cmake --build --preset default &&
    cd build/default && cpack -G DEB) >"$1.log" 2>&1 || { cat "$1.log"; exit 1; }
  ls "$1"/build/default/quadratic_*.deb
}
deb=$(package "$work/one")
again=$(package "$work/elsewhere/two")
sha256sum "$deb" "$again"
if [[ $(sha256sum <"$deb") != $(sha256sum <"$again") ]]; then
  echo "two builds of the package differ"
  exit 1
fi

echo "== lintian (info level shown too)"
status=0
# lintian leaves files of its own in TMPDIR: it gets one in the scratch directory.
mkdir "$work/tmp"
TMPDIR=$work/tmp lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
((status == 0)) || { echo "lintian rejects $deb"; exit 1; }

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/quadratic ./usr/share/man/man1/quadratic.1.gz \
  ./usr/share/doc/quadratic/copyright ./usr/share/doc/quadratic/changelog.gz \
  ./usr/share/lintian/overrides/quadratic; do
  grep -q " $path\$" <<<"$contents" || { echo "$deb lacks $path"; exit 1; }
done

root=$work/unpacked
dpkg-deb -x "$deb" "$root"
out=$(printf '1 -3 2\n' | "$root/usr/bin/quadratic")
want="Please enter 3 values (separated by spaces) and hit return: The Descriminant for a,b,c = (1, -3, 2) = 1
Root 1 of a,b,c = (1, -3, 2): x1 = 2
Root 2 of a,b,c = (1, -3, 2): x2 = 1"
[[ $out == "$want" ]] || { echo "the unpacked program printed: $out"; exit 1; }
page=$(man -l "$root/usr/share/man/man1/quadratic.1.gz" 2>"$work/man.err")
if [[ -s $work/man.err || $page != *"quadratic - solve a quadratic equation"* ]]; then
  cat "$work/man.err"
  echo "man -l does not render the unpacked manual page"
  exit 1
fi
echo "package: $(basename "$deb") is reproducible, lintian-clean, and works unpacked"
