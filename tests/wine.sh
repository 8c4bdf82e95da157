#!/bin/sh
# Runs a Windows program under Wine, quietly and in a Wine prefix of its own:
#   wine.sh WINE64 PREFIX PROGRAM [ARGS...]
#   wine.sh WINE64 PREFIX --start   set the prefix up and keep a wineserver
#                                   running, so that runs need not start one
#   wine.sh WINE64 PREFIX --stop    end that wineserver
set -eu
wine=$1
export WINEPREFIX="$2" WINEDEBUG=-all
shift 2
# Wine writes menus and file types into HOME, and its server's files into
# TMPDIR: both are the prefix's own, so that nothing is left outside it.
export HOME="$WINEPREFIX/home" TMPDIR="$WINEPREFIX/tmp"
server=$(dirname "$wine")/wineserver
# Debian's Wine has no preloader to reserve the addresses Wine needs, so with
# address-space randomisation about one start in 3000 fails before the
# program runs ("failed to map the shared user data"). Without it, none do.
norandom="setarch $(uname -m) -R"
case "$1" in
  --start)
    mkdir -p "$HOME" "$TMPDIR"
    # Nothing that stays running may hold on to the caller's output.
    "$server" -p </dev/null >/dev/null 2>&1
    exec $norandom "$wine" wineboot --init </dev/null >/dev/null 2>&1
    ;;
  --stop) exec "$server" -k ;;
  *) exec $norandom "$wine" "$@" ;;
esac
