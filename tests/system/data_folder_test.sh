#!/usr/bin/env bash
# The folder that holds msg: beside the executable when it can be kept there, else the
# user's data folder. Runs a copy of the program from a writable and from a read-only folder.
# Usage: data_folder_test.sh KLOKKAVARD
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/portable" "$work/installed" "$work/home"
cp "$exe" "$work/portable/klokkavard"
cp "$exe" "$work/installed/klokkavard"

# Root passes every permission check, so the program runs as an ordinary user where it can.
if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$work/portable" "$work/home"
    run=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
    run=()
fi
chmod 555 "$work/installed"

fail=0
check() { # name expected-directory command...
    local name=$1 expected=$2; shift 2
    local out
    out=$(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
        "${run[@]}" "$@" --list --verbose 2>/dev/null | head -n 1)
    if [ "$out" = "Program directory: $expected" ]; then
        echo "PASS: $name"
    else
        echo "FAIL: $name: got '$out', expected '$expected'"
        fail=1
    fi
}
check "writable folder stays portable" "$work/portable" "$work/portable/klokkavard"
check "read-only folder uses the data folder" "$work/home/data/klokkavard" "$work/installed/klokkavard"
[ -d "$work/home/data/klokkavard/msg" ] || { echo "FAIL: msg not created in the data folder"; fail=1; }
[ ! -e "$work/installed/msg" ] || { echo "FAIL: msg created in the read-only folder"; fail=1; }
if [ $fail -eq 0 ]; then echo "3 passed, 0 failed"; else exit 1; fi
