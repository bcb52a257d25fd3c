"""The program's main window and editor as the tests drive them (where their controls are,
the list read by OCR, the msg folder), and what a test reads off any window: whether it has
come to rest, its state, a pixel's colour; and dragging a window by its title strip."""

import os
import re
import subprocess

import harness
from alarmkit import centre, px
from harness import log

# The editor frmSet.
NEW_TITLE = "Новая запись"
EDIT_TITLE = "Редактирование записи"
EDITOR_SIZE = (px(5520), px(5625))
EDITOR_OK = centre(3060, 5100, 1095, 375)  # Command1(0)
EDITOR_CANCEL = centre(4230, 5100, 1095, 375)  # Command1(1)

# The main window frmMain.
LIST = (px(120), px(1020), px(7160), px(4350))  # List1: left, top, width, height
FIRST_LINE = (px(120) + 160, px(1020) + 10)  # on the words of line 0, clear of its check box
NEW_BUTTON = centre(120, 560, 1455, 375)  # Command1(0)
EDIT_BUTTON = centre(1560, 560, 1455, 375)  # Command1(1)
DELETE_BUTTON = centre(3000, 560, 1455, 375)  # Command1(2)

# The message box: "Да" is Command1(0).
BOX_SIZE = (px(5340), px(2220))
YES_BUTTON = centre(2880, 1680, 1095, 375)

# Dragging a window by its title strip.
STRIP = (60, 10)  # a point of the title strip, left of the title text
STEPS = 6
DRAG = (10, 8)  # one step of the drag
AFTER = (20, 15)  # one step of the pointer after the release


def shown_lines(desk, window, shot):
    """The lines the main window's list shows, read by OCR right of the check boxes."""
    path = desk.screenshot(shot, window)
    left, top, width, height = LIST
    crop = os.path.join(desk.out_dir, shot + "-list.png")
    subprocess.run([harness.find_tool("convert"), path, "-crop",
                    f"{width - 24}x{height - 4}+{left + 20}+{top + 2}", "+repage", crop],
                   check=True, capture_output=True, timeout=30)
    return [text for text, _, _ in harness.read_lines(crop, "rus")]


def wait_shown_lines(desk, window, shot, wanted):
    """Waits until the main window's list reads the wanted lines (it may be painted a moment
    after it is mapped)."""
    seen = []

    def reads():
        seen.append(shown_lines(desk, window, shot))
        return len(seen[-1]) == len(wanted) and all(map(harness.same_text, seen[-1], wanted))

    try:
        desk.wait_until(f"list reading {wanted}", reads, 5, interval=0.2)
    except harness.Failure as failure:
        raise harness.Failure(f"the main window's list reads {seen[-1]}, wanted {wanted} "
                              f"({shot}.png)\n{failure}") from None


def settled(desk, window, timeout=5):
    """Waits until the window is shown and has stopped moving (the window manager may place it
    again after mapping); returns its geometry."""
    seen = []

    def still():
        geometry = desk.x.geometry(window) if desk.x.viewable(window) else None
        seen.append(geometry)
        return geometry is not None and seen[-3:] == [geometry] * 3

    desk.wait_until(f"window 0x{window:x} shown and at rest", still, timeout, interval=0.05)
    return seen[-1]


def msg_files(msg):
    """The files in msg, but for the program's own: the lock, the request file beside it and
    the file of what has fired."""
    return sorted(set(os.listdir(msg)) - {".klokkavard.lock", ".klokkavard.show",
                                          ".klokkavard-fired"})


def wait_files(desk, msg, wanted, what, timeout=10):
    desk.wait_until(what, lambda: msg_files(msg) == wanted, timeout)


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


def pixel(desk, window, x, y):
    path = desk.screenshot("paint", window)
    out = subprocess.run([harness.find_tool("convert"), path, "-format",
                          f"%[fx:int(255*p{{{x},{y}}}.r)],%[fx:int(255*p{{{x},{y}}}.g)],"
                          f"%[fx:int(255*p{{{x},{y}}}.b)]", "info:-"],
                         capture_output=True, text=True, timeout=30).stdout
    return tuple(int(v) for v in out.strip().split(","))
