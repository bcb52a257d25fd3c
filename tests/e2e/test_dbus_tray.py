#!/usr/bin/python3
"""Klokkavard on a desktop whose only tray is a D-Bus one (StatusNotifierItem), which comes up
4 s after the program, and with a notification server. Two reminders that run at start-up post
a notification each, urgent, with the button "Ok" (also as the action of a plain click), and open
a message window each; a window's "Ok" takes its notification away. Once the tray comes, the program's item registers with it, with the
tooltip naming the next ring ("Следующее: сегодня в 9:05 — Выпить чай"), the clock face and the menu's six entries; the main window does not show
by itself at the 10-second mark. The tray opens the menu and never says it closed it; a click
(Activate) shows the main window all the same, "Главное меню" clicked in the menu shows it too,
and it can be dragged. Over 30 s the item registers once. A reminder at 9:05 posts its
notification, whose "Ok" closes the message window. When the tray restarts, the item registers
with it again within 5 s, under the same name."""

import sys
import time

import alarmkit
import dbusdesk
import harness
from harness import log
from windowkit import drag

START = "2024-03-14 09:04:27"  # 9:05 comes once the tray scenarios are done
AT_START = ["Позвонить маме", "Купить хлеб"]
AT_905 = "Выпить чай"
MENU = ["Главное меню", "Новая запись", "-", "О программе", "-", "Выход"]
OK_BUTTON = (round((6120 + 1155 / 2) / 15), round((5460 + 375 / 2) / 15))  # Command2


def check_notification(desk, note, body):
    desk.check(note["body"] == body and note["summary"] == "Сообщение", f"posted {note}")
    desk.check(note["urgency"] == 2, f"urgency {note['urgency']}, not 2 (critical): {note}")
    desk.check(note["actions"] == ["ok", "Ok", "default", "Ok"],
               f"actions {note['actions']}, not an \"Ok\" for the button and the click")


def scenario(desk, args):
    bus = dbusdesk.SessionBus(desk)
    bus.start("notifications")
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("run", AT_START[0]),
        alarmkit.reminder_file("run", AT_START[1]),
        alarmkit.reminder_file("9:05", AT_905)])
    started = time.monotonic()
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=bus.env(),
                                        faketime=START)

    # The start-up pass: a window and a notification for each reminder.
    desk.wait_until("two message windows", lambda: len(
        alarmkit.signal_windows(desk, program)) == 2, 10, program=program)
    notes = desk.wait_until("two notifications", lambda: (
        lambda n: n if len(n) == 2 else None)(bus.events("notifications", "notify")), 10)
    check_notification(desk, notes[0], AT_START[0])
    check_notification(desk, notes[1], AT_START[1])
    desk.check(notes[1]["replaces"] == 0 and notes[1]["id"] != notes[0]["id"],
               f"the second reminder's notification replaced the first: {notes}")
    # The later window stands in front of the earlier one.
    for window, note in zip(sorted(alarmkit.signal_windows(desk, program),
                                   key=lambda w: desk.geometry(w)[:2], reverse=True),
                            reversed(notes)):
        alarmkit.close_signal_window(desk, window)
        desk.wait_until("the notification taken away", lambda: [
            e for e in bus.events("notifications", "close") if e["id"] == note["id"]], 5)

    # The tray comes 4 s after the program.
    desk.wait_until("4 s after the start", lambda: time.monotonic() - started >= 4, 5)
    bus.start("watcher")
    registered = desk.wait_until("the item registered", lambda: bus.events(
        "watcher", "item-registered"), 5, program=program)[0]
    first_seen = registered["time"]
    service, path = registered["service"], registered["path"]
    log(f"item {service}{path} registered {time.monotonic() - started:.1f} s after the start")

    item = bus.properties(service, path, dbusdesk.ITEM)
    _, _, tip_title, _ = item["ToolTip"]
    desk.check(tip_title == f"Следующее: сегодня в 9:05 — {AT_905}",
               f"the tooltip reads {tip_title!r}")
    sizes = [(int(w), int(h)) for w, h, _ in item["IconPixmap"]]
    desk.check((32, 32) in sizes, f"the icon's pictures are {sizes}, none of 32 x 32")
    menu_path = str(item["Menu"])
    entries = dbusdesk.menu_entries(bus.call(service, menu_path, dbusdesk.MENU, "GetLayout", 0, -1,
                                             ["label", "type"], signature="iias"))
    desk.check([label for _, label in entries] == MENU, f"the menu reads {entries}")

    desk.wait_until("10.5 s after the start", lambda: time.monotonic() - started >= 10.5, 10)
    desk.check(not desk.windows_named(alarmkit.MAIN_TITLE, program.pid),
               "the main window showed by itself though a tray had come")

    # A tray that opens the menu and never says it closed it.
    bus.call(service, menu_path, dbusdesk.MENU, "AboutToShow", 0)
    bus.call(service, menu_path, dbusdesk.MENU, "Event", 0, "opened", 0, 0, signature="isvu")
    bus.call(service, path, dbusdesk.ITEM, "Activate", 100, 100)
    main = desk.wait_window(alarmkit.MAIN_TITLE, 5, program.pid, alarmkit.MAIN_SIZE, program)
    desk.screenshot("main-window", main)
    desk.click(main, *OK_BUTTON)
    desk.wait_window_gone(main, 5)
    bus.call(service, menu_path, dbusdesk.MENU, "Event", entries[0][0], "clicked", 0, 0,
             signature="isvu")
    main = desk.wait_window(alarmkit.MAIN_TITLE, 5, program.pid, alarmkit.MAIN_SIZE, program)
    drag(desk, main, "the main window")
    desk.click(main, *OK_BUTTON)
    desk.wait_window_gone(main, 5)

    # 30 s of one registration, well over the five-second renewals.
    # (The stand-in stamps its log with the same monotonic clock.)
    desk.wait_until("30 s of the item", lambda: time.monotonic() - first_seen >= 30, 40)
    registrations = bus.events("watcher", "item-registered")
    desk.check(len(registrations) == 1,
               f"the item registered {len(registrations)} times in 30 s: {registrations}")

    # 9:05: the notification's "Ok" closes the message window.
    window = alarmkit.wait_signal_window(desk, program, 25)
    note = desk.wait_until(f"notification of {AT_905!r}", lambda: [
        n for n in bus.events("notifications", "notify") if n["body"] == AT_905], 5)[0]
    check_notification(desk, note, AT_905)
    desk.check(note["replaces"] == 0, f"the closed notification was replaced: {note}")
    bus.call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
             "org.klokkavard.test.Control", "InvokeAction", note["id"], "ok", signature="us")
    desk.wait_window_gone(window, 5)

    # The tray restarts: the item is back with it within 5 s, under its name.
    bus.stop("watcher")
    bus.start("watcher")
    again = desk.wait_until("the item registered again", lambda: bus.events(
        "watcher", "item-registered")[1:], 5, program=program)
    desk.check([e["service"] for e in again] == [service],
               f"after the restart the item registered as {again}, not once as {service}")
    desk.check(recorder.starts() == 0, "the shutdown was started")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=90, x11_tray=False))
