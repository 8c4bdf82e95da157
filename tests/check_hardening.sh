#!/usr/bin/env bash
# Checks that a built binary is hardened as the build promises:
#   check_hardening.sh BINARY static|dynamic|any
# `any` takes either link, as a cross toolchain gives it, and says which.
# A dynamic binary must also show the stack protector.
set -u
bin=$1
kind=$2
headers=$(readelf -hlW "$bin") || exit 1
dynamic=$(readelf -dW "$bin") || exit 1
failed=0
fail() {
  echo "$bin: $1"
  failed=1
}
grep -q 'Type: *DYN' <<<"$headers" || fail "not position-independent (ELF type is not DYN)"
grep -q 'Flags:.*PIE' <<<"$dynamic" || fail "no PIE flag"
grep -q 'GNU_RELRO' <<<"$headers" || fail "no RELRO segment"
grep -q 'BIND_NOW' <<<"$dynamic" || fail "no BIND_NOW, so RELRO is only partial"
grep -Eq 'GNU_STACK.* RW +0x' <<<"$headers" || fail "stack is executable or unmarked"
if [[ $kind == any ]]; then
  kind=dynamic
  grep -q 'INTERP' <<<"$headers" || kind=static
fi
if [[ $kind == static ]]; then
  ! grep -q 'INTERP' <<<"$headers" || fail "has an interpreter, so it is not statically linked"
  ! grep -q '(NEEDED)' <<<"$dynamic" || fail "needs shared libraries"
else
  # The stack protector shows only where the C library's handler is
  # imported: a static binary has that handler, used or not.
  symbols=$(readelf --dyn-syms -W "$bin") || exit 1
  grep -q ' __stack_chk_fail' <<<"$symbols" || fail "no stack protector (__stack_chk_fail not imported)"
fi
if ((failed == 0)); then echo "$bin: hardened ($kind)"; fi
exit "$failed"
