#!/usr/bin/env bash
# --list over a kept folder of reminder files prints the kept lines, byte for byte once line
# ends are set aside (a Windows console program ends its lines with CR LF). Both builds, the
# Linux one and the Windows one under Wine, are held to the same lines.
# Usage: list_golden_test.sh GOLDEN_FOLDER EXPECTED_LINES COMMAND...
set -euo pipefail
golden=$1 expected=$2
shift 2
# A copy: the program would make msg where it is missing, and the kept folder stays as it is.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$golden" "$work/Пётр и Павел"
"$@" --list --dir "$work/Пётр и Павел" >"$work/out" 2>"$work/err" || {
    echo "FAIL: the program ended with status $?:"
    cat "$work/err"
    exit 1
}
if tr -d '\r' <"$work/out" | cmp -s - "$expected"; then
    echo "PASS: $(wc -l <"$expected") lines as kept"
    echo "1 passed, 0 failed"
else
    echo "FAIL: the lines differ from $expected:"
    tr -d '\r' <"$work/out" | diff "$expected" - || true
    exit 1
fi
