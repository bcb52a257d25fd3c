#!/usr/bin/python3
"""One program per directory: a second start with the same --dir exits with status 0 and the
first one shows its main window; the first runs on alone. A start with another --dir is a
program of its own. Screenshots are kept in the output folder."""

import sys
import time

import alarmkit
import harness
from harness import log


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir")
    first = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, name="first")
    desk.wait_tray_icon(first, 20)
    desk.check(not desk.windows_named(alarmkit.MAIN_TITLE),
               "a main window is shown before the second start")

    started = time.monotonic()
    second = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, name="second")
    status = second.wait_exit(10)
    log(f"the second start ended with status {status} after {time.monotonic() - started:.1f} s")
    desk.check(status == 0, f"the second start ended with status {status}")
    main = desk.wait_window(alarmkit.MAIN_TITLE, 10, first.pid, alarmkit.MAIN_SIZE, first)
    desk.screenshot("main-window", main)
    desk.check(first.running(), "the first program ended")
    desk.check(not second.session(), "the second start left processes behind")
    desk.check(desk.windows_named(alarmkit.MAIN_TITLE) == [main],
               "another main window than the first one's is shown")
    desk.check(desk.tray_icons("klokkavard") == desk.tray_icons("klokkavard", first.pid),
               "a tray icon of another process than the first is there")

    elsewhere = alarmkit.start_klokkavard(desk, args.exe, alarmkit.program_dir(args.out, "other"),
                                          recorder, name="elsewhere")
    desk.wait_tray_icon(elsewhere, 20)
    desk.check(elsewhere.running() and first.running(),
               "a start with another directory did not run beside the first")
    desk.check(not desk.windows_named(alarmkit.MAIN_TITLE, elsewhere.pid),
               "the start with another directory showed its main window")
    desk.screenshot("desktop")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
