#!/usr/bin/python3
"""Klokkavard with mako, the usual notification server of sway, with its built-in settings, on
a headless sway run as "nobody"; the program itself is on the X11 desktop beside it, on the
same session bus. A reminder that runs at start-up shows its message window and its
notification. Each case starts mako and the program afresh:
- a left click on the notification (mako: "invoke-default-action") closes the message window;
- "Ok" in the message window takes the notification off the screen;
- SIGTERM ends the program normally (status 0), and its notification goes;
- three reminders at once give three notifications and three message windows; a left click on
  the newest closes its own window only.
The D-Bus traffic of each case is in <case>-dbus.log of the output folder."""

import signal
import sys

import alarmkit
import dbusdesk
import harness
import swaykit

TEXTS = ["Проверить почту", "Позвонить маме", "Купить хлеб"]


def start(desk, bus, sway, args, name, texts):
    bus.monitor(f"{name}-dbus")
    return alarmkit.NotifiedAlarms(desk, args, name, texts, lambda n: swaykit.Mako(sway, n),
                                   bus.env())


def left_click(desk, bus, sway, args):
    case = start(desk, bus, sway, args, "left-click", TEXTS[:1])
    case.server.click_first()
    case.server.wait_shown(0, 5)
    try:
        desk.wait_window_gone(case.windows[0], 5)
    except harness.Failure as failure:
        raise harness.Failure("the left click took the notification away, and the message "
                              f"window stays: {failure}") from None
    desk.check(case.program.running(), "the program ended with its message window")


def window_ok(desk, bus, sway, args):
    case = start(desk, bus, sway, args, "window-ok", TEXTS[:1])
    alarmkit.close_signal_window(desk, case.windows[0])
    case.server.wait_shown(0, 5)


def sigterm(desk, bus, sway, args):
    start(desk, bus, sway, args, "sigterm", TEXTS[:1]).check_ended_by(signal.SIGTERM)


def three_at_once(desk, bus, sway, args):
    case = start(desk, bus, sway, args, "three", TEXTS)
    mako = case.server
    newest = mako.shown()[0]["body"]
    mako.click_first()
    left = mako.wait_shown(2, 5)
    desk.check(newest not in [n["body"] for n in left],
               f"the left click on {newest!r} took another notification away: {left}")
    windows = case.wait_windows(2, 5)
    desk.check(set(windows) < set(case.windows), "a new message window came")

    # Each window is read while it is on top: none is the one of the notification clicked.
    top = alarmkit.topmost(desk, windows)
    read = [alarmkit.message_text(desk, top, "three-top", TEXTS)]
    alarmkit.close_signal_window(desk, top)
    last = case.wait_windows(1, 5)
    read.append(alarmkit.message_text(desk, last[0], "three-last", TEXTS))
    desk.check(newest not in read, f"the message window of {newest!r} is still there")
    still = [n["body"] for n in mako.wait_shown(1, 5)]
    desk.check(still == read[1:], f"the window of {read[1]!r} is left, and mako shows {still}")


CASES = [("a left click", left_click), ("Ok in the message window", window_ok),
         ("SIGTERM", sigterm), ("three reminders at once", three_at_once)]


def scenario(desk, args):
    bus = dbusdesk.SessionBus(desk)
    sway = swaykit.Sway(desk, bus)
    alarmkit.run_cases(desk, CASES, lambda case, run: run(desk, bus, sway, args))


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=120, other_user=True))
