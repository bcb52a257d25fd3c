#!/usr/bin/python3
"""Keys typed into another program while a reminder's windows appear stay in that program. For
each case the user types Return and Space into a terminal without pause while the reminder's
windows come: every key reaches the terminal, the shutdown recorder is never started, and the
message window is still open. Only a mouse click on "Выключить" starts the recorder, once, and
closes the countdown; keys typed after that click still go to the terminal. A user who switches
to an alarm window by the keyboard (the window manager's activation, as Alt+Tab does) answers
it by keys: Escape cancels the countdown, Return closes the message, and the recorder is never
started. Screenshots are kept in the output folder."""

import os
import sys
import time

import alarmkit
import harness
from harness import log

TERMINAL = "terminal"
BATCH = ["x", "Return", "space", "Return"]  # two lines a batch: "x" and " "

# (case, the reminder's shutdown flag, how the user answers: "click" or "switch")
CASES = [
    ("message alone", False, "click"),
    ("message and countdown", True, "click"),
    ("message switched to", False, "switch"),
    ("message and countdown switched to", True, "switch"),
]


def typed_lines(path):
    try:
        with open(path, "rb") as f:
            return f.read().count(b"\n")
    except FileNotFoundError:
        return 0


class Terminal:
    """An xterm in which cat writes each line it is handed on Return to a file: the file shows
    what reached the terminal."""

    def __init__(self, desk, out_dir):
        self.desk = desk
        self.typed = os.path.join(out_dir, "typed.txt")
        self.program = desk.start_program(
            [harness.find_tool("xterm"), "-T", TERMINAL, "-e", "sh", "-c", 'exec cat > "$1"',
             "sh", self.typed], name="xterm")
        self.window = desk.wait_window(TERMINAL, 10, program=self.program)
        self.lines = 0  # typed so far

    def focus(self):
        return int(self.desk.xdotool("getwindowfocus").strip() or 0)

    def take_focus(self):
        self.desk.click(self.window, 40, 40)
        self.desk.wait_until("keyboard focus in the terminal",
                             lambda: self.focus() == self.window, 5)

    def type_batch(self):
        self.desk.key(*BATCH)
        self.lines += 2

    def reached(self, timeout=5):
        """Lines that reached the terminal, once all typed ones have or timeout seconds on."""
        deadline = time.monotonic() + timeout
        while typed_lines(self.typed) < self.lines and time.monotonic() < deadline:
            time.sleep(0.1)
        return typed_lines(self.typed)


def answer_by_keys(desk, window, key):
    """Switches to the window as the window manager's Alt+Tab does and presses key; the
    window must take the keyboard and close."""
    time.sleep(0.5)  # an alarm window notes the active window every quarter second
    desk.xdotool("windowactivate", "--sync", window)
    desk.wait_until("keyboard focus in the alarm window",
                    lambda: int(desk.xdotool("getwindowfocus").strip() or 0) == window, 5)
    desk.key(key)
    desk.wait_window_gone(window, 5)


def try_case(desk, args, terminal, case, countdown_flag, answer):
    out = os.path.join(args.out, case.replace(" ", "-"))
    os.makedirs(out)
    terminal.take_focus()
    recorder = alarmkit.ShutdownRecorder(out)
    directory = alarmkit.program_dir(out, "dir", [
        alarmkit.reminder_file("run", "Прочитать до конца", off_comp=countdown_flag)])
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder)

    def alarm_windows():
        message = alarmkit.signal_windows(desk, program)
        countdown = desk.windows_named(alarmkit.OFF_TITLE, program.pid, alarmkit.OFF_SIZE)
        if message and (countdown or not countdown_flag):
            return message[0], countdown[0] if countdown else None
        return None

    # Type on while the windows come, and for a second after they are there (a window that a
    # key closes at once may never be seen: 12 s at most).
    first_lines, batches, there_since = terminal.lines, 0, None
    deadline = time.monotonic() + 12
    while (there_since is None or time.monotonic() - there_since < 1) and \
            time.monotonic() < deadline:
        terminal.type_batch()
        batches += 1
        if there_since is None and alarm_windows():
            there_since = time.monotonic()
            log(f"the alarm windows were there after {batches} batches of keys")
    desk.screenshot(f"{case}-typed".replace(" ", "-"))
    reached = terminal.reached() - first_lines
    log(f"{case}: {len(BATCH) * batches} keys typed, {reached} of "
        f"{terminal.lines - first_lines} lines reached the terminal; shutdown recorder "
        f"started {recorder.starts()} times")
    desk.stays("no shutdown request after keys typed elsewhere",
               lambda: recorder.starts() == 0, 1)
    windows = alarm_windows()
    desk.check(windows, f"the reminder's windows are not open after {batches} batches of keys "
                        "typed elsewhere")
    message, countdown = windows
    desk.check(reached == terminal.lines - first_lines,
               f"{reached} lines reached the terminal, {terminal.lines - first_lines} were typed")
    desk.check(terminal.focus() == terminal.window,
               f"the keyboard focus went to 0x{terminal.focus():x}")

    if answer == "switch":
        if countdown is not None:
            answer_by_keys(desk, countdown, "Escape")
            # The window manager may hand the message the keyboard as the countdown goes;
            # that chooses nothing. The user goes back to the terminal and switches from there.
            desk.xdotool("windowactivate", "--sync", terminal.window)
            desk.wait_until("keyboard focus back in the terminal",
                            lambda: terminal.focus() == terminal.window, 5)
        answer_by_keys(desk, message, "Return")
        desk.stays("no shutdown request after keys", lambda: recorder.starts() == 0, 1)
        desk.check(program.running(), "the program ended")
        return
    if countdown is not None:
        # The mouse still works: a click on "Выключить" starts the recorder and ends the
        # countdown, and leaves the keyboard where it was.
        desk.click(countdown, *alarmkit.OFF_SHUT_DOWN)
        desk.wait_until("start of the shutdown recorder", recorder.starts, 5, program=program)
        desk.wait_window_gone(countdown, 5)
        terminal.type_batch()
        desk.stays("a single shutdown request", lambda: recorder.starts() == 1, 1)
        desk.check(terminal.reached() == terminal.lines,
                   "keys typed after a click on \"Выключить\" did not reach the terminal")
    alarmkit.close_signal_window(desk, message)
    desk.check(program.running(), "the program ended")


def scenario(desk, args):
    terminal = Terminal(desk, args.out)
    alarmkit.run_cases(desk, CASES, lambda *case: try_case(desk, args, terminal, *case))


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=75))
