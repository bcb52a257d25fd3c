# Cross-compilers for 64-bit Windows: Debian's MinGW-w64 with POSIX threads. Qt's own toolchain
# file chains to this one (QT_CHAINLOAD_TOOLCHAIN_FILE); the Qt build recipe uses it alone.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
