#!/usr/bin/python3
"""The four windows that can be dragged by their title strip (the main window, the editor, the
sound browser and About), each dragged as a hand does it: the left button pressed on the strip,
several moves, the button released, then the pointer moved on. Each window must stay where it
was dropped, and not follow the pointer after the release. On the way, each window's taskbar
entry is checked: the main window and the editor have one; the sound browser, About and the
message box have none."""

import sys

import alarmkit
import harness
from alarmkit import centre, px
from windowkit import DELETE_BUTTON, EDITOR_CANCEL, NEW_BUTTON, drag, settled


SOUND_ON = (px(360) + 6, px(4005) + 6)  # picChSound(0) of the editor, a 12-pixel circle
BROWSE_BUTTON = centre(4380, 4245, 735, 285)  # Command2 of the editor
BROWSER_CANCEL = centre(5460, 3645, 1095, 375)  # Command1(1) of the sound browser
ABOUT_OK = centre(4580, 3380, 1155, 375)  # Command2 of About


def check_taskbar(desk, window, name, wanted):
    skips = "SKIP_TASKBAR" in desk.x.states(window)
    desk.check(skips != wanted, f"{name} {'has no' if wanted else 'has a'} taskbar entry "
                                f"(_NET_WM_STATE {desk.x.states(window)})")


def menu_entry(desk, program, keys):
    desk.act_on_tray_icon(program, desk.right_click,
                          lambda: (desk.popups(program.pid) or [None])[0], "menu")
    desk.key(*keys)


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir")
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder)
    desk.wait_tray_icon(program, 20)

    menu_entry(desk, program, ["Down", "Return"])  # "Главное меню"
    main = desk.wait_window(alarmkit.MAIN_TITLE, 10, program.pid, alarmkit.MAIN_SIZE, program)
    check_taskbar(desk, main, "the main window", True)
    drag(desk, main, "the main window")

    desk.click(main, *NEW_BUTTON)
    editor = desk.wait_window("Новая запись", 10, program.pid, program=program)
    check_taskbar(desk, editor, "the editor", True)
    drag(desk, editor, "the editor")

    desk.click(editor, *SOUND_ON)
    desk.click(editor, *BROWSE_BUTTON)
    browser = desk.wait_window("Обзор музыкальных файлов", 10, program.pid, program=program)
    check_taskbar(desk, browser, "the sound browser", False)
    drag(desk, browser, "the sound browser")
    desk.click(browser, *BROWSER_CANCEL)
    desk.wait_window_gone(browser, 5)
    desk.click(editor, *EDITOR_CANCEL)
    desk.wait_window_gone(editor, 5)

    menu_entry(desk, program, ["Up", "Up", "Return"])  # "О программе"
    about = desk.wait_window("О программе", 10, program.pid, program=program)
    check_taskbar(desk, about, "About", False)
    drag(desk, about, "About")
    desk.click(about, *ABOUT_OK)
    desk.wait_window_gone(about, 5)

    # "Удалить" with no line selected: message 9 in the message box.
    desk.click(main, *DELETE_BUTTON)
    box = desk.wait_window("Ошибка", 10, program.pid, program=program)
    settled(desk, box)
    check_taskbar(desk, box, "the message box", False)
    desk.check(program.running(), "the program ended")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
