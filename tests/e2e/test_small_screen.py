#!/usr/bin/python3
"""The alarm windows on a screen too small for them: 640 × 480 at twice the scale
(QT_SCALE_FACTOR=2), where the message window (986 × 794) and the countdown (848 × 324) are
larger than the screen. Each is centred where it fits and starts at the screen's edge where it
does not: its top-left corner, with the title, is on the screen. Screenshots are kept in the
output folder."""

import sys

import alarmkit
import harness
from harness import log

WIDTH, HEIGHT, SCALE = 640, 480, 2


def check_placed(desk, window, what):
    x, y, width, height = desk.geometry(window)
    log(f"{what}: {width} × {height} at {x},{y}")
    desk.check(0 <= x < WIDTH and 0 <= y < HEIGHT,
               f"the {what}'s top-left corner is off the screen: {width} × {height} at {x},{y}")
    if width <= WIDTH:
        desk.check(abs(x - (WIDTH - width) // 2) <= 2, f"the {what} is not centred: x = {x}")


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("run", "Прочитать до конца", off_comp=True)])
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder,
                                        env={"QT_SCALE_FACTOR": str(SCALE)})
    size = tuple(SCALE * side for side in alarmkit.SIGNAL_SIZE)
    message = desk.wait_window(alarmkit.SIGNAL_TITLE, 20, program.pid, size, program)
    size = tuple(SCALE * side for side in alarmkit.OFF_SIZE)
    countdown = desk.wait_window(alarmkit.OFF_TITLE, 10, program.pid, size, program)
    desk.screenshot("alarm-windows")
    check_placed(desk, message, "message window")
    check_placed(desk, countdown, "countdown")
    desk.check(recorder.starts() == 0, "the shutdown was started")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=40, screen=f"{WIDTH}x{HEIGHT}x24"))
