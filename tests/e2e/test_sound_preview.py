#!/usr/bin/python3
"""The sound browser plays the highlighted file through the program's sound module, heard by a
sound server of the test's own with a null sink: Space in the file list starts a stream of the
program and turns the play picture into a stop picture; Space again ends the stream and brings
the play picture back; playing again and closing the browser with Escape ends it too. The
browser opens in the program's current folder, which holds a generated tone. Screenshots are
kept in the output folder."""

import os
import subprocess
import sys
import time

import alarmkit
import harness
from alarmkit import centre, px
from harness import log
from soundkit import SoundServer, write_tone
from windowkit import settled

SOUND_ON = (px(360) + 6, px(4005) + 6)  # picChSound(0) of the editor, a 12-pixel circle
BROWSE_BUTTON = centre(4380, 4245, 735, 285)  # Command2 of the editor
NEW_BUTTON = centre(120, 560, 1455, 375)  # Command1(0) of the main window
FIRST_FILE = (px(3420) + 40, px(1100) + 9)  # the first line of File1
PLAY = (px(3420), px(3645), px(375), px(375))  # cmdPlay: left, top, width, height
BROWSER = "Обзор музыкальных файлов"


def play_picture(desk, window, shot):
    """The pixels of the play button as the screen shows them."""
    path = desk.screenshot(shot, window)
    x, y, w, h = PLAY
    return subprocess.run([harness.find_tool("convert"), path, "-crop", f"{w}x{h}+{x}+{y}",
                           "+repage", "rgb:-"], capture_output=True, timeout=30,
                          check=True).stdout


def playing(server, program):
    return [s for s in server.sink_inputs(program.pid) if not s[1]]


def scenario(desk, args):
    server = SoundServer(desk, args.out)
    sounds = os.path.join(args.out, "звуки")
    os.makedirs(sounds)
    write_tone(os.path.join(sounds, "сигнал.wav"))
    os.chdir(sounds)  # the browser opens in the program's current folder

    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir")
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=server.env)
    desk.wait_tray_icon(program, 20)
    desk.act_on_tray_icon(program, desk.right_click,
                          lambda: (desk.popups(program.pid) or [None])[0], "menu")
    desk.key("Down", "Return")  # "Главное меню"
    main = desk.wait_window(alarmkit.MAIN_TITLE, 10, program.pid, alarmkit.MAIN_SIZE, program)
    desk.click(main, *NEW_BUTTON)
    editor = desk.wait_window("Новая запись", 10, program.pid, program=program)
    settled(desk, editor)
    desk.click(editor, *SOUND_ON)
    desk.click(editor, *BROWSE_BUTTON)
    browser = desk.wait_window(BROWSER, 10, program.pid, program=program)
    settled(desk, browser)

    still = play_picture(desk, browser, "browser-still")
    desk.check(not playing(server, program), "the program played before it was asked")
    # The folder is listed a little after the window is shown.
    time.sleep(1)
    desk.click(browser, *FIRST_FILE)
    desk.key("space")
    streams = desk.wait_until("a playing stream of the program", lambda: playing(server, program),
                              10, program=program)
    log(f"playing streams of the program: {streams}")
    desk.wait_until("the stop picture", lambda: play_picture(
        desk, browser, "browser-playing") != still, 5, program=program)

    desk.key("space")
    desk.wait_until("the stream to stop", lambda: not playing(server, program), 5,
                    program=program)
    desk.wait_until("the play picture back", lambda: play_picture(
        desk, browser, "browser-stopped") == still, 5, program=program)

    desk.key("space")
    desk.wait_until("a playing stream again", lambda: playing(server, program), 5,
                    program=program)
    desk.key("Escape")
    desk.wait_window_gone(browser, 5)
    desk.wait_until("the stream to stop with the browser", lambda: not playing(server, program),
                    5, program=program)
    desk.check(program.running(), "the program ended when the browser closed")
    program.end()


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=45))
