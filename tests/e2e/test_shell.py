#!/usr/bin/python3
"""Klokkavard's shell as a user meets it: it starts hidden with its tray icon and tooltip (with
no reminders, "Нет включённых записей"), a double-click shows the main window, "Ok" hides it,
the right button opens the menu with its six entries (it stays open while the icon is put up
anew), "Главное меню" shows the main window, and "Выход" then "Да" ends the program. Screenshots are kept in the output folder."""

import os
import sys
import time

import alarmkit
import harness
from harness import log
from windowkit import BOX_SIZE, YES_BUTTON  # message 3 asks in the same box

MAIN_SIZE = alarmkit.MAIN_SIZE
OK_BUTTON = alarmkit.centre(6120, 5460, 1155, 375)  # Command2
MENU = ["Главное меню", "Новая запись", "О программе", "Выход"]  # separators after 2 and 3


def open_menu(desk, program, shot):
    """Opens the icon's menu with the right button; returns the menu and its screenshot."""
    menu = desk.act_on_tray_icon(program, desk.right_click,
                                 lambda: (desk.popups(program.pid) or [None])[0], "menu")
    return menu, desk.screenshot(shot, menu)


def scenario(desk, args):
    program_dir = os.path.join(args.out, "dir")
    os.makedirs(program_dir)
    started = time.monotonic()
    program = desk.start_program([args.exe, "--dir", program_dir], name="klokkavard")

    icon = desk.wait_tray_icon(program, 20)
    _, _, width, height = desk.geometry(icon)
    log(f"tray icon {width}x{height} after {time.monotonic() - started:.2f} s")
    desk.check(not desk.windows_named("Klokkavard", program.pid),
               "the main window is shown at start-up")
    desk.wait_until("msg folder", lambda: os.path.isdir(os.path.join(program_dir, "msg")), 5)

    tooltip = desk.act_on_tray_icon(program, desk.hover,
                                    lambda: (desk.tooltips(program.pid) or [None])[0], "tooltip",
                                    timeout=10)
    tooltip = desk.screenshot("tooltip", tooltip)
    # It names the next ring; with msg empty, that nothing is switched on.
    lines = [text.replace("ё", "е") for text, _, _ in harness.read_lines(tooltip, "rus")]
    desk.check(len(lines) == 1 and harness.same_text(lines[0], "Нет включенных записей"),
               f"the tooltip reads {lines} ({tooltip})")
    desk.move_to_screen(10, 10)

    main_window = (lambda: (desk.windows_named("Klokkavard", program.pid, MAIN_SIZE) or [None])[0])
    main = desk.act_on_tray_icon(program, desk.double_click, main_window,
                                 "main window after a double-click on the icon")
    desk.screenshot("main-window", main)
    desk.screenshot("desktop-main-window")
    desk.click(main, *OK_BUTTON)
    desk.wait_window_gone(main, 5)
    desk.check(program.running(), "the program ended when its main window was hidden")

    menu, shot = open_menu(desk, program, "menu")
    opened = time.monotonic()
    lines = harness.read_lines(shot, "rus")
    texts = [text for text, _, _ in lines]
    desk.check(len(texts) == len(MENU) and all(map(harness.same_text, texts, MENU)),
               f"the menu reads {texts}, not {MENU} ({shot})")
    rules = harness.horizontal_rules(shot)
    between = [(lines[1][2], lines[2][1]), (lines[2][2], lines[3][1])]
    desk.check(len(rules) == 2 and all(low < y < high for y, (low, high) in zip(rules, between)),
               f"separators at rows {rules}, wanted one in each of {between} ({shot})")
    # The icon is put up anew every 5 s; an open menu stays all the same.
    desk.stays("the menu opened", lambda: desk.x.viewable(menu), 6, since=opened)
    desk.key("Down", "Return")  # "Главное меню"
    main = desk.wait_until("main window from the menu", main_window, 10, program=program)
    desk.click(main, *OK_BUTTON)
    desk.wait_window_gone(main, 5)

    open_menu(desk, program, "menu-exit")
    desk.key("Up", "Return")  # "Выход", the last entry
    box = desk.wait_window("Klokkavard", 10, program.pid, BOX_SIZE, program)
    desk.screenshot("exit-question", box)
    desk.click(box, *YES_BUTTON)
    status = program.wait_exit(10)
    desk.check(status == 0, f"the program ended with status {status} after \"Да\"")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=90))
