#!/usr/bin/python3
"""A reminder at 10:00 that shows a message and starts the shutdown countdown, and a program
ended (SIGTERM, as at a logout) five seconds into the minute and started again at once, as
autostart would: the second program rings nothing, so there is one message and one countdown
in all, and the shutdown recorder is never started. The program's clock is set with
libfaketime; screenshots are kept in the output folder."""

import sys
import time

import alarmkit
import harness
from harness import log

DAY = "2024-03-14"


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("10:00", "Пора", off_comp=True)])
    clock = alarmkit.FakeClock(args.out)
    clock.set(f"{DAY} 09:59:58")

    def start():
        program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder,
                                            env=clock.env())
        program.faketime = True  # its shared-memory files are cleaned up with it
        return program

    def rung(program):
        return (len(alarmkit.signal_windows(desk, program)),
                len(desk.windows_named(alarmkit.OFF_TITLE, program.pid, alarmkit.OFF_SIZE)))

    first = start()
    desk.wait_until("the message and the countdown", lambda: rung(first) == (1, 1), 15,
                    program=first)
    log(f"the first program rang at {clock.now()}")
    desk.screenshot("first-program")
    desk.wait_until("10:00:05", lambda: clock.now() >= f"{DAY} 10:00:05", 10)
    first.end()
    log(f"the first program ended at {clock.now()}")

    second = start()
    desk.wait_tray_icon(second, 30)
    messages, countdowns = 1, 1
    watched = time.monotonic() + 5
    while time.monotonic() < watched:
        again = rung(second)
        messages, countdowns = max(messages, 1 + again[0]), max(countdowns, 1 + again[1])
        time.sleep(0.1)
    desk.screenshot("second-program")
    ended = clock.now()
    log(f"{messages} message(s) and {countdowns} countdown(s) in all, up to {ended}")
    desk.check(ended < f"{DAY} 10:01:00", f"the second program was watched only up to {ended}, "
                                          "after the minute: the machine is too busy for this test")
    desk.check((messages, countdowns) == (1, 1),
               f"{messages} messages and {countdowns} countdowns for one occurrence")
    desk.check(recorder.starts() == 0, "the shutdown was started")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
