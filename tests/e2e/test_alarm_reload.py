#!/usr/bin/python3
"""A reminder at 9:05 rings once in its minute, even when the reminders are loaded anew in
that minute: its message window comes at 9:05 and is closed; a new reminder saved from the
editor (which reloads the list) while the clock still shows 9:05 brings no second window.
A reminder "при запуске" rings at the start and not again at that reload.
The new reminder's 01 января has gone by: Ok asks first, and nothing is written until
"Сохранить".
Screenshots are kept in the output folder."""

import os
import sys
import time

import alarmkit
import harness
import windowkit
from harness import log

START = "2024-03-14 09:04:35"
LINES = ["Обед в столовой"]
AT_START = ["Проверить почту"]


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("9:05", "\n".join(LINES)),
        alarmkit.reminder_file("run", "\n".join(AT_START))])
    started = time.monotonic()
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, faketime=START)
    window = alarmkit.wait_signal_window(desk, program, 20)
    alarmkit.check_message(desk, window, "at-start", AT_START)
    alarmkit.close_signal_window(desk, window)
    window = alarmkit.wait_signal_window(desk, program, 40)
    alarmkit.check_message(desk, window, "message", LINES)
    alarmkit.close_signal_window(desk, window)

    # "Новая запись" from the icon's menu, and Ok at once: 01 января has gone by, so the editor
    # asks first; "Сохранить" saves the new reminder and the list is loaded anew.
    desk.act_on_tray_icon(program, desk.right_click,
                          lambda: (desk.popups(program.pid) or [None])[0], "menu")
    desk.key("Down", "Down", "Return")
    editor = desk.wait_window(windowkit.NEW_TITLE, 10, program.pid, windowkit.EDITOR_SIZE,
                              program)
    windowkit.settled(desk, editor)
    desk.click(editor, *windowkit.EDITOR_OK)
    box = desk.wait_window("Klokkavard", 10, program.pid, windowkit.BOX_SIZE, program)
    desk.screenshot("past-question", box)
    msg = os.path.join(directory, "msg")
    desk.check(sorted(name for name in os.listdir(msg) if not name.startswith(".")) == ["0", "1"],
               "the editor wrote before the question was answered")
    desk.click(box, *windowkit.YES_BUTTON)  # "Сохранить", where "Да" stands
    windowkit.wait_files(desk, msg, ["0", "1", "2"], "new file msg/2")
    main = desk.wait_window(alarmkit.MAIN_TITLE, 10, program.pid, alarmkit.MAIN_SIZE, program)
    reloaded = time.monotonic() - started
    log(f"reloaded {reloaded:.1f} s after a start at {START}")

    quiet = time.monotonic()
    desk.stays("no second message window", lambda: not alarmkit.signal_windows(desk, program), 3)
    # The program's clock ran on from its start: the reload and the quiet seconds after it
    # must have fallen in 9:05.
    desk.check(quiet + 3 - started < 85 + 5, f"the reload came {reloaded:.1f} s after a start "
                                             f"at {START}, after 9:05: the machine is too busy")
    desk.screenshot("after-reload", main)
    desk.check(recorder.starts() == 0, "the shutdown recorder was started")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=80))
