#!/usr/bin/python3
"""Klokkavard on Wayland without X11 (weston, headless), with a D-Bus tray that comes 4 s after
the program and a notification server. The program says once on standard error what does not
work there; a reminder that runs at start-up is posted as an urgent notification with an "Ok";
the item registers with the tray once it comes, and only once over 10 s; a click on it (Activate)
leaves the program running."""

import os
import sys
import time

import alarmkit
import dbusdesk
import harness
from harness import log

NOTICE = "klokkavard: running on Wayland without X11"
TEXT = "Проверить почту"


def start_weston(desk):
    """A headless weston on a socket of its own; returns the variables that lead to it."""
    runtime = desk.base_env()["XDG_RUNTIME_DIR"]
    socket = "wayland-klokkavard"
    weston = desk._spawn([harness.find_tool("weston"), "--backend=headless-backend.so",
                          f"--socket={socket}", "--idle-time=0", "--no-config"], "weston",
                         desk.base_env())
    desk.wait_until("weston's socket", lambda: os.path.exists(os.path.join(runtime, socket)), 20,
                    program=weston)
    desk.log(f"weston, headless (pid {weston.pid})")
    return {"WAYLAND_DISPLAY": socket, "QT_QPA_PLATFORM": "wayland", "DISPLAY": ""}


def scenario(desk, args):
    bus = dbusdesk.SessionBus(desk)
    bus.start("notifications")
    env = dict(start_weston(desk), **bus.env())
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [alarmkit.reminder_file("run", TEXT)])
    started = time.monotonic()
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=env)

    note = desk.wait_until("the notification", lambda: bus.events("notifications", "notify"), 10,
                           program=program)[0]
    desk.check(note["body"] == TEXT and note["urgency"] == 2 and note["actions"][:2] == ["ok", "Ok"],
               f"posted {note}")

    desk.wait_until("4 s after the start", lambda: time.monotonic() - started >= 4, 5)
    bus.start("watcher")
    registered = desk.wait_until("the item registered", lambda: bus.events(
        "watcher", "item-registered"), 5, program=program)[0]
    log(f"item registered {time.monotonic() - started:.1f} s after the start")
    bus.call(registered["service"], registered["path"], dbusdesk.ITEM, "Activate", 0, 0)
    desk.stays("the program", program.running, 10)
    registrations = bus.events("watcher", "item-registered")
    desk.check(len(registrations) == 1, f"the item registered {len(registrations)} times")

    with open(program.log_path, encoding="utf-8", errors="replace") as f:
        said = [line for line in f if line.startswith(NOTICE)]
    desk.check(len(said) == 1, f"standard error has {len(said)} lines {NOTICE!r}: {said}")
    desk.check(recorder.starts() == 0, "the shutdown was started")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60, x11_tray=False))
