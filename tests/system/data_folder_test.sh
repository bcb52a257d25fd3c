#!/usr/bin/env bash
# The folder that holds msg: beside the executable when a file can be made there, else the
# user's data folder, into which the reminders beside the executable are copied once. Runs a
# copy of the program from a writable folder, from a read-only one without msg, and from a
# read-only one whose msg holds reminders (some of whose names the data folder has already).
# Usage: data_folder_test.sh REMINDERS PROGRAM [RUNNER...]
#   REMINDERS: a folder of reminder files; PROGRAM: the program to copy; RUNNER: what runs it
#   (the Windows build: Wine, whose prefix follows --prefix).
# Linux: the folders are made read-only with permissions, and as root the program runs as
# nobody, as root passes every permission check. Windows under Wine: permissions mean nothing
# to a program Wine runs as root, and a read-only mode would only set an attribute, which is
# not what keeps an ordinary user out of Program Files; the folders are made immutable
# (chattr +i), which refuses every change as an access list does.
set -euo pipefail
reminders=$1 exe=$2
shift 2
runner=("$@")
work=$(mktemp -d)
locked=()
cleanup() {
    for dir in "${locked[@]}"; do chattr -i "$dir"; done
    chmod -R u+w "$work"
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
name=$(basename "$exe")

if [[ $name == *.exe ]]; then
    prefix=
    for ((i = 0; i < ${#runner[@]} - 1; ++i)); do
        [ "${runner[i]}" = --prefix ] && prefix=${runner[i + 1]}
    done
    data="$prefix/drive_c/users/$(id -un)/AppData/Local/klokkavard"
    data_native="C:\\users\\$(id -un)\\AppData\\Local\\klokkavard"
    # The data folder lives in the shared Wine prefix: only what this test makes goes.
    forget_data() { rm -rf "$data/msg" "$data/.klokkavard-copied"; }
    make_readonly() {
        chattr +i "$@" || {
            echo "Not run here: missing capability: chattr +i (root, on a file system with it)"
            exit 0
        }
        locked+=("$@")
    }
    run_as=()
    # Every other folder is seen through Wine's drive Z:.
    native() {
        case $1 in
        "$data"*) local rest=${1#"$data"}; echo "$data_native${rest//\//\\}" ;;
        *) echo "Z:${1//\//\\}" ;;
        esac
    }
else
    data="$work/home/data/klokkavard"
    data_native=$data
    forget_data() { rm -rf "$data"; }
    make_readonly() { chmod 555 "$@"; }
    run_as=()
    # Root passes every permission check, so the program runs as an ordinary user.
    [ "$(id -u)" -eq 0 ] && run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    native() { echo "$1"; }
fi
mkdir -p "$work/home/data"
for folder in portable installed shipped; do
    mkdir -p "$work/$folder"
    cp "$exe" "$work/$folder/$name"
done
mkdir "$work/shipped/msg"
cp "$reminders"/* "$work/shipped/msg/"
taken=$(ls "$work/shipped/msg" | head -n 1)
[ -n "$taken" ] || { echo "FAIL: no reminders in $reminders"; exit 1; }
[ ${#run_as[@]} -gt 0 ] && chown -R 65534:65534 "$work/portable" "$work/home"
make_readonly "$work/installed" "$work/shipped/msg" "$work/shipped/msg"/* "$work/shipped"

passed=0 failed=0
pass() { echo "PASS: $1"; passed=$((passed + 1)); }
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }
# run FOLDER: --list --verbose of that folder's program, into $work/out and $work/err.
run() {
    env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/data" \
        WINEDEBUG=-all "${run_as[@]}" "${runner[@]}" "$work/$1/$name" --list --verbose \
        >"$work/out" 2>"$work/err" || true
    tr -d '\r' <"$work/out" >"$work/out.lf"
    tr -d '\r' <"$work/err" >"$work/err.lf"
}
first_line() { head -n 1 "$work/out.lf"; }
# expect_dir CHECK FOLDER: the program said it keeps its reminders in FOLDER.
expect_dir() {
    local expected
    expected="Program directory: $(native "$2")"
    if [ "$(first_line)" = "$expected" ]; then
        pass "$1"
    else
        fail "$1: got '$(first_line)', expected '$expected'"
    fi
}

forget_data
run portable
expect_dir "a writable folder stays portable" "$work/portable"

run installed
expect_dir "a read-only folder uses the data folder" "$data"
[ -d "$data/msg" ] && pass "msg is made in the data folder" ||
    fail "msg not made in the data folder"
[ ! -e "$work/installed/msg" ] && pass "nothing is made in the read-only folder" ||
    fail "msg made in the read-only folder"
[ ! -s "$work/err.lf" ] && pass "nothing to copy, nothing said" ||
    fail "said without reminders to copy: $(cat "$work/err.lf")"

# A reminder of the same name the user already has in the data folder stays as it is.
forget_data
mkdir -p "$data/msg"
printf 'mine\r\n' >"$data/msg/$taken"
[ ${#run_as[@]} -gt 0 ] && chown -R 65534:65534 "$work/home"
run shipped
expect_dir "a read-only folder with reminders uses the data folder" "$data"
copies=0 names=0
for file in "$work/shipped/msg"/*; do
    [ "$(basename "$file")" = "$taken" ] && continue
    names=$((names + 1))
    cmp -s "$file" "$data/msg/$(basename "$file")" && copies=$((copies + 1))
done
[ "$copies" -eq "$names" ] && pass "the reminders are copied" ||
    fail "$copies of $names reminders copied into the data folder"
[ "$(cat "$data/msg/$taken")" = $'mine\r' ] && pass "a reminder of the same name is kept" ||
    fail "the data folder's own $taken was replaced"
cmp -s "$reminders/$taken" "$work/shipped/msg/$taken" && pass "the originals stay" ||
    fail "the original $taken changed"
said=$(cat "$work/err.lf")
if [[ $said == *"$(native "$data/msg")"* && $said == *"$(native "$work/shipped/msg")"* &&
    $said == *"not replaced: $taken."* ]]; then
    pass "the copy is told, with both folders and the name not replaced"
else
    fail "the copy is not told as it should be: '$said'"
fi

# A reminder the user deleted from the data folder is not brought back.
gone=$(ls "$work/shipped/msg" | grep -vx "$taken" | head -n 1)
rm -f "$data/msg/$gone"
run shipped
expect_dir "a later start uses the data folder" "$data"
[ ! -s "$work/err.lf" ] && pass "a later start says nothing" ||
    fail "a later start says again: $(cat "$work/err.lf")"
[ ! -e "$data/msg/$gone" ] && pass "a later start copies nothing" ||
    fail "a later start copied $gone again"

[[ $name == *.exe ]] && forget_data
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
