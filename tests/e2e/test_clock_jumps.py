#!/usr/bin/python3
"""A daily reminder at 0:01 rings once for its minute, whatever the wall clock does: it fires
at 0:01, and when the clock is then put back across midnight to the day before and runs into
the same day's 0:01 once more, it stays silent. Only the next day, reached by a jump forward,
arms it again. The program's clock is moved while it runs (libfaketime reading its time from a
file); screenshots are kept in the output folder."""

import calendar
import os
import sys
import time

import alarmkit
import harness
from harness import log

DAY = "2024-03-14"


class FakeClock:
    """The program's wall clock as an offset from the real one, kept in a file that libfaketime
    reads at every clock call, so that it can be set while the program runs."""

    def __init__(self, out_dir):
        self.path = os.path.join(out_dir, "fake-clock")
        self.offset = 0.0

    def env(self):
        return {"LD_PRELOAD": harness.find_libfaketime(), "FAKETIME_TIMESTAMP_FILE": self.path,
                "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}

    def set(self, moment):
        """Sets the clock to moment, 'YYYY-MM-DD hh:mm:ss' (UTC, the program's time zone)."""
        target = calendar.timegm(time.strptime(moment, "%Y-%m-%d %H:%M:%S"))
        self.offset = target - time.time()
        # Replaced whole: the program must never read half a line.
        with open(self.path + ".new", "w") as f:
            f.write(f"{self.offset:+.3f}\n")
        os.replace(self.path + ".new", self.path)
        log(f"the program's clock set to {moment}")

    def now(self):
        return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(time.time() + self.offset))


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("0:01", "Полночь прошла")])
    clock = FakeClock(args.out)
    clock.set(f"{DAY} 00:00:56")
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=clock.env())
    program.faketime = True  # its shared-memory files are cleaned up with it

    window = alarmkit.wait_signal_window(desk, program, 15)
    seen = clock.now()
    log(f"fired, seen at {seen}")
    desk.check(seen >= f"{DAY} 00:01:00", f"the reminder for 0:01 fired at {seen}")
    desk.screenshot("first-firing", window)
    alarmkit.close_signal_window(desk, window)


    def silent():
        return not alarmkit.signal_windows(desk, program)

    clock.set("2024-03-13 23:59:57")  # back across midnight, as by hand
    desk.stays("silence while the clock runs into the day again", silent, 4.5)
    clock.set(f"{DAY} 00:00:57")
    desk.stays("silence in the minute that has fired already", silent, 6)
    log(f"no second firing up to {clock.now()}")

    clock.set("2024-03-15 00:00:57")
    window = alarmkit.wait_signal_window(desk, program, 10)
    seen = clock.now()
    log(f"fired on the next day, seen at {seen}")
    desk.check(seen >= "2024-03-15 00:01:00", f"the next day's 0:01 fired at {seen}")
    desk.screenshot("next-day", window)


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
