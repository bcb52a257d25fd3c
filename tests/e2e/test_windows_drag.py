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
from harness import log
from test_editor import settled


def px(twips):
    return (twips + 7) // 15


def centre(left, top, width, height):
    return px(left) + px(width) // 2, px(top) + px(height) // 2


NEW_BUTTON = centre(120, 560, 1455, 375)  # Command1(0) of the main window
DELETE_BUTTON = centre(3000, 560, 1455, 375)  # Command1(2) of the main window
SOUND_ON = (px(360) + 6, px(4005) + 6)  # picChSound(0) of the editor, a 12-pixel circle
BROWSE_BUTTON = centre(4380, 4245, 735, 285)  # Command2 of the editor
EDITOR_CANCEL = centre(4230, 5100, 1095, 375)  # Command1(1) of the editor
BROWSER_CANCEL = centre(5460, 3645, 1095, 375)  # Command1(1) of the sound browser
ABOUT_OK = centre(4580, 3380, 1155, 375)  # Command2 of About
STRIP = (60, 10)  # a point of the title strip, left of the title text
STEPS = 6
DRAG = (10, 8)  # one step of the drag
AFTER = (20, 15)  # one step of the pointer after the release


def drag(desk, window, name):
    """Drags the window by its strip as a hand does, letting go once the window follows, then
    moves the pointer on; checks that the window moved with the drag and stays where it was
    dropped. The window manager moves it from the step after its move began."""
    x, y, _, _ = settled(desk, window)
    desk.xdotool("mousemove", "--window", window, *STRIP, "sleep", 0.1, "mousedown", 1)
    steps = 0
    while steps < STEPS or desk.x.geometry(window)[:2] == (x, y):
        desk.check(steps < 40, f"{name} does not follow a drag of {steps} steps")
        desk.xdotool("mousemove_relative", "--", *DRAG, "sleep", 0.05)
        steps += 1
    desk.xdotool("sleep", 0.1, "mouseup", 1)
    released = settled(desk, window)
    after = []
    for _ in range(STEPS):
        after += ["sleep", 0.05, "mousemove_relative", "--", *AFTER]
    desk.xdotool(*after)
    desk.move_to_screen(900, 700)
    dropped = settled(desk, window)
    log(f"{name}: from {x},{y} to {dropped[0]},{dropped[1]} by a drag of {steps} steps")
    desk.check(dropped[:2] == released[:2],
               f"{name} followed the pointer after the release: from {released[0]},"
               f"{released[1]} to {dropped[0]},{dropped[1]}")
    moved = (dropped[0] - x, dropped[1] - y)
    desk.check(all(step <= have <= steps * step + 2 for have, step in zip(moved, DRAG)),
               f"{name} moved by {moved} for a drag of {steps} times {DRAG}")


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
