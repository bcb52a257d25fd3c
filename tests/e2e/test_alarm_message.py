#!/usr/bin/python3
"""A reminder at a fixed time, the program's clock started a few seconds before its minute:
nothing shows before the minute, then the window "Сообщение" shows the message's two lines.
"Ok" closes it and the program runs on. Screenshots are kept in the output folder."""

import sys
import time

import alarmkit
import harness
from harness import log

START = "2024-03-14 09:04:52"
LINES = ["Позвонить маме", "Купить хлеб"]


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("9:05", "\n".join(LINES)),
        # Switched off: it must not take the window.
        alarmkit.reminder_file("9:05", "Выключено", enabled=False),
    ])
    started = time.monotonic()
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, faketime=START)
    desk.wait_tray_icon(program, 20)
    early = time.monotonic() - started
    desk.check(early < 7, f"the tray icon took {early:.1f} s: too late to see the time before "
                            "the reminder's minute")
    desk.check(not alarmkit.signal_windows(desk, program),
               f"the message window is there {early:.1f} s after a start at {START}, before "
               "9:05")

    window = alarmkit.wait_signal_window(desk, program, 15)
    shown = time.monotonic() - started
    log(f"message window {shown:.1f} s after the start at {START}")
    desk.check(shown >= 7.5, f"the message window came {shown:.1f} s after a start at {START}")
    desk.screenshot("desktop-message")
    alarmkit.check_message(desk, window, "message", LINES)

    alarmkit.close_signal_window(desk, window)
    desk.check(program.running(), "the program ended when its message window was closed")
    desk.check(recorder.starts() == 0, "a reminder without the shutdown flag started it")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=45))
