#!/usr/bin/env python3
"""Lists every skipped test of one or more ctest runs and fails when one skipped for a reason
other than "not on this system: ".

Usage: skip-report.py RUN=LOG ... where LOG is a run's Testing/Temporary/LastTest.log, which
holds the whole output of every test. A skip inside a QtTest program prints
"SKIP   : TestX::fn(row) reason"; a test the build cannot run prints "Not run here: reason";
where every test must run (KLOKKAVARD_REQUIRE_ALL=1), a missing capability is
"FAIL!  : TestX::fn(row) missing capability: reason" instead (tests/fakes/skips.h).
"""

import re
import sys

NOT_ON_THIS_SYSTEM = "not on this system: "
MISSING = "missing capability: "

CTEST_TEST = re.compile(r"^\d+/\d+ Test: (.+)$")
QTEST_LINE = re.compile(r"^(SKIP|FAIL!)\s*: (\S+::\S+?\(.*?\)) (.*)$")
NOT_RUN = re.compile(r"^Not run here: (.*)$")


def skips(log):
    """(ctest test, test function and row or "", reason) for each skip, and for each failure
    that stands for a missing capability."""
    test = "?"
    found = []
    with open(log, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\r\n")
            if match := CTEST_TEST.match(line):
                test = match.group(1)
            elif match := QTEST_LINE.match(line):
                kind, function, reason = match.groups()
                if kind == "SKIP" or reason.startswith(MISSING):
                    found.append((test, function, reason))
            elif match := NOT_RUN.match(line):
                found.append((test, "", match.group(1)))
    return found


def main(runs):
    bad = 0
    print("Skipped tests:")
    for run in runs:
        name, _, log = run.partition("=")
        try:
            found = skips(log)
        except OSError as error:
            print(f"  {name}: no log ({error.strerror}: {log})")
            bad += 1
            continue
        print(f"  {name}: {len(found)}")
        for test, function, reason in found:
            fine = reason.startswith(NOT_ON_THIS_SYSTEM)
            bad += not fine
            print(f"    {'' if fine else 'NOT RUN '}{test} {function} {reason}".rstrip())
    if bad:
        print(f"{bad} test(s) did not run where they should have: the run has failed.")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
