#!/usr/bin/python3
"""A session bus that hangs (its daemon stopped with SIGSTOP) holds nothing up. Stopped before
the program starts: the tray icon and the start-up reminder's message window come as they do
without a bus, and the program goes on running once the bus is resumed. Stopped while the
program runs: a reminder's message window is painted at once, and its notification is posted
once the bus is resumed. Figures are logged; screenshots are kept in the output folder."""

import sys
import time

import alarmkit
import dbusdesk
import harness
from harness import log
from windowkit import pixel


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
    program.end()

    clock = alarmkit.FakeClock(args.out)
    clock.set("2024-03-14 08:59:30")
    directory = alarmkit.program_dir(args.out, "dir2", [
        alarmkit.reminder_file("9:00", "Шина встала")])
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder,
                                        env=dict(bus.env(), **clock.env()), name="klokkavard-2")
    program.faketime = True
    desk.wait_tray_icon(program, 10)
    bus.pause()
    try:
        clock.set("2024-03-14 08:59:59")
        window = alarmkit.wait_signal_window(desk, program, 10)
        mapped = time.monotonic()
        desk.wait_until("the message window painted", lambda: pixel(
            desk, window, alarmkit.px(2000), alarmkit.px(3000)) != (0, 0, 0), 10, interval=0.05)
        log(f"with the bus stopped, the message window painted {time.monotonic() - mapped:.2f} s "
            "after mapping")
        desk.check(time.monotonic() - mapped < 1.0, "the message window waited for the bus")
    finally:
        bus.resume()
    desk.wait_until("the notification once the bus is back", lambda: [
        n for n in bus.events("notifications", "notify") if n["body"] == "Шина встала"], 10)
    desk.check(recorder.starts() == 0, "the shutdown was started")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
