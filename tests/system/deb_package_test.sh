#!/usr/bin/env bash
# The Debian package on this very system: lintian finds no error in it; apt-get installs it
# with what it depends on; the installed program prints its version, finds its sound module
# and lists a folder of reminders as the build does; apt-get purge then leaves none of its
# files. It installs into the real system, so tools/test.sh runs it on its own, never ctest;
# whatever fails, the package is purged again.
# Usage: deb_package_test.sh PACKAGE.deb SOURCE_DIR
set -euo pipefail
deb=$(realpath "$1") src=$(realpath "$2")
[ "$(id -u)" -eq 0 ] || { echo "FAIL: installing a package needs root"; exit 1; }
if dpkg-query -W -f='${Status}' klokkavard 2>/dev/null | grep -q 'ok installed'; then
    echo "FAIL: klokkavard is already installed here; this test will not replace it"
    exit 1
fi
work=$(mktemp -d)
apt_options=(-o DPkg::Lock::Timeout=600 -y -qq)
cleanup() {
    if dpkg-query -W klokkavard >/dev/null 2>&1; then
        DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" purge klokkavard >/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
version=$(dpkg-deb -f "$deb" Version)
upstream=${version%-*}
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, version $version"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

# Errors fail; the warnings left are listed in README ("Install on Debian").
status=0
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || status=$?
cat "$work/lintian"
if [ $status -ne 0 ] || grep -q '^E:' "$work/lintian"; then
    fail "lintian found errors or could not run (status $status)"
fi

DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" --no-install-recommends \
    install "$deb" >"$work/apt" 2>&1 || { cat "$work/apt"; fail "apt-get install"; }
dpkg -L klokkavard | sort >"$work/files"
for f in /usr/bin/klokkavard /usr/lib/klokkavard/klokkavard_sound.so \
    /usr/share/applications/klokkavard.desktop \
    /usr/share/icons/hicolor/scalable/apps/klokkavard.svg \
    /usr/share/icons/hicolor/16x16/apps/klokkavard.png \
    /usr/share/icons/hicolor/256x256/apps/klokkavard.png \
    /usr/share/doc/klokkavard/copyright /usr/share/doc/klokkavard/changelog.Debian.gz \
    /usr/share/doc/klokkavard/examples/klokkavard-autostart.desktop \
    /usr/share/man/man1/klokkavard.1.gz; do
    grep -qxF "$f" "$work/files" && [ -f "$f" ] || fail "$f is not installed by the package"
done

# The installed program, with a bare environment as a menu starts it.
run() {
    env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 KLOKKAVARD_SHUTDOWN_COMMAND=none \
        /usr/bin/klokkavard "$@"
}
mkdir "$work/home"
out=$(run --version)
[ "$out" = "klokkavard $upstream" ] || fail "--version printed '$out'"
run --help | grep -qxF "Sound module: /usr/lib/klokkavard/klokkavard_sound.so" ||
    fail "the installed program does not find its sound module"
bash "$src/tests/system/list_golden_test.sh" "$src/tests/system/golden" \
    "$src/tests/system/golden/list.txt" env -i PATH=/usr/bin:/bin HOME="$work/home" \
    LANG=C.UTF-8 /usr/bin/klokkavard || fail "--list from the installed program"

DEBIAN_FRONTEND=noninteractive apt-get "${apt_options[@]}" purge klokkavard >"$work/apt" 2>&1 ||
    { cat "$work/apt"; fail "apt-get purge"; }
if dpkg-query -W -f='${Status}' klokkavard 2>/dev/null | grep -q 'ok installed'; then
    fail "still installed after purge"
fi
left=()
while read -r path; do
    # Folders such as /usr/share/man/man1 are the system's; the package's own are below.
    [ -d "$path" ] && [ ! -L "$path" ] && continue
    if [ -e "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "left after purge: ${left[*]}"
for d in /usr/lib/klokkavard /usr/share/doc/klokkavard; do
    [ -e "$d" ] && fail "$d is left after purge"
done
echo "PASS: $(wc -l <"$work/files") paths installed, run, and gone after purge"
echo "1 passed, 0 failed"
