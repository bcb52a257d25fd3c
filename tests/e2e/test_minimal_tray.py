#!/usr/bin/python3
"""The end-to-end set-up on this machine, checked on the smallest Qt tray program: Xvfb, icewm's
tray, finding and clicking the icon, reading its tooltip, the fake clock, and the cleanup."""

import os
import sys
import time

import harness
from harness import Failure, log


def check(condition, message):
    if not condition:
        raise Failure(message)


def scenario(desk, args):
    started = time.monotonic()
    program = desk.start_program([args.exe])
    icon = desk.wait_tray_icon(program, 20)
    x, y, width, height = desk.geometry(icon)
    log(f"tray icon {width}x{height} at {x},{y} after {time.monotonic() - started:.2f} s")

    tooltip = desk.act_on_tray_icon(program, desk.hover,
                                    lambda: (desk.tooltips(program.pid) or [None])[0], "tooltip",
                                    timeout=10)
    tooltip = desk.screenshot("tooltip", tooltip)
    lines = harness.read_lines(tooltip, "eng")
    desk.check([text for text, _, _ in lines] == ["minimal_tray"],
               f"the tooltip reads {lines}, not 'minimal_tray' ({tooltip})")
    desk.move_to_screen(10, 10)
    desk.screenshot("desktop")

    desk.act_on_tray_icon(program, desk.double_click, lambda: not program.running(),
                          "end of minimal_tray after a double-click on its icon", timeout=10)
    desk.check(program.popen.returncode == 0,
               f"minimal_tray ended with status {program.popen.returncode}")

    # The fake clock: the program sees the given time from its start on.
    date = desk.start_program(["date", "+%Y-%m-%d %H:%M"], name="date",
                              faketime="2031-05-06 07:08:09")
    desk.check(date.wait_exit(10) == 0, "date failed under faketime")
    with open(date.log_path) as f:
        shown = f.read().strip()
    desk.check(shown == "2031-05-06 07:08", f"date under faketime shows {shown!r}")

    # A process that dies by a signal leaves libfaketime's files; ending a program removes them
    # and ends what it started, in a process group of its own too.
    sleepers = desk.start_program(["bash", "-c", "set -m; sleep 60 & wait"], name="sleepers",
                                  faketime="2031-05-06 07:08:09")
    files = harness.faketime_files(sleepers.pid)
    desk.wait_until("bash and its sleep, with libfaketime's files", lambda: len(
        sleepers.session()) == 2 and all(map(os.path.exists, files)), 5)
    sleepers.end()
    desk.check(sleepers.popen.returncode < 0, "bash was not ended by a signal")
    desk.check(not sleepers.session(), f"left running: {sleepers.session()}")
    desk.check(not any(map(os.path.exists, files)), f"left behind: {files}")

    # Closing the desktop ends everything it started, the X server included.
    display, programs = desk.display, desk.programs
    desk.close()
    running = [f"{p.name} ({p.pid})" for p in programs if p.popen.returncode is None]
    check(not running, f"still running after the cleanup: {running}")
    socket = f"/tmp/.X11-unix/X{display[1:]}"
    check(not os.path.exists(socket), f"{socket} is left behind")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
