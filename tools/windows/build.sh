#!/usr/bin/env bash
# Cross-builds the program and its tests for 64-bit Windows into ./build-windows (or
# $WINDOWS_BUILD_DIR) with MinGW-w64 and Qt 6.4.2 for Windows, then lays out the portable
# folder klokkavard-windows-x64 there and zips it as klokkavard-windows-x64.zip; last makes
# the installer klokkavard-setup-<version>.exe from that folder (tools/windows/installer.sh).
#
# Qt for Windows comes from qt6.4.2-mingw-w64.tar.xz in $KLOKKAVARD_TOOLCHAINS, or else in
# ../shared/toolchains beside the project's folder (or beside the folder it was cloned
# from); it is unpacked into the cache folder ($XDG_CACHE_HOME/klokkavard, or
# ~/.cache/klokkavard). Without the archive, and with no Qt in the cache yet, the same Qt is
# built there from Debian's source packages (tools/windows/build-qt.sh, about an hour).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build_dir=$(realpath -m "${WINDOWS_BUILD_DIR:-build-windows}")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/klokkavard
qt_name=qt6.4.2-mingw-w64
qt=$cache/$qt_name
# The archive's folder: named by $KLOKKAVARD_TOOLCHAINS, or shared/toolchains beside this
# checkout, or beside the checkout it was cloned from.
toolchains=${KLOKKAVARD_TOOLCHAINS:-}
if [ -z "$toolchains" ]; then
    toolchains=$root/../shared/toolchains
    origin=$(git -C "$root" config --get remote.origin.url 2>/dev/null || true)
    if [ ! -d "$toolchains" ] && [ -n "$origin" ] && [ -d "$origin/../shared/toolchains" ]; then
        toolchains=$origin/../shared/toolchains
    fi
fi
archive=$toolchains/$qt_name.tar.xz

if [ -f "$archive" ]; then
    # Unpacked again whenever the archive changes.
    stamp=$(stat -c '%s %Y' "$archive")
    if [ "$(cat "$qt/.from-archive" 2>/dev/null)" != "$stamp" ]; then
        echo "Unpacking $archive into $cache"
        rm -rf "$qt"
        mkdir -p "$cache"
        tar -xJf "$archive" -C "$cache"
        echo "$stamp" >"$qt/.from-archive"
    fi
elif [ -f "$qt/.from-archive" ] || [ -f "$qt/.built" ]; then
    echo "No $archive; using the Qt for Windows already in $qt"
else
    echo "No $archive (set KLOKKAVARD_TOOLCHAINS to the folder that holds it)."
    echo "Building Qt for Windows from Debian's source packages into $qt instead:"
    echo "this takes about an hour on 2 cores, once."
    rm -rf "$qt"
    bash tools/windows/build-qt.sh "$qt"
    touch "$qt/.built"
fi

# The MinGW runtime DLLs the programs need beside them.
runtime_dirs=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    runtime_dirs+=("$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")")")
done

# ctest runs each Windows test program under Wine through wine-run.sh, with the DLLs found in
# Qt's and MinGW's folders.
emulator="$root/tools/windows/wine-run.sh;--prefix;$build_dir/wine"
for dir in "$qt/bin" "${runtime_dirs[@]}"; do
    emulator+=";--dll-dir;$dir"
done
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/tools/windows/mingw-w64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"

# The portable folder: the program and its sound module, the Qt DLLs and plugins they load,
# the MinGW runtime, and every DLL those need in turn that is not part of Windows.
folder=$build_dir/klokkavard-windows-x64
rm -rf "$folder" "$folder.zip"
mkdir -p "$folder"
cp "$build_dir/klokkavard.exe" "$build_dir/klokkavard_sound.dll" "$folder/"
[ -d "$build_dir/translations" ] && cp -r "$build_dir/translations" "$folder/"
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/*.dll \
    multimedia/*.dll; do
    for file in "$qt"/plugins/$plugin; do
        [ -f "$file" ] || continue
        mkdir -p "$folder/$(basename "$(dirname "$file")")"
        cp "$file" "$folder/$(basename "$(dirname "$file")")/"
    done
done
pending=("$folder"/klokkavard*.{exe,dll} "$folder"/*/*.dll)
while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
        [ -f "$folder/$dll" ] && continue
        for dir in "$qt/bin" "${runtime_dirs[@]}"; do
            if [ -f "$dir/$dll" ]; then
                cp "$dir/$dll" "$folder/"
                pending+=("$folder/$dll")
                break
            fi
        done
    done
done
(cd "$build_dir" && zip -qr klokkavard-windows-x64.zip klokkavard-windows-x64)
echo "Windows build: $folder.zip ($(du -h "$folder.zip" | cut -f1))"
bash tools/windows/installer.sh "$build_dir"
