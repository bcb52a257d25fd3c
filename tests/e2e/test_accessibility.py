#!/usr/bin/python3
"""Every window of the program read as a screen reader reads it, over the accessibility bus
(at-spi) on the test's own session bus: the message and the countdown of a reminder that fires
at the start, the main window, a message box, the editor, the sound browser and About. Each
window has a window role (frame or dialog) and its title as its name; every object that can
take the keyboard has a control's role and a name; the list's lines are checked as the files
say; the message's text and the countdown's seconds can be read. Then a reminder is made with
that interface and the keyboard alone: "Новая запись", "Рабочие дни", 7:45, a message typed,
Ok; msg/3 holds what was chosen. The trees are printed; the checks that fail are listed
together at the end, by window."""

import os
import re
import subprocess
import sys
import time

import a11y
import alarmkit
import harness
from harness import log

MESSAGE = "Проверка связи"
TYPED = "Планерка"
SOUND = "C:\\zvonok.wav"
NEW_EDITOR = "Новая запись"
EDIT_EDITOR = "Редактирование записи"
BROWSER = "Обзор музыкальных файлов"
ABOUT = "О программе"
LIST_NAMES = ("Список записей",)


def reminders():
    """msg/0 fires at the start with the countdown; 1 and 2 are listed ticked and not."""
    return [alarmkit.reminder_file("run", MESSAGE, off_comp=True),
            alarmkit.reminder_file("9:00", "утро", sound=SOUND),
            alarmkit.reminder_file("10:00", "день", enabled=False)]


class Walk:
    """The windows read so far and what is wrong with them."""

    def __init__(self, desk, bus, program, recorder):
        self.desk, self.bus, self.program, self.recorder = desk, bus, program, recorder
        self.faults = {}

    def read(self, title, timeout=10):
        tree = self.bus.window(self.program.pid, title, timeout)
        log(f"the window {title!r} as read:\n" + "\n".join(a11y.show(tree)))
        self.note(title, a11y.faults(tree))
        return tree

    def note(self, title, faults):
        if faults:
            self.faults.setdefault(title, []).extend(faults)

    def press(self, title, role, name, action="do", value="Press"):
        return self.bus.act(self.program.pid, title, role, name, action, value)

    def focus(self, title, role, name):
        """Gives a control the keyboard: its window is switched to as by Alt+Tab (at-spi only
        moves the focus inside a window), then the control is focused through at-spi, or, where
        it offers no such action (a list), reached by Tab."""
        windows = self.desk.windows_named(title, self.program.pid)
        self.desk.check(windows, f"no window {title!r} on the screen")
        self.desk.xdotool("windowactivate", "--sync", windows[0])
        self.bus.act(self.program.pid, title, role, name, "focus")
        for _ in range(20):
            target = a11y.find(self.bus.window(self.program.pid, title), role, name)
            if target and any("focused" in node["states"] for node in a11y.walk(target[0])):
                return
            self.desk.key("Tab")
        self.desk.fail(f"the {role} {name!r} in {title!r} never took the keyboard")


def texts(tree):
    return [node["name"] for node in a11y.find(tree, "label")]


def seconds_left(tree):
    """The number the countdown's tree reads beside its title and warning, or None."""
    for node in a11y.walk(tree):
        found = re.search(r"\d+", node["name"])
        if found and node is not tree:
            return int(found.group())
    return None


def alarm_windows(walk):
    message = walk.read(alarmkit.SIGNAL_TITLE, 20)
    walk.note(alarmkit.SIGNAL_TITLE, [] if MESSAGE in texts(message) else
              [f"the message {MESSAGE!r} cannot be read: labels {texts(message)}"])
    countdown = walk.read(alarmkit.OFF_TITLE, 5)
    first = seconds_left(countdown)
    time.sleep(1.5)
    later = seconds_left(walk.bus.window(walk.program.pid, alarmkit.OFF_TITLE))
    log(f"the countdown reads {first} s, then {later} s")
    walk.note(alarmkit.OFF_TITLE, [] if first is not None and later is not None and
              0 < later < first <= 39 else
              [f"the seconds left cannot be read: {first}, then {later}"])
    walk.press(alarmkit.OFF_TITLE, "push button", "Отмена")
    walk.press(alarmkit.SIGNAL_TITLE, "push button", "Ok")
    walk.desk.wait_until("the alarm windows closed", lambda: not [
        w for w in walk.bus.windows(walk.program.pid)
        if w["name"] in (alarmkit.SIGNAL_TITLE, alarmkit.OFF_TITLE) and "showing" in w["states"]],
        5)


def main_window(walk, args, directory):
    alarmkit.start_klokkavard(walk.desk, args.exe, directory, walk.recorder, name="second",
                              env=walk.bus.env())
    main = walk.read(alarmkit.MAIN_TITLE)
    lists = a11y.find(main, "list")
    items = lists[0]["children"] if lists else []
    states = [(item["name"], "checked" in item["states"]) for item in items
              if item["role"] == "list item"]
    want = []
    for line in listed(args.exe, directory):
        want.append((line[4:], line.startswith("[x]")))
    walk.note(alarmkit.MAIN_TITLE, [] if states == want else
              [f"the list reads {states}, the files {want}"])
    return main


def listed(exe, directory):
    """The list lines as the program prints them for its directory."""
    result = subprocess.run([exe, "--list", "--dir", directory], capture_output=True, timeout=10)
    return result.stdout.decode("utf-8").splitlines()


def message_box(walk):
    # "Редактировать" with no line chosen: message 4, one button.
    walk.press(alarmkit.MAIN_TITLE, "push button", "Редактировать")
    deadline = time.monotonic() + 10
    while True:
        boxes = [w for w in walk.bus.windows(walk.program.pid) if "showing" in w["states"] and
                 w["name"] != alarmkit.MAIN_TITLE and a11y.find(w, "push button", "Ok")]
        if boxes or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    walk.desk.check(boxes, "no message box came for \"Редактировать\" without a line")
    box = walk.read(boxes[0]["name"])
    shown = [t for t in texts(box) if t and t != box["name"]]
    walk.note("message box", [] if shown else ["its text cannot be read"])
    walk.press(box["name"], "push button", "Ok")


def editor_and_browser(walk):
    # The second line chosen from the keyboard.
    reminders_list = control(walk, alarmkit.MAIN_TITLE, "list", *LIST_NAMES)
    walk.focus(alarmkit.MAIN_TITLE, "list", reminders_list["name"])
    walk.desk.key("Home", "Down")
    walk.press(alarmkit.MAIN_TITLE, "push button", "Редактировать")
    walk.read(EDIT_EDITOR)
    walk.press(EDIT_EDITOR, "push button", "Обзор")
    walk.read(BROWSER)
    walk.press(BROWSER, "push button", "Отмена")
    walk.press(EDIT_EDITOR, "push button", "Отмена")


def about(walk):
    desk, program = walk.desk, walk.program
    desk.act_on_tray_icon(program, desk.right_click,
                          lambda: (desk.popups(program.pid) or [None])[0], "menu")
    desk.key("Down", "Down", "Down", "Return")  # the third entry, below a separator
    walk.read(ABOUT)
    walk.press(ABOUT, "push button", "Ok")


def control(walk, title, role, *names):
    """The first control of role whose name, without blanks around it, is one of names."""
    tree = walk.bus.window(walk.program.pid, title)
    for node in a11y.find(tree, role):
        if node["name"].strip() in names:
            return node
    walk.desk.fail(f"no {role} named {' or '.join(names)} in {title!r}:\n" +
                   "\n".join(a11y.show(tree)))


def new_reminder_by_keyboard(walk, msg):
    """The reminder made through the accessibility bus and the keyboard alone."""
    pid, bus, desk = walk.program.pid, walk.bus, walk.desk
    walk.press(alarmkit.MAIN_TITLE, "push button", "Новая запись")
    walk.read(NEW_EDITOR)
    weekdays = control(walk, NEW_EDITOR, "radio button", "Рабочие дни")
    walk.focus(NEW_EDITOR, "radio button", weekdays["name"])
    desk.key("space")
    for name, value in (("Часы", 7), ("Минуты", 45)):
        field = control(walk, NEW_EDITOR, "spin button", name)
        walk.focus(NEW_EDITOR, "spin button", field["name"])
        desk.key("Home", "shift+End")  # no Latin letter (Ctrl+A): not on this keyboard
        desk.xdotool("type", "--delay", 60, str(value))
    # The message box: the one text open for typing (the sound's path waits for "Есть").
    text = next((n for n in a11y.find(bus.window(pid, NEW_EDITOR), "text")
                 if {"editable", "enabled", "showing"} <= set(n["states"])), None)
    desk.check(text, "no editable text in the editor for the message")
    walk.focus(NEW_EDITOR, "text", text["name"])
    desk.key("ctrl+Home", "ctrl+shift+End")
    desk.xdotool("type", "--delay", 60, TYPED)
    before = time.time()
    walk.press(NEW_EDITOR, "push button", "Ok")
    path = os.path.join(msg, "3")
    desk.wait_until("msg/3 written", lambda: os.path.exists(path), 10)
    with open(path, "rb") as f:
        lines = f.read().decode("cp1251").split("\r\n")
    want = ["[date]", "workingdays", "[time]", "7:45", "[select]", "ok", "[msg]", TYPED,
            "[win_msg]", "true"]
    at = lines.index("[date]") if "[date]" in lines else 0
    desk.check(lines[at:at + len(want)] == want,
               f"msg/3 reads {lines[at:at + len(want)]}, wanted {want}")
    desk.check(os.path.getmtime(path) >= before - 2, "msg/3 is older than the Ok")


def scenario(desk, args):
    desk.run_tool([harness.find_tool("setxkbmap"), "ru"])  # the message is typed on its keys
    bus = a11y.AccessibilityBus(desk)
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", reminders())
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=bus.env())
    walk = Walk(desk, bus, program, recorder)
    desk.wait_tray_icon(program, 20)

    steps = [("the alarm windows", lambda: alarm_windows(walk)),
             ("the main window", lambda: main_window(walk, args, directory)),
             ("a message box", lambda: message_box(walk)),
             ("the editor and the sound browser", lambda: editor_and_browser(walk)),
             ("About", lambda: about(walk)),
             ("a reminder by keyboard",
              lambda: new_reminder_by_keyboard(walk, os.path.join(directory, "msg")))]
    broken = []
    for what, run in steps:
        try:
            run()
        except harness.Failure as failure:
            broken.append(f"{what}: {failure}")
            log(f"FAIL: {what}: {failure}")
    for title, faults in walk.faults.items():
        broken += [f"{title}: {fault}" for fault in faults]
    desk.check(recorder.starts() == 0, "the shutdown recorder was started")
    desk.check(not broken, f"{len(broken)} faults:\n" + "\n".join(broken))


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=120))
