#!/usr/bin/python3
"""The pictures of the README, taken from the real program: the main window listing a few
reminders, the editor open on one of them, and, from a reminder falling due while the main
window has the focus, the shutdown countdown and the alarm message. Keys typed meanwhile go to
the window that has the focus and never start the shutdown. The pictures are checked (the list
read back, the message found) and kept in the output folder; with KLOKKAVARD_SCREENSHOT_DIR set
they are also copied there under the names the README uses (docs/ holds them)."""

import os
import shutil
import sys

import alarmkit
import harness
import windowkit
from harness import log

REMINDERS = [
    alarmkit.reminder_file("9:00", "Планёрка", date_rule="workingdays"),
    alarmkit.reminder_file("18:30", "Поздравить маму", date_rule="day&month",
                           date_value="08.03"),
    alarmkit.reminder_file("run", "Проверить почту", enabled=False),
    alarmkit.reminder_file("only_min", "Размяться", time_value="30", date_rule="workingdays",
                           enabled=False),
    alarmkit.reminder_file("23:00", "Выключить компьютер на ночь", off_comp=True, win_msg=False),
]
LINES = ["В рабочие дни в 9:00", "08 марта в 18:30", "Ежедневно при запуске",
         "В рабочие дни в 30 минут каждого часа", "Ежедневно в 23:00"]
ALARM = "Забрать детей из школы\nв 17:00"
MAIN_WINDOW_OK = alarmkit.centre(6120, 5460, 1155, 375)  # Command2
PICTURES = {}  # name in the output folder -> name in the README's folder


def keep(desk, shot, window, readme_name):
    PICTURES[desk.screenshot(shot, window)] = readme_name


def show_main_window(desk, program):
    main = desk.act_on_tray_icon(
        program, desk.double_click,
        lambda: (desk.windows_named(alarmkit.MAIN_TITLE, program.pid, alarmkit.MAIN_SIZE)
                 or [None])[0], "main window after a double-click on the icon")
    windowkit.settled(desk, main)
    return main


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)

    # The list and the editor.
    directory = alarmkit.program_dir(args.out, "list", REMINDERS)
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder,
                                        faketime="2026-06-01 10:00:00")
    desk.wait_tray_icon(program, 20)
    main = show_main_window(desk, program)
    desk.move_to_screen(1000, 10)
    windowkit.wait_shown_lines(desk, main, "main-window-read", LINES)
    desk.click(main, *windowkit.FIRST_LINE)
    desk.key("Down")  # the second line highlighted, as a user leaves it
    desk.move_to_screen(1000, 10)
    keep(desk, "main-window", main, "main-window.png")
    desk.click(main, *windowkit.EDIT_BUTTON)
    editor = desk.wait_window(windowkit.EDIT_TITLE, 10, program.pid, windowkit.EDITOR_SIZE,
                              program)
    windowkit.settled(desk, editor)
    desk.move_to_screen(1000, 10)
    keep(desk, "editor", editor, "editor.png")
    desk.key("Escape")
    desk.wait_window_gone(editor, 5)
    program.end()

    # A reminder that falls due a few seconds on, while the main window has the focus.
    directory = alarmkit.program_dir(args.out, "alarm", [
        alarmkit.reminder_file("17:00", ALARM, date_rule="01.06.2026", off_comp=True)])
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder,
                                        faketime="2026-06-01 16:59:50")
    desk.wait_tray_icon(program, 20)
    main = show_main_window(desk, program)
    desk.click(main, *windowkit.FIRST_LINE)  # the focus in the list
    countdown = desk.wait_window(alarmkit.OFF_TITLE, 20, program.pid, alarmkit.OFF_SIZE, program)
    message = alarmkit.wait_signal_window(desk, program, 5)
    windowkit.settled(desk, countdown)
    desk.move_to_screen(1000, 10)
    keep(desk, "countdown", countdown, "countdown.png")
    # What a user types goes to the window that has the focus: Return in the main window's
    # list means its "Ok" and hides it; what follows goes wherever the focus went then.
    desk.key("Return")
    desk.wait_window_gone(main, 5)
    desk.key("space", "Return", "KP_Enter", "Tab", "space", "Return")
    desk.stays("no shutdown request after the keys", lambda: recorder.starts() == 0, 2)
    desk.click(countdown, *alarmkit.OFF_CANCEL)
    desk.wait_window_gone(countdown, 5)
    desk.move_to_screen(1000, 10)
    shot = alarmkit.check_message(desk, message, "alarm-message", ALARM.split("\n"))
    PICTURES[shot] = "alarm-message.png"
    alarmkit.close_signal_window(desk, message)
    desk.check(recorder.starts() == 0, "a shutdown was requested")

    target = os.environ.get("KLOKKAVARD_SCREENSHOT_DIR")
    if target:
        for path, name in PICTURES.items():
            shutil.copyfile(path, os.path.join(target, name))
            log(f"{name} -> {target}")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=90))
