#!/usr/bin/python3
"""Klokkavard with dunst, the notification server of plain X11 window managers, as Debian ships
it (its own settings file, copied for the test) on a private session bus. A reminder that runs
at start-up shows its message window and its notification in dunst's pop-up. Each case starts
dunst and the program afresh:
- the click that the shipped settings map to the notification's action (middle: "do_action,
  close_current") closes the message window, and the pop-up goes;
- the click they map to closing it alone (left: "close_current") takes the pop-up away and
  leaves the message window open: the user has not answered it;
- "Ok" in the message window takes its notification off the screen;
- SIGTERM, SIGINT or SIGHUP end the program normally (status 0), and its notification goes;
- three reminders at once give three message windows and three notifications, each pair tied:
  a window's "Ok" takes its own notification away, a notification's action closes its own
  window.
The D-Bus traffic of each case is in <case>-dbus.log of the output folder."""

import signal
import sys
import time

import alarmkit
import dbusdesk
import harness
from harness import log

TEXTS = ["Проверить почту", "Позвонить маме", "Купить хлеб"]
ACTION = ["do_action", "close_current"]  # the shipped settings' middle click
DISMISS = ["close_current"]  # their left click


def start(desk, bus, args, name, texts):
    bus.monitor(f"{name}-dbus")
    return alarmkit.NotifiedAlarms(desk, args, name, texts, lambda n: dbusdesk.Dunst(bus, n),
                                   bus.env())


def action_click(desk, bus, args):
    case = start(desk, bus, args, "action-click", TEXTS[:1])
    case.server.click_first(case.server.button(ACTION))
    desk.wait_window_gone(case.windows[0], 5)
    case.server.wait_shown(0, 5)
    desk.check(case.program.running(), "the program ended with its message window")


def dismiss_click(desk, bus, args):
    case = start(desk, bus, args, "dismiss-click", TEXTS[:1])
    case.server.click_first(case.server.button(DISMISS))
    case.server.wait_shown(0, 5)
    desk.stays("the message window", lambda: desk.x.viewable(case.windows[0]), 3)


def window_ok(desk, bus, args):
    case = start(desk, bus, args, "window-ok", TEXTS[:1])
    alarmkit.close_signal_window(desk, case.windows[0])
    case.server.wait_shown(0, 5)
    closed = case.server.closed_bodies()
    desk.check(closed == TEXTS[:1], f"dunst closed {closed}, not {TEXTS[:1]}")


def ended_by(signum):
    def try_signal(desk, bus, args):
        case = start(desk, bus, args, signal.Signals(signum).name.lower(), TEXTS[:1])
        case.check_ended_by(signum)
    return try_signal


def three_at_once(desk, bus, args):
    case = start(desk, bus, args, "three", TEXTS)
    dunst = case.server

    # "Ok" in the window on top takes its own notification away, no other.
    top = alarmkit.topmost(desk, case.windows)
    first = alarmkit.message_text(desk, top, "three-top", TEXTS)
    alarmkit.close_signal_window(desk, top)
    left = case.wait_windows(2, 5)
    dunst.wait_shown(2, 5)
    desk.check(dunst.closed_bodies() == [first],
               f"the window of {first!r} closed, dunst closed {dunst.closed_bodies()}")

    # The action of a notification in the pop-up closes its own window, no other.
    dunst.click_first(dunst.button(ACTION))
    last = case.wait_windows(1, 5)
    dunst.wait_shown(1, 5)
    closed = dunst.closed_bodies()
    desk.check(len(closed) == 2 and closed[1] == first and closed[0] != first,
               f"dunst closed {closed}, not one more after {first!r}")
    desk.check(last[0] in left, "a new message window came")
    remaining = alarmkit.message_text(desk, last[0], "three-last", TEXTS)
    desk.check(remaining not in closed,
               f"the window of {remaining!r} stays, though dunst closed its notification")


CASES = [("the action click", action_click), ("the dismissing click", dismiss_click),
         ("Ok in the message window", window_ok), ("SIGTERM", ended_by(signal.SIGTERM)),
         ("SIGINT", ended_by(signal.SIGINT)), ("SIGHUP", ended_by(signal.SIGHUP)),
         ("three reminders at once", three_at_once)]


def scenario(desk, args):
    bus = dbusdesk.SessionBus(desk)
    started = time.monotonic()
    alarmkit.run_cases(desk, CASES, lambda case, run: run(desk, bus, args))
    log(f"all cases in {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=150))
