#!/usr/bin/python3
"""Klokkavard's desktop notifications against the stand-in server on a private session bus,
with the behaviours of real servers, one case each:
- a left click as mako and dunst send it (the action "default") closes the message window;
- an "Ok" on a server that leaves the popup up (lxqt) is followed by CloseNotification;
- three reminders of one minute post three notifications, each with its own text, and open
  three message windows; "Ok" on the second closes only its window;
- a late reminder's notification says when it was due, as its window does;
- a server that never answers GetCapabilities does not hold up the message window's painting;
- a server with body markup that comes up after the program gets escaped text;
- SIGTERM with a notification up ends the program normally: the notification is withdrawn.
Figures are logged; screenshots are kept in the output folder."""

import os
import signal
import sys
import time

import alarmkit
import dbusdesk
import harness
from harness import log
from windowkit import pixel

SERVICE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
CONTROL = "org.klokkavard.test.Control"
LATE = "Должно было сработать в 9:00"


def invoke(bus, note, key):
    bus.call(SERVICE, PATH, CONTROL, "InvokeAction", note["id"], key, signature="us")


def notes_of(bus, body=None):
    return [n for n in bus.events("notifications", "notify") if body is None or n["body"] == body]


def wait_note(desk, bus, body, program, timeout=5):
    return desk.wait_until(f"the notification {body!r}", lambda: notes_of(bus, body), timeout,
                           program=program)[0]


def closed(bus, note):
    return [e for e in bus.events("notifications", "close") if e["id"] == note["id"]]


class Cases:
    def __init__(self, desk, args):
        self.desk, self.args = desk, args
        self.bus = dbusdesk.SessionBus(desk)
        self.recorder = alarmkit.ShutdownRecorder(args.out)
        self.number = 0

    def start(self, reminders, options=(), server=True, clock=None):
        """A notification server with options (or none) and the program on a folder of its
        own with the given reminders."""
        if "notifications" in self.bus._fakes:
            self.bus.stop("notifications")
        self.number += 1
        # Each case reads only what its own server was asked.
        log_path = self.bus.log_path("notifications")
        if os.path.exists(log_path):
            os.rename(log_path, f"{log_path}.{self.number - 1}")
        if server:
            self.bus.start("notifications", *options)
        directory = alarmkit.program_dir(self.args.out, f"dir{self.number}", reminders)
        env = dict(self.bus.env(), **(clock.env() if clock else {}))
        program = alarmkit.start_klokkavard(self.desk, self.args.exe, directory, self.recorder,
                                            env=env)
        program.faketime = clock is not None
        return program, directory

    def left_click(self):
        program, _ = self.start([alarmkit.reminder_file("run", "Левый щелчок")])
        window = alarmkit.wait_signal_window(self.desk, program, 10)
        note = wait_note(self.desk, self.bus, "Левый щелчок", program)
        log(f"actions offered: {note['actions']}")
        invoke(self.bus, note, "default")
        self.desk.wait_window_gone(window, 5)

    def popup_kept(self):
        program, _ = self.start([alarmkit.reminder_file("run", "Попап остаётся")],
                                ["--keeps-popup"])
        window = alarmkit.wait_signal_window(self.desk, program, 10)
        note = wait_note(self.desk, self.bus, "Попап остаётся", program)
        invoke(self.bus, note, "ok")
        self.desk.wait_window_gone(window, 5)
        self.desk.wait_until("CloseNotification after the action", lambda: closed(self.bus, note),
                             5)

    def three_at_once(self):
        texts = ["Первое", "Второе", "Третье"]
        program, _ = self.start([alarmkit.reminder_file("run", t) for t in texts])
        self.desk.wait_until("three message windows", lambda: len(
            alarmkit.signal_windows(self.desk, program)) == 3, 10, program=program)
        self.desk.stays("the notifications come", lambda: True, 2)
        notes = notes_of(self.bus)
        log(f"notifications {len(notes)} of 3: {[n['body'] for n in notes]}")
        self.desk.check(sorted(n["body"] for n in notes) == sorted(texts),
                        f"posted {[n['body'] for n in notes]}, not each of {texts} once")
        self.desk.check(len({n["id"] for n in notes}) == 3, f"notifications replaced: {notes}")
        windows = alarmkit.signal_windows(self.desk, program)
        places = {self.desk.geometry(w)[:2] for w in windows}
        self.desk.screenshot("three-at-once")
        self.desk.check(len(places) == 3, f"the windows stand on one another: {places}")
        second = next(n for n in notes if n["body"] == texts[1])
        invoke(self.bus, second, "ok")
        self.desk.wait_until("two windows left", lambda: len(
            alarmkit.signal_windows(self.desk, program)) == 2, 5)
        self.desk.stays("the other two stay", lambda: len(
            alarmkit.signal_windows(self.desk, program)) == 2, 1)
        self.desk.check(not any(closed(self.bus, n) for n in notes if n is not second),
                        "another notification was withdrawn with the second window")

    def late(self):
        clock = alarmkit.FakeClock(self.args.out)
        clock.set("2024-03-14 08:58:30")
        program, _ = self.start([alarmkit.reminder_file("9:00", "Зарядка")], clock=clock)
        self.desk.wait_tray_icon(program, 20)
        self.desk.stays("no message before 9:00", lambda: not notes_of(self.bus), 2)
        clock.set("2024-03-14 10:59:00")
        note = self.desk.wait_until("the late notification", lambda: notes_of(self.bus), 10,
                                    program=program)[0]
        log(f"late notification body {note['body']!r}")
        self.desk.check(note["body"] == "Зарядка\n" + LATE,
                        f"the late notification reads {note['body']!r}")

    def mute_server(self):
        started = time.monotonic()
        program, _ = self.start([alarmkit.reminder_file("run", "Немой сервер")], ["--mute"])
        window = alarmkit.wait_signal_window(self.desk, program, 10)
        mapped = time.monotonic()
        where = (alarmkit.px(2000), alarmkit.px(3000))
        # Mapped but not yet painted, the window is black.
        self.desk.wait_until("the message window painted", lambda: pixel(
            self.desk, window, *where) != (0, 0, 0), 10, interval=0.05)
        painted = time.monotonic() - mapped
        log(f"message window mapped {mapped - started:.2f} s after the start, painted "
            f"{painted:.2f} s after mapping")
        self.desk.check(painted < 1.0, f"the window was painted {painted:.2f} s after mapping")
        # Still posted, as plain text, once the question has gone unanswered.
        note = wait_note(self.desk, self.bus, "Немой сервер", program, 10)
        log(f"posted {time.monotonic() - started:.2f} s after the start: {note['body']!r}")

    def markup_later(self):
        first, second = "a <b>b</b> & c", "x < y & z"
        clock = alarmkit.FakeClock(self.args.out)
        clock.set("2024-03-14 08:59:40")
        program, _ = self.start([alarmkit.reminder_file("run", first),
                                 alarmkit.reminder_file("9:00", second)], server=False,
                                clock=clock)
        alarmkit.wait_signal_window(self.desk, program, 10)
        self.desk.stays("the first message posted to no server", lambda: True, 1)
        self.bus.start("notifications", "--markup")
        clock.set("2024-03-14 08:59:58")
        note = wait_note(self.desk, self.bus, "x &lt; y &amp; z", program, 10)
        bodies = [n["body"] for n in notes_of(self.bus)]
        log(f"bodies on the markup server: {bodies}")
        self.desk.check(second not in bodies and note, f"unescaped markup posted: {bodies}")

    def sigterm(self):
        program, directory = self.start([alarmkit.reminder_file("run", "До выхода")])
        alarmkit.wait_signal_window(self.desk, program, 10)
        note = wait_note(self.desk, self.bus, "До выхода", program)
        # The running program keeps its request file in msg until it ends.
        request = os.path.join(directory, "msg", ".klokkavard.show")
        self.desk.check(os.path.exists(request), f"no request file {request} while running")
        os.kill(program.pid, signal.SIGTERM)
        status = program.wait_exit(10)
        log(f"exit status after SIGTERM: {status}")
        self.desk.wait_until("the notification withdrawn", lambda: closed(self.bus, note), 3)
        self.desk.check(status == 0, f"the program ended with status {status}")
        self.desk.check(not os.path.exists(request), "the request file was left")


def scenario(desk, args):
    cases = Cases(desk, args)
    table = [("left click (default)", cases.left_click), ("popup kept", cases.popup_kept),
             ("three at once", cases.three_at_once), ("late", cases.late),
             ("mute server", cases.mute_server), ("markup server later", cases.markup_later),
             ("SIGTERM", cases.sigterm)]
    alarmkit.run_cases(desk, table, lambda _, case: case())


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=150))
