#!/usr/bin/python3
"""Keys typed for another program on sway (wlroots, headless), where the desktop hands every new
window the keyboard, also an alarm window. A foot terminal has the keyboard when a reminder
fires at the program's start; sway then gives it to the alarm window (its tree says so), and
what the user goes on typing for the terminal, Return, Escape and Space included, lands there.
No key acts: the message window and the countdown stay, the message's notification is not
withdrawn, and the shutdown recorder is never started. The notification's "Ok" still closes the
message. sway 1.7 will not run as root: run by root, the test runs sway, its clients and the
program as nobody, each with the same private runtime folder."""

import os
import sys

import alarmkit
import dbusdesk
import harness
import swaykit
from harness import log

TERMINAL = "foot"
TEXT = "Прочитать до конца"
TYPED = ["xyz", "-k", "Return", "-k", "Escape", "-k", "space", "-k", "Return"]

# (case, the reminder's shutdown flag)
CASES = [
    ("message alone", False),
    ("message and countdown", True),
]


class Terminal:
    """foot running cat, which writes each line it is handed on Return to a file."""

    def __init__(self, sway, folder):
        self.sway = sway
        self.typed = os.path.join(folder, "typed.txt")
        self.program = sway.start([harness.find_tool("foot"), "-T", TERMINAL, "sh", "-c",
                                   'exec cat > "$1"', "sh", self.typed], "foot")
        sway.desk.wait_until("the terminal", lambda: any(
            pid == self.program.pid for _, pid, _ in sway.windows()), 20, program=self.program)

    def lines(self):
        try:
            with open(self.typed, "rb") as f:
                return f.read().count(b"\n")
        except FileNotFoundError:
            return 0

    def take_focus(self):
        """Focuses the terminal and types a line into it: wtype reaches it."""
        self.sway.msg(f"[pid={self.program.pid}] focus")
        before = self.lines()
        self.sway.type("ready", "-k", "Return")
        self.sway.desk.wait_until("a line typed into the terminal",
                                  lambda: self.lines() > before, 5)


def try_case(desk, args, sway, bus, terminal, case, countdown_flag):
    out = sway.own_folder(os.path.join(args.out, case.replace(" ", "-")))
    terminal.take_focus()
    recorder = alarmkit.ShutdownRecorder(out)
    os.chmod(recorder.script, 0o755)
    directory = alarmkit.program_dir(out, "dir", [
        alarmkit.reminder_file("run", TEXT, off_comp=countdown_flag)])
    sway.give(directory)
    closes = len(bus.events("notifications", "close"))
    program = sway.start([args.exe, "--dir", directory], "klokkavard", dict(
        QT_QPA_PLATFORM="wayland", TZ="UTC", KLOKKAVARD_SHUTDOWN_COMMAND=f'"{recorder.script}"'))
    wanted = {alarmkit.SIGNAL_TITLE} | ({alarmkit.OFF_TITLE} if countdown_flag else set())

    def alarm_windows():
        return {name for name, pid, _ in sway.windows() if pid == program.pid} & wanted

    desk.wait_until("the alarm windows", lambda: alarm_windows() == wanted, 20, program=program)
    focus = desk.wait_until("the keyboard in an alarm window", lambda: (
        lambda f: f if f and f[1] == program.pid and f[0] in wanted else None)(sway.focused()), 5)
    log(f"sway hands the keyboard to {focus[0]!r}")
    note = desk.wait_until("the notification", lambda: [
        n for n in bus.events("notifications", "notify") if n["body"] == TEXT], 5)[-1]

    lines = terminal.lines()
    sway.type(*TYPED)
    desk.stays("the alarm windows after keys typed for the terminal",
               lambda: alarm_windows() == wanted, 1.5)
    desk.check(program.running(), "the program ended")
    withdrawn = len(bus.events("notifications", "close")) - closes
    desk.check(withdrawn == 0, f"the notification was withdrawn {withdrawn} times")
    desk.check(recorder.starts() == 0, "keys started the shutdown recorder")
    log(f"{case}: the keys acted on nothing; {terminal.lines() - lines} lines reached the "
        f"terminal; the keyboard is in {sway.focused()}")

    bus.call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
             "org.klokkavard.test.Control", "InvokeAction", note["id"], "ok", signature="us")
    desk.wait_until("the message window gone after the notification's \"Ok\"",
                    lambda: alarmkit.SIGNAL_TITLE not in alarm_windows(), 5, program=program)


def scenario(desk, args):
    bus = dbusdesk.SessionBus(desk)
    sway = swaykit.Sway(desk, bus)
    bus.start("watcher")  # a tray: the main window stays hidden
    bus.start("notifications")
    terminal = Terminal(sway, sway.home)
    alarmkit.run_cases(desk, CASES, lambda *case: try_case(desk, args, sway, bus, terminal,
                                                            *case))


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=75, x11_tray=False, other_user=True))
