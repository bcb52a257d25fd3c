#!/usr/bin/python3
"""A reminder that shuts the computer down, on two displays at once, each program with its own
directory and a recorder standing in for the shutdown request. On the first the countdown
"Отключение компьютера" runs out: the recorder is started once, about 38 s (382 ticks of
100 ms) after the window came, the window goes, and nothing asks again; the blue bar grows a
pixel a tick meanwhile. On the second "Отмена" is clicked at once: the window goes and the
recorder is never started. Then a third countdown there gets a double click on "Выключить":
the recorder is started once, the window goes, and nothing more comes by the time the countdown
would have run out. Screenshots are kept in the output folder."""

import os
import subprocess
import sys
import time

import alarmkit
import harness
from harness import log

TICKS = 382
WARNING = ["До автоматического отключения компьютера осталось несколько секунд.",
           "Рекомендовано закрыть все приложения."]
BAR = (alarmkit.px(300), alarmkit.px(1320), alarmkit.px(5775), alarmkit.px(200))  # x, y, w, h


def start_countdown(desk, exe, out_dir):
    recorder = alarmkit.ShutdownRecorder(out_dir)
    directory = alarmkit.program_dir(out_dir, "dir", [
        alarmkit.reminder_file("run", "", win_msg=False, off_comp=True)])
    program = alarmkit.start_klokkavard(desk, exe, directory, recorder)
    window = desk.wait_window(alarmkit.OFF_TITLE, 20, program.pid, alarmkit.OFF_SIZE, program)
    return program, recorder, window, time.monotonic()


def check_warning(desk, shot):
    """The warning must be read whole between the title and the bar, however it wraps."""
    lines = harness.read_lines(shot, "rus")
    top, bottom = alarmkit.px(600), BAR[1]
    text = " ".join(t for t, line_top, line_bottom in lines if top - 4 <= line_top
                    and line_bottom <= bottom + 2)
    desk.check(harness.same_text(text, " ".join(WARNING)),
               f"the warning reads {text!r} ({shot})")


def bar_width(shot):
    """The blue part of the countdown bar, in pixels from its left end, along its middle row."""
    x, y, width, height = BAR
    pixels = subprocess.run([harness.find_tool("convert"), shot, "-crop",
                             f"{width}x1+{x}+{y + height // 2}", "-depth", "8", "rgb:-"],
                            check=True, capture_output=True, timeout=30).stdout
    blue = 0
    for i in range(0, len(pixels) - 2, 3):
        r, g, b = pixels[i:i + 3]
        if not (r < 60 and g < 60 and b > 200):
            break
        blue += 1
    return blue


def scenario(desk, args):
    cancel_out = os.path.join(args.out, "cancel")
    with harness.Desktop(cancel_out, wm=args.wm) as cancel_desk:
        program, recorder, window, shown = start_countdown(desk, args.exe, args.out)
        log(f"countdown shown on {desk.display}")
        other, other_recorder, other_window, other_shown = start_countdown(
            cancel_desk, args.exe, cancel_out)
        log(f"countdown shown on {cancel_desk.display}")

        check_warning(cancel_desk, cancel_desk.screenshot("countdown", other_window))
        cancel_desk.click(other_window, *alarmkit.OFF_CANCEL)
        cancel_desk.wait_window_gone(other_window, 5)
        log(f"cancelled {time.monotonic() - other_shown:.1f} s after the countdown came")

        now_out = os.path.join(cancel_out, "now")
        os.makedirs(now_out)
        now, now_recorder, now_window, now_shown = start_countdown(cancel_desk, args.exe, now_out)
        cancel_desk.double_click(now_window, *alarmkit.OFF_SHUT_DOWN)
        cancel_desk.wait_until("start of the shutdown recorder after \"Выключить\"",
                               now_recorder.starts, 5, program=now)
        cancel_desk.wait_window_gone(now_window, 5)

        before = time.monotonic() - shown
        shot = desk.screenshot("countdown", window)
        after = time.monotonic() - shown
        width = bar_width(shot)
        log(f"bar {width} px wide {before:.1f} to {after:.1f} s after the countdown came")
        desk.check(10 * before - 15 <= width <= 10 * (after + 1) + 5,
                   f"the bar is {width} px wide {before:.1f} to {after:.1f} s into the "
                   f"countdown ({shot})")

        desk.wait_until("start of the shutdown recorder", recorder.starts,
                        TICKS / 10 + 10 - (time.monotonic() - shown), interval=0.05,
                        program=program)
        took = time.monotonic() - shown
        log(f"shutdown requested {took:.1f} s after the countdown came")
        desk.wait_window_gone(window, 5)
        # The window was seen a little after its timer started; ticks may come late, never early.
        desk.check(TICKS / 10 - 1.5 <= took <= TICKS / 10 + 3,
                   f"the shutdown was requested {took:.1f} s after the countdown came, not "
                   f"about {TICKS / 10} s")
        desk.stays("a single shutdown request", lambda: recorder.starts() == 1, 2)
        desk.check(program.running(), "the program ended after requesting the shutdown")

        # The cancelled countdown would have run out by now.
        left = other_shown + TICKS / 10 + 2 - time.monotonic()
        cancel_desk.stays("no shutdown request after \"Отмена\"",
                          lambda: other_recorder.starts() == 0, max(left, 0.5))
        cancel_desk.check(other.running(), "the program ended after \"Отмена\"")
        cancel_desk.check(not cancel_desk.windows_named(alarmkit.OFF_TITLE, other.pid),
                          "the countdown came back after \"Отмена\"")

        # The countdown that "Выключить" ended would have run out by now too.
        left = now_shown + TICKS / 10 + 2 - time.monotonic()
        cancel_desk.stays("a single shutdown request after \"Выключить\"",
                          lambda: now_recorder.starts() == 1, max(left, 0.5))
        cancel_desk.check(not cancel_desk.windows_named(alarmkit.OFF_TITLE, now.pid),
                          "the countdown came back after \"Выключить\"")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=80))
