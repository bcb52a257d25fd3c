#!/usr/bin/python3
"""A reminder with "Свернуть все окна" minimises another program's window on the same display
(its WM_STATE becomes Iconic, or the window manager marks it hidden), while the reminder's own
message window stays in view. Screenshots are kept in the output folder."""

import re
import sys

import alarmkit
import harness
from harness import log

OTHER = "other-program"
LINES = ["Сделать перерыв"]


def window_state(desk, window):
    """("Normal" / "Iconic" / "Withdrawn" / "", _NET_WM_STATE names) of a client window."""
    text = desk.run_tool([harness.find_tool("xprop"), "-id", str(window), "WM_STATE",
                          "_NET_WM_STATE"])
    state = re.search(r"window state:\s*(\w+)", text)
    net = re.search(r"_NET_WM_STATE\(ATOM\) = (.*)", text)
    return (state.group(1) if state else "",
            [a.strip() for a in net.group(1).split(",")] if net else [])


def minimised(state):
    return state[0] == "Iconic" or "_NET_WM_STATE_HIDDEN" in state[1]


def scenario(desk, args):
    other = desk.start_program([harness.find_tool("xmessage"), "-name", OTHER, "-title", OTHER,
                                "A window of another program"], name="xmessage")
    other_window = desk.wait_window(OTHER, 10, program=other)
    desk.wait_until(f"normal state of {OTHER}",
                    lambda: window_state(desk, other_window)[0] == "Normal", 5)
    desk.check(not minimised(window_state(desk, other_window)),
               f"{OTHER} is minimised before the reminder")
    desk.screenshot("desktop-before")

    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("run", "\n".join(LINES), hide_win=True)])
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder)

    def minimised_state():
        state = window_state(desk, other_window)
        return state if minimised(state) else None

    state = desk.wait_until(f"{OTHER} minimised", minimised_state, 20, program=program)
    log(f"{OTHER}: WM_STATE {state[0]}, _NET_WM_STATE {state[1]}")
    window = alarmkit.wait_signal_window(desk, program, 10)
    # The reminder's own window must not go down with the others: it has no taskbar button
    # to bring it back.
    desk.stays("the message window", lambda: desk.x.viewable(window), 2)
    desk.screenshot("desktop-after")
    alarmkit.check_message(desk, window, "message", LINES)
    desk.check(other.running(), f"{OTHER} ended")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=45))
