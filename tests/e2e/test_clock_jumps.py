#!/usr/bin/python3
"""A daily reminder at 0:01 rings once for its minute, whatever the wall clock does: it fires
at 0:01, and when the clock is then put back across midnight to the day before and runs into
the same day's 0:01 once more, it stays silent. The next day's 0:01, reached by a jump forward,
rings again. The program's clock is moved while it runs (libfaketime reading its time from a
file); screenshots are kept in the output folder."""

import sys

import alarmkit
import harness
from harness import log

DAY = "2024-03-14"


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("0:01", "Полночь прошла")])
    clock = alarmkit.FakeClock(args.out)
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
