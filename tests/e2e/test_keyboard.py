#!/usr/bin/python3
"""A reminder made with the keyboard alone, after the right button has opened the icon's menu:
the menu is not there while the button is held down and comes when it is let go. Its keys open
"Новая запись"; in the editor, which opens with the day field focused, the keys set 08 марта
8:30, move the date choice to "День, месяц", replace the design message with "Купить хлеб" and
clear "Свернуть все окна"; Tab to Ok and Return write msg/0, and the main window lists
"08 марта в 8:30". Screenshots of the editor's focus marks are kept in the output folder."""

import os
import sys
import time

import alarmkit
import harness
import windowkit
from harness import log

MESSAGE = "Купить хлеб"


def menu_on_release(desk, program):
    """Presses the right button on the icon and holds it: no menu may come; lets it go: the
    menu comes. Returns the menu. The hold is long: a menu opened on the press can take a
    second to show on a loaded machine."""
    pressed = []

    def press_and_release(icon, x, y):
        desk.xdotool("mousemove", "--window", icon, x, y, "mousedown", 3)
        pressed.append(time.monotonic())
        try:
            desk.stays("no menu while the right button is down",
                       lambda: not desk.popups(program.pid), 2.0)
        finally:
            desk.xdotool("mouseup", 3)

    menu = desk.act_on_tray_icon(program, press_and_release,
                                 lambda: (desk.popups(program.pid) or [None])[0],
                                 "menu after the right button was let go")
    log(f"menu {time.monotonic() - pressed[-1]:.2f} s after the press, none before the release")
    return menu


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir")
    msg = os.path.join(directory, "msg")
    desk.run_tool([harness.find_tool("setxkbmap"), "ru"])  # the message is typed on its keys
    # A day that is not 8 March, so that nothing made here falls due.
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder,
                                        faketime="2026-06-01 12:00:00")
    desk.wait_tray_icon(program, 20)

    menu = menu_on_release(desk, program)
    desk.screenshot("menu", menu)
    desk.key("Down", "Down", "Return")  # "Новая запись"
    editor = desk.wait_window(windowkit.NEW_TITLE, 10, program.pid, windowkit.EDITOR_SIZE,
                              program)
    windowkit.settled(desk, editor)
    desk.screenshot("editor-opened", editor)

    # Day 01 → 08, month января → марта, the year as it is, hour 00 → 08, minute 00 → 30.
    desk.key(*["Up"] * 7, "Tab", "Up", "Up", "Tab", "Tab", *["Up"] * 8, "Tab",
             "Prior", "Prior", "Prior")
    desk.screenshot("editor-minute-focused", editor)
    # The date choice one on, to "День, месяц"; the time and message choices as they are.
    desk.key("Tab", "Right", "Tab", "Tab")
    desk.screenshot("editor-message-group-focused", editor)
    desk.key("Tab")  # the message box, its design text selected
    desk.xdotool("type", "--delay", 40, MESSAGE)
    desk.key("Tab", "Tab", "space")  # past the sound choice, "Свернуть все окна" cleared
    desk.screenshot("editor-toggle-focused", editor)
    before_ok = time.time()
    desk.key("Tab", "Tab", "Return")  # past "Выключить компьютер" to Ok

    windowkit.wait_files(desk, msg, ["0"], "new file msg/0")
    with open(os.path.join(msg, "0"), "rb") as f:
        lines = f.read().decode("cp1251").split("\r\n")
    want = ["[date]", "day&month", "08.03", "[time]", "8:30", "[select]", "ok", "[msg]", MESSAGE,
            "[win_msg]", "true", "[sound]", "off", "[hide_win]", "false", "[off_comp]", "false",
            "[end]"]
    desk.check(lines[3:3 + len(want)] == want,
               f"msg/0 reads {lines[3:3 + len(want)]}, wanted {want}")
    desk.check(os.path.getmtime(os.path.join(msg, "0")) >= before_ok - 2, "msg/0 is old")
    main = desk.wait_window(alarmkit.MAIN_TITLE, 10, program.pid, alarmkit.MAIN_SIZE, program)
    desk.wait_window_gone(editor, 5)
    windowkit.settled(desk, main)
    windowkit.wait_shown_lines(desk, main, "main-window", ["08 марта в 8:30"])
    desk.check(recorder.starts() == 0, "a shutdown was requested")
    desk.check(program.running(), "the program ended")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
