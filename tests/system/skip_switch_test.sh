#!/usr/bin/env bash
# A test that skips because the machine lacks something has not passed: with
# KLOKKAVARD_REQUIRE_ALL=1 it fails, with its reason, and the skip list of tools/test.sh fails a
# run that skipped it. The lack here: no time zones at all (TZDIR empty), so the scheduler's
# timelines in Berlin time cannot run (one of them is run here).
# Usage: skip_switch_test.sh SKIP_REPORT TST_SCHEDULER
# Only counts are printed: the skip lines of the inner runs would read as this run's own.
set -uo pipefail
report=$1 scheduler=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/zoneinfo"
reason="missing capability: the local time zone is not Europe/Berlin"
failed=0
check() {
    if [ "$2" = true ]; then
        echo "PASS: $1"
    else
        echo "FAIL: $1"
        failed=1
    fi
}
count() { grep -c "^$1 *: TestScheduler::timelines(.*) $reason" "$2"; }

TZDIR="$work/zoneinfo" KLOKKAVARD_REQUIRE_ALL= "$scheduler" "timelines:spring gap" >"$work/skipped" 2>&1
status=$?
skips=$(count SKIP "$work/skipped")
check "without the switch: $skips timelines skipped, status $status" \
    "$([ "$skips" -gt 0 ] && [ $status -eq 0 ] && echo true)"

TZDIR="$work/zoneinfo" KLOKKAVARD_REQUIRE_ALL=1 "$scheduler" "timelines:spring gap" >"$work/required" 2>&1
status=$?
fails=$(count 'FAIL!' "$work/required")
check "with the switch: $fails timelines failed, $(count SKIP "$work/required") skipped, status $status" \
    "$([ "$fails" -eq "$skips" ] && [ $status -ne 0 ] && echo true)"

# The skip list over a run's log: the lack fails the run, a test for another system does not.
log() { printf '1/1 Test: tst_scheduler\n'; cat "$1"; }
log "$work/skipped" >"$work/skipped.log"
log "$work/required" >"$work/required.log"
printf '1/1 Test: tst_x\nSKIP   : TestX::f(row) not on this system: a link on Windows\n' \
    >"$work/elsewhere.log"
for run in skipped required; do
    python3 "$report" "$run=$work/$run.log" >"$work/$run.list"
    status=$?
    listed=$(grep -c "NOT RUN tst_scheduler TestScheduler::timelines(.*) $reason" "$work/$run.list")
    check "skip list of the run $run: $listed listed, status $status" \
        "$([ "$listed" -eq "$skips" ] && [ $status -eq 1 ] && echo true)"
done
python3 "$report" "elsewhere=$work/elsewhere.log" >"$work/elsewhere.list"
status=$?
check "skip list of a skip for another system: status $status" \
    "$([ $status -eq 0 ] && grep -q '^    tst_x TestX::f(row) not on this system' "$work/elsewhere.list" && echo true)"
exit $failed
