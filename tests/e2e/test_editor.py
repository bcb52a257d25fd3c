#!/usr/bin/python3
"""A reminder made, changed and deleted as a user does it, by clicks and keys on the windows.
"Новая запись" in the icon's menu opens the editor at 01 января, 00:00; the arrows set 08 марта
8:00, "День, месяц" is chosen, a message of two lines is typed, and Ok writes msg/0 byte for byte
and shows the main window listing "08 марта в 8:00". The line selected, "Редактировать", the hour
up once and Ok write 9:00 into the same file, and the main window stays shown. "Удалить" and "Да"
remove the file and empty the list. Screenshots of the editor and the main window are kept in
the output folder."""

import calendar
import os
import re
import subprocess
import sys
import time

import alarmkit
import harness
from alarmkit import centre, px
from harness import log
from windowkit import (BOX_SIZE, DELETE_BUTTON, EDIT_BUTTON, EDIT_TITLE, EDITOR_OK,
                       EDITOR_SIZE, FIRST_LINE, NEW_TITLE, YES_BUTTON, msg_files, settled,
                       wait_files, wait_shown_lines)

# The editor frmSet.
ARROW = (11, 10)  # the arrow pictures' size in pixels
DAY_UP = (px(660) + ARROW[0] // 2, px(840) + ARROW[1] // 2)  # picDownUp(0)
MONTH_UP = (px(1770) + ARROW[0] // 2, px(840) + ARROW[1] // 2)  # picDownUp(3)
HOUR_UP = (px(4185) + ARROW[0] // 2, px(840) + ARROW[1] // 2)  # picDownUp(8)
DAY_MONTH = (px(285) + 6, px(1320 + 240) + 6)  # picChDate(1), a 12-pixel circle
MESSAGE_BOX = centre(360, 3000, 4770, 615)  # Text1

MESSAGE = ["Купить цветы", "Поздравить маму"]


def expected_lines(time_rule):
    """The lines the editor writes for the reminder of this scenario, up to the stamp."""
    rule = "." * 44
    return [rule, "Klokka vard v.2.0" + "." * 27, rule,
            "[date]", "day&month", "08.03", "[time]", time_rule,
            "[select]", "ok", "[msg]", "<br>".join(MESSAGE), "[win_msg]", "true",
            "[sound]", "off", "[hide_win]", "true", "[off_comp]", "false", "[end]", rule]


STAMP = re.compile(r"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d) \.{26}")


def check_file(desk, path, time_rule, written_after):
    """Checks a reminder file against the lines of expected_lines, with a stamp of the moment
    of writing (the program runs in UTC), a blank line and the two closing lines."""
    with open(path, "rb") as f:
        raw = f.read()
    desk.check(raw.endswith(b"\r\n") and b"\n" not in raw.replace(b"\r\n", b""),
               f"{path} has a line not ended by CR LF: {raw!r}")
    lines = raw.decode("cp1251").split("\r\n")[:-1]
    want = expected_lines(time_rule)
    desk.check(lines[:len(want)] == want,
               f"{path} reads {lines[:len(want)]}, wanted {want}")
    rest = lines[len(want):]
    desk.check(len(rest) == 5, f"{path} ends with {rest}: wanted the stamp, a rule, an empty "
                               "line, the notice and the contact line")
    stamp = STAMP.fullmatch(rest[0])
    desk.check(stamp is not None, f"{path} has the stamp line {rest[0]!r}")
    written = calendar.timegm(time.strptime(stamp.group(1), "%d.%m.%Y %H:%M:%S"))
    desk.check(written_after - 2 <= written <= time.time() + 1,
               f"{path} is stamped {stamp.group(1)} UTC, not the moment of writing")
    desk.check(rest[1] == "." * 44 and rest[2] == "" and rest[3] and rest[4],
               f"{path} ends with {rest[1:]}")


def listed(exe, directory):
    """The list lines as the program prints them for its directory."""
    result = subprocess.run([exe, "--list", "--dir", directory], capture_output=True, timeout=10)
    if result.returncode != 0:
        raise harness.Failure(f"--list ended with {result.returncode}: {result.stderr!r}")
    return result.stdout.decode("utf-8").splitlines()


def step(desk, window, arrow, count=1):
    """Clicks an arrow count times. Each press is released at once: a press held 250 ms would
    step once more."""
    steps = ["mousemove", "--window", window, *arrow]
    for _ in range(count):
        steps += ["mousedown", 1, "mouseup", 1, "sleep", 0.05]
    desk.xdotool(*steps)


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir")
    msg = os.path.join(directory, "msg")
    # A Russian keyboard, as the program's users have: the message is typed on its own keys.
    # Letters missing from the keyboard xdotool would put on a spare key for each stroke,
    # and a program that reads the stroke after the key has changed again gets another
    # letter or none.
    desk.run_tool([harness.find_tool("setxkbmap"), "ru"])
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder)
    desk.wait_tray_icon(program, 20)

    # A new reminder from the icon's menu, whose second entry is "Новая запись".
    desk.act_on_tray_icon(program, desk.right_click,
                          lambda: (desk.popups(program.pid) or [None])[0], "menu")
    desk.key("Down", "Down", "Return")
    editor = desk.wait_window(NEW_TITLE, 10, program.pid, EDITOR_SIZE, program)
    x, y, width, height = settled(desk, editor)
    log(f"editor {width}x{height}+{x}+{y}")
    desk.screenshot("editor-new-opened", editor)

    # 01 января 00:00 → 08 марта 8:00.
    step(desk, editor, DAY_UP, 7)
    step(desk, editor, MONTH_UP, 2)
    step(desk, editor, HOUR_UP, 8)
    desk.click(editor, *DAY_MONTH)
    desk.click(editor, *MESSAGE_BOX)
    desk.key("ctrl+Home", "ctrl+shift+End")  # no Latin letter: "a" is not on this keyboard
    desk.xdotool("type", "--delay", 40, MESSAGE[0])
    desk.key("Return")
    desk.xdotool("type", "--delay", 40, MESSAGE[1])
    desk.screenshot("editor-new", editor)
    before_ok = time.time()
    desk.click(editor, *EDITOR_OK)

    wait_files(desk, msg, ["0"], "new file msg/0")
    main = desk.wait_window(alarmkit.MAIN_TITLE, 10, program.pid, alarmkit.MAIN_SIZE, program)
    desk.wait_window_gone(editor, 5)
    settled(desk, main)
    wait_shown_lines(desk, main, "main-window-new", ["08 марта в 8:00"])
    check_file(desk, os.path.join(msg, "0"), "8:00", before_ok)
    lines = listed(args.exe, directory)
    desk.check(lines == ["[x] 08 марта в 8:00"], f"the list reads {lines}")

    # Line 0 selected, "Редактировать", the hour up to 9, Ok: the same file, now 9:00.
    desk.click(main, *FIRST_LINE)
    desk.click(main, *EDIT_BUTTON)
    editor = desk.wait_window(EDIT_TITLE, 10, program.pid, EDITOR_SIZE, program)
    settled(desk, editor)
    step(desk, editor, HOUR_UP)
    desk.screenshot("editor-edit", editor)
    before_ok = time.time()
    desk.click(editor, *EDITOR_OK)
    desk.wait_until("9:00 in the list", lambda: listed(args.exe, directory) ==
                    ["[x] 08 марта в 9:00"], 10, program=program)
    desk.check(msg_files(msg) == ["0"], f"msg holds {msg_files(msg)}")
    check_file(desk, os.path.join(msg, "0"), "9:00", before_ok)
    desk.wait_window_gone(editor, 5)
    main = desk.wait_window(alarmkit.MAIN_TITLE, 10, program.pid, alarmkit.MAIN_SIZE, program)
    settled(desk, main)
    wait_shown_lines(desk, main, "main-window-edited", ["08 марта в 9:00"])

    # Line 0 selected again (the reload emptied the selection), "Удалить", "Да".
    desk.click(main, *FIRST_LINE)
    desk.click(main, *DELETE_BUTTON)
    box = desk.wait_window(alarmkit.MAIN_TITLE, 10, program.pid, BOX_SIZE, program)
    settled(desk, box)
    desk.screenshot("delete-question", box)
    desk.click(box, *YES_BUTTON)
    wait_files(desk, msg, [], "msg/0 deleted")
    desk.wait_window_gone(box, 5)
    lines = listed(args.exe, directory)
    desk.check(lines == [], f"the list reads {lines} after the delete")
    wait_shown_lines(desk, main, "main-window-deleted", [])
    desk.check(program.running(), "the program ended")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
