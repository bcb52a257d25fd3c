#!/usr/bin/python3
"""A reminder "При запуске" shows its message as the program starts; one whose date is not
today does not. A screenshot is kept in the output folder."""

import sys
import time

import alarmkit
import harness
from harness import log

LINES = ["Проверить почту"]


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("run", "\n".join(LINES)),
        # Read after the first: had it fired, its text would stand in the window.
        alarmkit.reminder_file("run", "Не сегодня", date_rule="01.01.2001"),
    ])
    started = time.monotonic()
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder)
    window = alarmkit.wait_signal_window(desk, program, 20)
    log(f"message window {time.monotonic() - started:.1f} s after the start")
    desk.screenshot("desktop-message")
    alarmkit.check_message(desk, window, "message", LINES)
    desk.check(not desk.windows_named(alarmkit.MAIN_TITLE, program.pid),
               "the main window is shown at start-up")
    alarmkit.close_signal_window(desk, window)
    desk.check(program.running(), "the program ended when its message window was closed")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=40))
