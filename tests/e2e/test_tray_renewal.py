#!/usr/bin/python3
"""Klokkavard's icon on an X11 tray that comes and goes. Started on a desktop without a tray,
the program shows nothing; the tray that comes 3 s later gets the icon. The icon then stays as
it is over 16 s, three of the five-second renewals: the same window, never taken down (a
renewal makes it flicker and jump). Dropped by the tray, it is back within 5 s; so it is when the
tray restarts. A click on the icon does nothing there; a double-click shows the main window."""

import sys
import time

import alarmkit
import harness
from harness import log

STEADY = 16  # seconds: three renewal periods and more
BACK = 6  # seconds: the five of the renewal, and a margin


def icon_steady(desk, program, icon, seconds):
    """Checks that the icon stays the same window, never unmapped or destroyed."""
    desk.x.watch_window(icon)
    desk.x.new_windows(0)
    desk.x.went_away.discard(icon)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desk.x.new_windows(0.2)
        desk.check(icon not in desk.x.went_away and desk.tray_icons("klokkavard", program.pid)
                   == [icon], f"the tray icon 0x{icon:x} was taken down or replaced")


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir")
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder)
    desk.stays("no icon and no window without a tray", lambda: program.running() and not (
        desk.tray_icons("klokkavard", program.pid)
        or desk.windows_named(alarmkit.MAIN_TITLE, program.pid)), 3)

    desk.start_x11_tray()
    came = time.monotonic()
    icon = desk.wait_tray_icon(program, 5)
    log(f"icon 0x{icon:x} docked {time.monotonic() - came:.1f} s after the tray came")
    icon_steady(desk, program, icon, STEADY)

    # Dropped by the tray: handed back to the root window.
    desk.x.reparent(icon, desk.x.root)
    dropped = time.monotonic()
    icon = desk.wait_tray_icon(program, BACK)
    log(f"icon back {time.monotonic() - dropped:.1f} s after the tray dropped it")
    icon_steady(desk, program, icon, 1)

    desk.stop_x11_tray()
    desk.start_x11_tray()
    restarted = time.monotonic()
    icon = desk.wait_tray_icon(program, BACK)
    log(f"icon back {time.monotonic() - restarted:.1f} s after the tray restarted")
    desk.check(not desk.windows_named(alarmkit.MAIN_TITLE, program.pid),
               "the main window showed though a tray came")

    main = (lambda: desk.windows_named(alarmkit.MAIN_TITLE, program.pid, alarmkit.MAIN_SIZE))
    desk.act_on_tray_icon(program, desk.click, lambda: True, "click")
    desk.stays("no main window after a click on the icon", lambda: not main(), 1)
    desk.act_on_tray_icon(program, desk.double_click, main, "main window after a double-click")
    desk.check(recorder.starts() == 0, "the shutdown was started")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60, x11_tray=False))
