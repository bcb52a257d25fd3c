#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, window and end-to-end); then
# builds again with AddressSanitizer and UndefinedBehaviorSanitizer (./build-asan, or
# $ASAN_BUILD_DIR) and runs the unit and window tests there. Any sanitizer report fails.
# Between the two, makes the Debian package and tries it on this system (installs, runs,
# purges: tests/system/deb_package_test.sh). Last, cross-builds for Windows (./build-windows,
# with klokkavard-windows-x64.zip and the installer) and runs the Windows tests under Wine.
#
# Every test must run: one that skips because this machine lacks something (mounting a file
# system, ptrace, a time zone) fails instead. At the end, also after a failure, every skip of
# every run is listed, and any skip but "not on this system" fails the whole command.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bash tools/install-deps.sh test

export KLOKKAVARD_REQUIRE_ALL=1
runs=()
report_skips() {
    local status=$?
    if [ ${#runs[@]} -gt 0 ]; then
        python3 tools/skip-report.py "${runs[@]}" || status=1
    fi
    exit $status
}
trap report_skips EXIT
# run_tests NAME DIR [ctest options...]: runs the tests of one build, its log kept for the list.
run_tests() {
    local name=$1 dir=$2
    shift 2
    runs+=("$name=$dir/Testing/Temporary/LastTest.log")
    (cd "$dir" && ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@")
}

# Set before the sanitized build too: it runs one of its own programs (the icon renderer).
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Leaks inside system libraries only; our own code is never suppressed.
export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt:print_suppressions=0"

bash tools/build.sh
run_tests normal "${BUILD_DIR:-build}"

# The Debian package, installed into this very system and purged again: never side by side
# with other tests.
deb_started=$SECONDS
rm -f "${BUILD_DIR:-build}"/klokkavard_*.deb
(cd "${BUILD_DIR:-build}" && cpack -G DEB >/dev/null)
bash tests/system/deb_package_test.sh "${BUILD_DIR:-build}"/klokkavard_*_amd64.deb "$root"
echo "Debian package test: $((SECONDS - deb_started)) s"

asan_dir="${ASAN_BUILD_DIR:-build-asan}"
BUILD_DIR="$asan_dir" BUILD_TYPE=Debug bash tools/build.sh -DKLOKKAVARD_SANITIZE=ON
run_tests sanitized "$asan_dir" -L 'unit|gui|system'

windows_started=$SECONDS
bash tools/windows/build.sh
run_tests Windows "${WINDOWS_BUILD_DIR:-build-windows}"
echo "Windows build and tests: $((SECONDS - windows_started)) s"
