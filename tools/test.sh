#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, window and end-to-end); then
# builds again with AddressSanitizer and UndefinedBehaviorSanitizer (./build-asan, or
# $ASAN_BUILD_DIR) and runs the unit and window tests there. Any sanitizer report fails.
# Last, cross-builds for Windows (./build-windows, with klokkavard-windows-x64.zip) and runs
# the Windows tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bash tools/install-deps.sh test

# Set before the sanitized build too: it runs one of its own programs (the icon renderer).
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Leaks inside system libraries only; our own code is never suppressed.
export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0"

bash tools/build.sh
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j"$(nproc)" --timeout 600)

asan_dir="${ASAN_BUILD_DIR:-build-asan}"
BUILD_DIR="$asan_dir" BUILD_TYPE=Debug bash tools/build.sh -DKLOKKAVARD_SANITIZE=ON
(cd "$asan_dir" && ctest -L 'unit|gui' --output-on-failure -j"$(nproc)" --timeout 600)

windows_started=$SECONDS
bash tools/windows/build.sh
(cd "${WINDOWS_BUILD_DIR:-build-windows}" && ctest --output-on-failure -j"$(nproc)" --timeout 600)
echo "Windows build and tests: $((SECONDS - windows_started)) s"
