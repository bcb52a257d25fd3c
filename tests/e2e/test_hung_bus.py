#!/usr/bin/python3
"""A session bus that hangs (its daemon stopped with SIGSTOP before the program starts) does not
hold up the start: the tray icon and the start-up reminder's message window come as they do
without a bus, and the program stays responsive. Once the bus is resumed the program goes on
running. Figures are logged; a screenshot is kept in the output folder."""

import sys
import time

import alarmkit
import dbusdesk
import harness
from harness import log


def scenario(desk, args):
    bus = dbusdesk.SessionBus(desk)
    bus.start("notifications")
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("run", "Шина стоит")])
    bus.pause()
    try:
        started = time.monotonic()
        program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=bus.env())
        window = alarmkit.wait_signal_window(desk, program, 10)
        log(f"message window {time.monotonic() - started:.1f} s after the start")
        desk.wait_tray_icon(program, 10)
        log(f"tray icon {time.monotonic() - started:.1f} s after the start")
        desk.screenshot("desktop-bus-stopped")
        alarmkit.close_signal_window(desk, window)
    finally:
        bus.resume()
    desk.stays("the program running after the bus resumed", program.running, 2)
    desk.check(recorder.starts() == 0, "the shutdown was started")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=45))
