#!/usr/bin/python3
"""A reminder with "Свернуть все окна" minimises another program's window on the same display
(its WM_STATE becomes Iconic, or the window manager marks it hidden), while the program's own
alarm windows stay in view and usable: the message window of the same reminder, and the message
window and countdown of an earlier reminder, fired in the same pass or a tick before. Screenshots
are kept in the output folder."""

import os
import sys

import alarmkit
import harness
from harness import log
from windowkit import minimised, window_state

LINES = ["Сделать перерыв"]
START = "2024-03-14 09:04:57"  # for the reminder at 9:05

# (case, the reminders, whether they open the countdown, the program's clock at its start)
CASES = [
    ("own message", [alarmkit.reminder_file("run", "\n".join(LINES), hide_win=True)], False,
     None),
    ("later in the same pass", [
        alarmkit.reminder_file("run", "\n".join(LINES), off_comp=True),
        alarmkit.reminder_file("run", win_msg=False, hide_win=True)], True, None),
    ("a tick later", [
        alarmkit.reminder_file("run", "\n".join(LINES), off_comp=True),
        alarmkit.reminder_file("9:05", win_msg=False, hide_win=True)], True, START),
]


def try_case(desk, args, case, reminders, with_countdown, start):
    other_name = "other-" + case.replace(" ", "-")
    other = desk.start_program([harness.find_tool("xmessage"), "-name", other_name, "-title",
                                other_name, "A window of another program"], name="xmessage")
    other_window = desk.wait_window(other_name, 10, program=other)
    desk.wait_until(f"normal state of {other_name}",
                    lambda: window_state(desk, other_window)[0] == "Normal", 5)

    out = os.path.join(args.out, case.replace(" ", "-"))
    os.makedirs(out)
    recorder = alarmkit.ShutdownRecorder(out)
    directory = alarmkit.program_dir(out, "dir", reminders)
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, faketime=start)
    message = alarmkit.wait_signal_window(desk, program, 10)
    countdown = (desk.wait_window(alarmkit.OFF_TITLE, 10, program.pid, alarmkit.OFF_SIZE,
                                  program) if with_countdown else None)
    own = [w for w in (message, countdown) if w is not None]

    def minimised_state():
        state = window_state(desk, other_window)
        return state if minimised(state) else None

    state = desk.wait_until(f"{other_name} minimised", minimised_state, 10, program=program)
    log(f"{other_name}: WM_STATE {state[0]}, _NET_WM_STATE {state[1]}")
    # The program's own windows must not go down with the others: they have no taskbar
    # button to bring them back.
    desk.stays("the program's own windows in view",
               lambda: all(desk.x.viewable(w) and not minimised(window_state(desk, w))
                           for w in own), 2)
    desk.screenshot(f"{case}-after".replace(" ", "-"))
    alarmkit.check_message(desk, message, f"{case}-message".replace(" ", "-"), LINES)
    if countdown is not None:
        desk.click(countdown, *alarmkit.OFF_CANCEL)
        desk.wait_window_gone(countdown, 5)
    alarmkit.close_signal_window(desk, message)
    desk.check(other.running(), f"{other_name} ended")
    desk.check(recorder.starts() == 0, "the shutdown recorder was started")


def scenario(desk, args):
    alarmkit.run_cases(desk, CASES, lambda *case: try_case(desk, args, *case))


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
