#!/usr/bin/env bash
# Builds Qt 6.4.2 for 64-bit Windows (Core, Gui, Widgets, Network, Test, Multimedia with its
# Windows Media Foundation backend) from Debian's own qt6-base and qt6-multimedia source
# packages with Debian's MinGW-w64, and installs it into PREFIX:
#   build-qt.sh PREFIX
# About an hour on 2 cores. The host's Qt 6.4.2 (qt6-base-dev) gives moc, rcc and uic.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(realpath -m "$1")
work="$prefix.build"
toolchain="$here/mingw-w64.cmake"

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
apt_get() {
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=1200 "$@"
}

# Source packages come from the same mirrors as the binary ones.
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    echo "Adding deb-src entries for the configured Debian mirrors"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${sudo[@]}" tee /etc/apt/sources.list.d/klokkavard-src.sources >/dev/null
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
            "${sudo[@]}" tee /etc/apt/sources.list.d/klokkavard-src.list >/dev/null
    fi
    apt_get update -qq
fi
apt_get install -y -qq --no-install-recommends dpkg-dev >/dev/null

mkdir -p "$work"
cd "$work"
[ -d qtbase-src ] || {
    apt-get source --download-only qt6-base qt6-multimedia
    dpkg-source -x qt6-base_*.dsc qtbase-src
    dpkg-source -x qt6-multimedia_*.dsc qtmultimedia-src
}
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev | cut -d+ -f1 | cut -d- -f1)
source_version=$(sed -n 's/^Version: \([0-9.]*\).*/\1/p' qt6-base_*.dsc | head -n1)
if [ "$host_version" != "$source_version" ]; then
    echo "The host Qt is $host_version, the sources are $source_version: they must match" >&2
    exit 1
fi

# qtbase. Qt Concurrent stays in: the Windows multimedia backend uses it.
mkdir -p qtbase-build
(cd qtbase-build && ../qtbase-src/configure -prefix "$prefix" -qt-host-path /usr -release \
    -shared -nomake tests -nomake examples -no-opengl -no-dbus -no-icu -no-openssl -no-zstd \
    -no-feature-sql -no-feature-printsupport -no-feature-xml -no-feature-tabletevent \
    -no-feature-direct2d -no-feature-directwrite -no-feature-vulkan \
    -no-feature-androiddeployqt -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz \
    -qt-pcre -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake &&
    cmake --build . && cmake --install .)

# The Windows backend includes some Windows headers with other letter case than MinGW's
# files (Mferror.h for mferror.h): links with the spelling it asks for answer them.
mingw_include=/usr/x86_64-w64-mingw32/include
case_links="$work/include-case"
mkdir -p "$case_links"
grep -rhoE '#include <[A-Za-z0-9_]+\.h>' qtmultimedia-src/src/plugins/multimedia/windows |
    sed 's/#include <\(.*\)>/\1/' | sort -u | while read -r header; do
    lower=${header,,}
    if [ ! -e "$mingw_include/$header" ] && [ -e "$mingw_include/$lower" ]; then
        ln -sf "$mingw_include/$lower" "$case_links/$header"
    fi
done

mkdir -p qtmultimedia-build
(cd qtmultimedia-build && cmake ../qtmultimedia-src -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_CXX_FLAGS="-isystem $case_links" &&
    cmake --build . && cmake --install .)

rm -rf "$work"
