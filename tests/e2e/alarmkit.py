"""What the alarm scenarios share: reminder files written byte for byte as the program writes
them, a shutdown recorder of the test's own, and starting Klokkavard with both."""

import calendar
import os
import signal
import stat
import time

import harness

RULE = "." * 44


def px(twips):
    """A place or size in twips (whole numbers) as the program turns it into pixels: 15 to a
    pixel, rounded to the nearest."""
    return (twips + 7) // 15


def centre(left, top, width, height):
    """The centre of a control placed in twips, in pixels from its window's top left corner."""
    return px(left) + px(width) // 2, px(top) + px(height) // 2


# frmSignal after its load steps, and its "Ok" button's centre.
SIGNAL_TITLE = "Сообщение"
SIGNAL_SIZE = (px(7395), px(5955))
SIGNAL_OK = centre(6120, 5460, 1155, 375)
# frmOff and the centres of its two buttons.
OFF_TITLE = "Отключение компьютера"
OFF_SIZE = (px(6360), px(2430))
OFF_SHUT_DOWN = centre(1200, 1800, 1815, 375)
OFF_CANCEL = centre(3120, 1800, 1815, 375)
# The main window.
MAIN_TITLE = "Klokkavard"
MAIN_SIZE = (px(7390), px(5960))


def reminder_file(time_rule, message="", date_rule="always", date_value=None, time_value=None,
                  enabled=True, win_msg=True, sound="off", hide_win=False, off_comp=False):
    """A reminder file's bytes in the program's own layout: code page 1251, CR LF after every
    line, line breaks of the message as "<br>"."""
    flag = {True: "true", False: "false"}
    lines = [RULE, "Klokka vard v.2.0" + "." * 27, RULE, "[date]", date_rule]
    if date_value is not None:
        lines.append(date_value)
    lines += ["[time]", time_rule]
    if time_value is not None:
        lines.append(time_value)
    lines += ["[select]", "ok" if enabled else "-",
              "[msg]", message.replace("\n", "<br>"),
              "[win_msg]", flag[win_msg],
              "[sound]", sound,
              "[hide_win]", flag[hide_win],
              "[off_comp]", flag[off_comp],
              "[end]", RULE, time.strftime("%d.%m.%Y %H:%M:%S") + " " + "." * 26, RULE, ""]
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def program_dir(out_dir, name, reminders=()):
    """A fresh program directory whose msg folder holds the given reminder files (bytes), named
    0, 1, ... as the editor names them."""
    path = os.path.join(out_dir, name)
    msg = os.path.join(path, "msg")
    os.makedirs(msg)
    for number, content in enumerate(reminders):
        with open(os.path.join(msg, str(number)), "wb") as f:
            f.write(content)
    return path


class ShutdownRecorder:
    """A script that stands in for the shutdown request: every start adds a line to its log."""

    def __init__(self, out_dir, name="shutdown"):
        self.script = os.path.join(out_dir, f"record-{name}.sh")
        self.log = os.path.join(out_dir, f"{name}-requests.log")
        with open(self.script, "w") as f:
            f.write(f"#!/bin/sh\necho \"started $*\" >> '{self.log}'\n")
        os.chmod(self.script, os.stat(self.script).st_mode | stat.S_IXUSR)

    def starts(self):
        try:
            with open(self.log) as f:
                return len(f.readlines())
        except FileNotFoundError:
            return 0


class FakeClock:
    """The program's wall clock as an offset from the real one, kept in a file that libfaketime
    reads at every clock call, so that it can be set while the program runs."""

    def __init__(self, out_dir):
        self.path = os.path.join(out_dir, "fake-clock")
        self.offset = 0.0

    def env(self):
        return {"LD_PRELOAD": harness.find_libfaketime(), "FAKETIME_TIMESTAMP_FILE": self.path,
                "FAKETIME_NO_CACHE": "1", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}

    def set(self, moment):
        """Sets the clock to moment, 'YYYY-MM-DD hh:mm:ss' (UTC, the program's time zone)."""
        target = calendar.timegm(time.strptime(moment, "%Y-%m-%d %H:%M:%S"))
        self.offset = target - time.time()
        # Replaced whole: the program must never read half a line.
        with open(self.path + ".new", "w") as f:
            f.write(f"{self.offset:+.3f}\n")
        os.replace(self.path + ".new", self.path)
        harness.log(f"the program's clock set to {moment}")

    def now(self):
        return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(time.time() + self.offset))


def start_klokkavard(desk, exe, directory, recorder, name="klokkavard", env=None,
                     faketime=None):
    """Starts the program on the desktop with its own directory. The shutdown request is always
    the recorder, never the system's; the clock is in UTC so that the fake times given here
    are the times the program sees."""
    full_env = {"KLOKKAVARD_SHUTDOWN_COMMAND": f'"{recorder.script}"', "TZ": "UTC"}
    full_env.update(env or {})
    return desk.start_program([exe, "--dir", directory], name=name, env=full_env,
                              faketime=faketime)


def signal_windows(desk, program):
    return desk.windows_named(SIGNAL_TITLE, program.pid, SIGNAL_SIZE)


def wait_signal_window(desk, program, timeout):
    return desk.wait_window(SIGNAL_TITLE, timeout, program.pid, SIGNAL_SIZE, program)


def check_message(desk, window, shot, expected, timeout=5):
    """Reads the message window by OCR and checks that every line of the expected text is
    there, in order, below the title. A window may be mapped before it is painted (Wine), so
    it is read again until the lines are there or the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        path = desk.screenshot(shot, window)
        read = [text for text, _, _ in harness.read_lines(path, "rus")]
        at, missing = 0, None
        for line in expected:
            while at < len(read) and not harness.same_text(read[at], line):
                at += 1
            if at >= len(read):
                missing = line
                break
            at += 1
        if missing is None:
            return path
        if time.monotonic() >= deadline:
            desk.fail(f"the message window reads {read}, without {missing!r} in its place "
                      f"({path})")
        time.sleep(0.3)


def message_text(desk, window, shot, candidates):
    """Which of the candidate texts the message window shows, read by OCR."""
    path = desk.screenshot(shot, window)
    read = [text for text, _, _ in harness.read_lines(path, "rus")]
    found = [t for t in candidates if any(harness.same_text(line, t) for line in read)]
    desk.check(len(found) == 1, f"the message window reads {read}: not one of {candidates} "
               f"({path})")
    return found[0]


def topmost(desk, windows):
    """The one of the windows drawn over the others: its frame comes last among the root's
    children."""
    order = desk.x.tree(desk.x.root)[1]

    def place(window):
        while True:
            parent = desk.x.tree(window)[0]
            if parent in (0, desk.x.root):
                return order.index(window) if window in order else -1
            window = parent

    return max(windows, key=place)


def close_signal_window(desk, window):
    desk.click(window, *SIGNAL_OK)
    desk.wait_window_gone(window, 5)


def run_cases(desk, cases, try_case):
    """Runs try_case(case, *details) for each (case, *details) of a table, each on its own: a
    failing case is logged and the next one runs, and the programs a case started are ended
    after it. Fails once all have run if any case failed."""
    failed = []
    for case, *details in cases:
        harness.log(f"case: {case}")
        programs = len(desk.programs)
        try:
            try_case(case, *details)
        except harness.Failure as failure:
            failed.append(case)
            harness.log(f"FAIL: {case}: {failure}")
        finally:
            for program in desk.programs[programs:]:
                program.end()
    if failed:
        raise harness.Failure(f"{len(failed)} of {len(cases)} cases failed: {', '.join(failed)}")


class NotifiedAlarms:
    """A notification server and Klokkavard, started afresh for one case, with one reminder that
    runs at start-up for each of texts; waits for their message windows and for the server to
    show as many notifications. server(name) starts the server and gives an object with
    wait_shown(count, timeout, program); env leads the program to the server's bus."""

    def __init__(self, desk, args, name, texts, server, env):
        self.desk = desk
        self.server = server(f"{name}-server")
        directory = program_dir(args.out, name, [reminder_file("run", t) for t in texts])
        recorder = ShutdownRecorder(args.out, name)
        self.program = start_klokkavard(desk, args.exe, directory, recorder,
                                        name=f"{name}-klokkavard", env=env)
        # Both counts are told when either is wrong.
        failures = []
        try:
            self.windows = self.wait_windows(len(texts), 20)
        except harness.Failure as failure:
            failures.append(str(failure).split("\n")[0])
        try:
            self.server.wait_shown(len(texts), 5, self.program)
        except harness.Failure as failure:
            failures.append(str(failure).split("\n")[0])
        if failures:
            desk.fail("; ".join(failures))

    def check_ended_by(self, signum):
        """Sends the program a signal: it must end with status 0 and leave no notification."""
        name = signal.Signals(signum).name
        self.program.popen.send_signal(signum)
        status = self.program.wait_exit(10)
        try:
            self.server.wait_shown(0, 5)
            gone = ""
        except harness.Failure as failure:
            gone = str(failure).split("\n")[0]
        self.desk.check(status == 0 and not gone, f"after {name} the program ended with status "
                        f"{status}" + (f", and {gone}" if gone else ""))

    def wait_windows(self, count, timeout):
        """Waits until the program shows count message windows; returns them."""
        seen = []

        def reached():
            seen[:] = signal_windows(self.desk, self.program)
            return len(seen) == count

        try:
            self.desk.wait_until(f"{count} message windows", reached, timeout,
                                 program=self.program)
        except harness.Failure as failure:
            raise harness.Failure(f"{len(seen)} message windows, not {count}: {failure}") from None
        return list(seen)
