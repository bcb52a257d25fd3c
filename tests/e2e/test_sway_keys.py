#!/usr/bin/python3
"""Keys typed for another program on sway (wlroots, headless), where the desktop hands every new
window the keyboard, also an alarm window. A foot terminal has the keyboard when a reminder
fires at the program's start; sway then gives it to the alarm window (its tree says so), and
what the user goes on typing for the terminal, Return, Escape and Space included, lands there.
No key acts: the message window and the countdown stay, the message's notification is not
withdrawn, and the shutdown recorder is never started. The notification's "Ok" still closes the
message. sway 1.7 will not run as root: run by root, the test runs sway, its clients and the
program as nobody, each with the same private runtime folder."""

import glob
import json
import os
import pwd
import subprocess
import sys
import time

import alarmkit
import dbusdesk
import harness
from harness import log

TERMINAL = "foot"
TEXT = "Прочитать до конца"
TYPED = ["xyz", "-k", "Return", "-k", "Escape", "-k", "space", "-k", "Return"]

# (case, the reminder's shutdown flag)
CASES = [
    ("message alone", False),
    ("message and countdown", True),
]


class Sway:
    """A headless sway without input devices, and what runs on it, all as one user."""

    def __init__(self, desk):
        self.desk = desk
        if os.geteuid() == 0:
            user = pwd.getpwnam("nobody")
            self.uid, self.gid = user.pw_uid, user.pw_gid
            self.prefix = [harness.find_tool("setpriv"), f"--reuid={self.uid}",
                           f"--regid={self.gid}", "--clear-groups", "--pdeathsig", "KILL"]
        else:
            self.uid, self.gid, self.prefix = os.getuid(), os.getgid(), []
        self.home = self.own_folder(os.path.join(desk.out_dir, "sway-home"))
        runtime = self.own_folder(os.path.join(self.home, "runtime"))
        config = os.path.join(desk.out_dir, "sway.conf")
        with open(config, "w") as f:
            f.write("xwayland disable\n")
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8"}
        self.program = self.start([harness.find_tool("sway"), "-c", config], "sway",
                                  {"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                                   "WLR_RENDERER": "pixman"})

        def sockets():
            ipc = glob.glob(os.path.join(runtime, "sway-ipc.*.sock"))
            display = [p for p in glob.glob(os.path.join(runtime, "wayland-*"))
                       if not p.endswith(".lock")]
            return (ipc[0], os.path.basename(display[0])) if ipc and display else None

        ipc, display = desk.wait_until("sway's sockets", sockets, 20, program=self.program)
        self.env.update(SWAYSOCK=ipc, WAYLAND_DISPLAY=display)
        desk.log(f"sway, headless, as uid {self.uid} (pid {self.program.pid})")

    def own_folder(self, path):
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.chown(path, self.uid, self.gid)
        return path

    def give(self, path):
        """Hands a folder the test made, with all in it, to the user."""
        for root, folders, files in os.walk(path):
            for name in [root] + [os.path.join(root, n) for n in folders + files]:
                os.chown(name, self.uid, self.gid)

    def start(self, argv, name, env=None):
        return self.desk._spawn(self.prefix + argv, name, dict(self.env, **(env or {})))

    def run(self, *argv):
        return subprocess.run(self.prefix + list(argv), env=self.env, check=True,
                              capture_output=True, timeout=10).stdout

    def windows(self):
        """The windows in sway's tree: (name, pid, focused)."""
        found = []

        def walk(node):
            if node.get("pid"):
                found.append((node.get("name"), node["pid"], node.get("focused", False)))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.run(harness.find_tool("swaymsg"), "-t", "get_tree")))
        return found

    def focused(self):
        return next(((name, pid) for name, pid, focused in self.windows() if focused), None)

    def type(self, *keys):
        self.run(harness.find_tool("wtype"), *keys)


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
        self.sway.run(harness.find_tool("swaymsg"), f"[pid={self.program.pid}] focus")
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
        bus.env(), QT_QPA_PLATFORM="wayland", TZ="UTC",
        KLOKKAVARD_SHUTDOWN_COMMAND=f'"{recorder.script}"'))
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
    sway = Sway(desk)
    bus = dbusdesk.SessionBus(desk)
    bus.start("watcher")  # a tray: the main window stays hidden
    bus.start("notifications")
    terminal = Terminal(sway, sway.home)
    alarmkit.run_cases(desk, CASES, lambda *case: try_case(desk, args, sway, bus, terminal,
                                                            *case))


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=75, x11_tray=False))
