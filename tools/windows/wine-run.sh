#!/usr/bin/env bash
# Runs a program of the Windows build under Wine; ctest's emulator for that build:
#   wine-run.sh --prefix DIR [--dll-dir DIR]... PROGRAM.exe [ARGUMENTS...]
# The Wine prefix DIR is made on first use. No display reaches the program: the tests here
# need none, and a window must never open on the desktop of whoever runs them.
# Wine keeps QT_* variables away from Windows programs and passes WINEQT_* on as QT_*, so each
# QT_* variable goes over that way. A QtTest program under Wine prints nothing into a pipe:
# given "-o FILE,txt" it writes FILE, which is printed here after the run.
set -uo pipefail

prefix=
dll_dirs=()
while [ $# -gt 0 ]; do
    case "$1" in
    --prefix) prefix=$2; shift 2 ;;
    --dll-dir) dll_dirs+=("$2"); shift 2 ;;
    *) break ;;
    esac
done
if [ -z "$prefix" ] || [ $# -eq 0 ]; then
    echo "usage: $0 --prefix DIR [--dll-dir DIR]... PROGRAM.exe [ARGUMENTS...]" >&2
    exit 2
fi

export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
path=
for dir in "${dll_dirs[@]}"; do
    path+="${path:+;}Z:${dir//\//\\}"
done
export WINEPATH=$path
while IFS='=' read -r name _; do
    [[ $name == QT_* ]] && export "WINE$name=${!name}"
done < <(env)

# Tests that run side by side share the prefix: the first one makes it.
mkdir -p "$(dirname "$prefix")"
flock -o "$prefix.lock" bash -c '[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1'

log=
previous=
for arg in "$@"; do
    if [ "$previous" = -o ] && [[ $arg == *,txt ]]; then
        log=${arg%,txt}
        rm -f "$log"
    fi
    previous=$arg
done

wine "$@"
status=$?
[ -n "$log" ] && [ -f "$log" ] && cat "$log"
exit $status
