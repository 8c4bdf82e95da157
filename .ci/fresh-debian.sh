#!/usr/bin/env bash
# Proves the README's set-up on a minimal Debian 12 (debootstrap
# --variant=minbase, from the mirror apt already uses) that has no package
# lists yet, as a container image ships it, in a temporary directory that
# is removed afterwards, mounts and all:
#   stage 1: only the README's first package line, then its run command with
#            "1 -3 2" on standard input; the dialogue must come out;
#   stage 2: the README's second package line, then its test command.
# Both package lines and both commands are read from the README itself and
# run as they stand: the package lines as root, with apt set to answer yes
# and to install no recommended package, the commands as an ordinary user
# on a clone of the commit under test.
#   .ci/fresh-debian.sh [COMMIT]          (default: HEAD)
# The mounts live in a mount namespace of the script's own, so that none
# outlives it in the caller's, not even when the script is killed.
set -euo pipefail
if [[ ${1:-} != --in-own-mount-namespace ]]; then
  exec unshare --mount --propagation private -- "$BASH" "$0" --in-own-mount-namespace "$@"
fi
shift
repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse "${1:-HEAD}")
suite=bookworm

# The README's "Build and run" section: fenced lines that install packages,
# and the fenced command that follows each. The README says so beside them.
mapfile -t fenced < <(awk '/^## /{build = ($0 == "## Build and run")} build && /^```/{inside = !inside; next}
                           build && inside' "$repo/README.md")
packages=()
commands=()
for line in "${fenced[@]}"; do
  if [[ $line == *"apt-get install "* ]]; then
    packages+=("$line")
  elif ((${#packages[@]} > ${#commands[@]})); then
    commands+=("$line")
  fi
done
if ((${#packages[@]} < 2 || ${#commands[@]} < 2)); then
  echo "README.md: the \"Build and run\" section needs two package lines, each followed by its command"
  exit 1
fi

mirror=$(apt-cache policy | awk -v want="$suite/main" '$3 == want && $2 ~ /^https?:/ { print $2; exit }')
[[ -n $mirror ]] || { echo "apt has no $suite mirror"; exit 1; }

# debootstrap cannot build a root whose path has a space (it finds too few
# packages), so the scratch directory is made in TMPDIR only where its path
# is plain.
scratch=${TMPDIR:-/tmp}
[[ $scratch =~ ^[A-Za-z0-9/._-]+$ ]] || scratch=/tmp
work=$(mktemp -d "$scratch/quadratic-fresh-debian.XXXXXX")
root=$work/root
cleanup() {
  for mount in dev proc; do
    if mountpoint -q "$root/$mount"; then umount -R "$root/$mount" || umount -lR "$root/$mount"; fi
  done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

started=$SECONDS
stage() { echo "== fresh Debian, $((SECONDS - started)) s: $*"; }

stage "debootstrap --variant=minbase $suite from $mirror"
# On failure, its own log too, which goes with the scratch directory.
if ! debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
  tail -n 30 "$work/debootstrap.log" "$root/debootstrap/debootstrap.log" 2>/dev/null
  exit 1
fi
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# As a container image: no package lists. Recommends would install more
# than a line names; without them, the line must be complete on its own.
rm -rf "$root"/var/lib/apt/lists/*
printf '%s\n' 'APT::Get::Assume-Yes "true";' 'APT::Install-Recommends "false";' 'quiet "2";' \
  >"$root/etc/apt/apt.conf.d/90fresh-debian"

as_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
as_newcomer() {
  chroot --userspec=newcomer:newcomer "$root" env -i HOME=/home/newcomer LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin bash -c "cd ~/quadratic && $1"
}
install_line() {
  stage "$1"
  as_root sh -c "$1" >"$work/apt.log" 2>&1 </dev/null || { tail -n 30 "$work/apt.log"; exit 1; }
}

as_root useradd --create-home newcomer
git clone -q "$repo" "$root/home/newcomer/quadratic"
git -C "$root/home/newcomer/quadratic" checkout -q "$commit"
as_root chown -R newcomer:newcomer /home/newcomer/quadratic

install_line "${packages[0]}"
stage "${commands[0]}"
out=$(printf '1 -3 2\n' | as_newcomer "${commands[0]}") || { echo "$out"; exit 1; }
want="Please enter 3 values (separated by spaces) and hit return: The Descriminant for a,b,c = (1, -3, 2) = 1
Root 1 of a,b,c = (1, -3, 2): x1 = 2
Root 2 of a,b,c = (1, -3, 2): x2 = 1"
if [[ $out != *"$want" ]]; then
  echo "$out"
  echo "the run command did not end in the dialogue"
  exit 1
fi

install_line "${packages[1]}"
stage "${commands[1]}"
as_newcomer "${commands[1]}" </dev/null >"$work/test.log" 2>&1 || { tail -n 60 "$work/test.log"; exit 1; }
grep -E 'tests passed|tests failed' "$work/test.log"
stage "both stages passed"
