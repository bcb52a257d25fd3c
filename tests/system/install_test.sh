#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop entries and icons.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 src=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/klokkavard share/applications/klokkavard.desktop \
    share/icons/hicolor/scalable/apps/klokkavard.svg \
    share/icons/hicolor/32x32/apps/klokkavard.png share/icons/hicolor/256x256/apps/klokkavard.png; do
    [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
# The program itself links neither the media framework nor a network library: every start
# would load them.
if ldd "$prefix/bin/klokkavard" | grep -E 'libQt6(Multimedia|Network)'; then exit 1; fi
# The sound module is installed, the installed program finds it, and it finds all it needs.
module=$(find "$prefix" -name 'klokkavard_sound.*')
[ -n "$module" ] || { echo "missing after install: the sound module"; exit 1; }
help=$(env -i PATH=/usr/bin:/bin HOME="$prefix" "$prefix/bin/klokkavard" --help)
grep -qxF "Sound module: $module" <<<"$help" ||
    { echo "the installed program does not find its sound module $module:"; echo "$help"; exit 1; }
if ldd "$module" | grep 'not found'; then exit 1; fi
desktop-file-validate "$prefix/share/applications/klokkavard.desktop"
desktop-file-validate "$src/resources/desktop/klokkavard-autostart.desktop"
file "$prefix/share/icons/hicolor/32x32/apps/klokkavard.png" 2>/dev/null | grep -q '32 x 32' ||
    python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); assert struct.unpack('>II', d[16:24]) == (32, 32)" \
        "$prefix/share/icons/hicolor/32x32/apps/klokkavard.png"
echo "1 passed, 0 failed"
