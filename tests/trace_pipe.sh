#!/bin/sh
# A regular file on standard input that cannot seek: trace_pipe of a
# tracefs instance, mounted in a mount namespace of its own, that holds the
# line "tracing_mark_write: 1 -3 2". Runs COMMAND on it, then `head -c 26`
# as the next reader of the same open file. Without a COMMAND it only mounts
# a private tracefs, to tell whether this machine can (root and unshare(1)).
#   trace_pipe.sh [COMMAND [ARGS...]]
set -eu
dir=$(mktemp -d)
trap 'rmdir "$dir"' EXIT
if [ $# -eq 0 ]; then
  unshare --mount mount -t tracefs nodev "$dir"
  exit
fi
# The namespace, and the mount with it, ends with its last process.
# shellcheck disable=SC2016 # the inner shell expands its own arguments
unshare --mount sh -ec '
  mount -t tracefs nodev "$1"
  i=$1/instances/quadratic$$
  mkdir "$i"
  removeInstance() { rmdir "$i"; }
  trap removeInstance EXIT
  echo 0 >"$i/options/context-info"
  printf "1 -3 2\n" >"$i/trace_marker"
  shift
  { "$@"; head -c 26; } <"$i/trace_pipe"' sh "$dir" "$@"
