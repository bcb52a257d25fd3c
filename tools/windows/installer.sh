#!/usr/bin/env bash
# Makes the Windows installer klokkavard-setup-<version>.exe from the portable folder:
#   installer.sh BUILD_DIR
# It installs every file of BUILD_DIR/klokkavard-windows-x64 (but a msg folder of reminders,
# should one be there) and its uninstaller removes exactly those files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$(realpath "$1")
folder=$build_dir/klokkavard-windows-x64
version=$(sed -n 's/^project(Klokkavard VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
[ -n "$version" ] || { echo "no project VERSION in CMakeLists.txt" >&2; exit 1; }
[ -f "$folder/klokkavard.exe" ] || { echo "no portable folder in $build_dir" >&2; exit 1; }

# The lists of files, as NSIS macros: paths relative to the folder, with Windows separators.
files=$build_dir/klokkavard-files.nsh
mapfile -t dirs < <(cd "$folder" &&
    find . -mindepth 1 -type d -not -path './msg' -not -path './msg/*' | sed 's|^\./||' | sort)
mapfile -t names < <(cd "$folder" && find . -type f -not -path './msg/*' | sed 's|^\./||' | sort)
{
    echo '!macro InstallFiles'
    echo '    SetOutPath "$INSTDIR"'
    for name in "${names[@]}"; do
        [[ $name == */* ]] && continue
        echo "    File \"$folder/$name\""
    done
    for dir in "${dirs[@]}"; do
        echo "    SetOutPath \"\$INSTDIR\\${dir//\//\\}\""
        for name in "${names[@]}"; do
            [ "$(dirname "$name")" = "$dir" ] && echo "    File \"$folder/$name\""
        done
    done
    echo '    SetOutPath "$INSTDIR"'
    echo '!macroend'
    echo '!macro UninstallFiles'
    for name in "${names[@]}"; do
        echo "    Delete \"\$INSTDIR\\${name//\//\\}\""
    done
    for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
        echo "    RMDir \"\$INSTDIR\\${dirs[i]//\//\\}\""
    done
    echo '!macroend'
} >"$files"

out=$build_dir/klokkavard-setup-$version.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DFILES="$files" -DOUTFILE="$out" \
    "$here/installer.nsi"
echo "Windows installer: $out ($(du -h "$out" | cut -f1))"
