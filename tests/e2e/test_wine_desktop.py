#!/usr/bin/python3
"""The Windows build under Wine, on an X server with icewm, whose tray Wine uses as the Windows
notification area. The portable folder runs on its own (no DLL from elsewhere) and keeps msg
beside the program; --version prints into the console it was started from; a reminder "при
запуске" shows its message window; "Выключить" in its countdown starts the replacement for
the shutdown request, never the system's; the tray icon's double-click shows the main window.
Minimise-all and sound are not tried here: Wine has no Windows key + M of its own, and no
sound device. Screenshots are kept in the output folder."""

import os
import re
import shutil
import subprocess
import sys
import time

import alarmkit
import harness
from harness import log

LINES = ["Проверить почту"]
TRAY_CLASS = "explorer.exe"
# Given by ctest: the Windows build's shutdown recorder, and the folders of the DLLs it needs.
RECORDER = os.environ.get("KLOKKAVARD_WINE_RECORDER", "")
DLL_PATH = os.environ.get("KLOKKAVARD_WINE_DLL_PATH", "")
# Starts a windowed program as a console window does: no standard handles of its own.
CONSOLE_PARENT = os.environ.get("KLOKKAVARD_WINE_CONSOLE_PARENT", "")


def wine_env(desk, prefix, path=""):
    env = desk.base_env()
    # No menu entries on the real desktop for the prefix's shortcuts either.
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d", WINEPATH=path)
    # Wine gives Windows programs WINEQT_* as QT_*; the harness's QT_QPA_PLATFORM is not theirs.
    env.pop("QT_QPA_PLATFORM", None)
    return env


def run_wine(desk, prefix, argv, timeout=60, console=False):
    """Runs a Windows program to its end; returns its output. console: started from a console
    without standard handles, as from a console window, with nothing redirected."""
    wine = harness.find_tool("wine")
    command = [wine, *argv]
    if console:
        # script gives the starter a terminal, which Wine makes its console.
        line = " ".join(f'"{part}"' for part in [wine, CONSOLE_PARENT, *argv])
        command = [harness.find_tool("script"), "-qefc", line, "/dev/null"]
    result = subprocess.run(command, env=wine_env(desk, prefix), stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=timeout)
    return result.returncode, result.stdout.decode("utf-8", errors="replace")


def scenario(desk, args):
    folder = os.path.dirname(os.path.abspath(args.exe))
    prefix = os.path.join(args.out, "wineprefix")
    started = time.monotonic()
    subprocess.run([harness.find_tool("wineboot"), "--init"], env=wine_env(desk, prefix),
                   stdin=subprocess.DEVNULL, capture_output=True, timeout=120, check=True)
    log(f"Wine prefix made in {time.monotonic() - started:.1f} s")

    # The folder as unpacked from the zip: its own DLLs only, and msg beside the program.
    msg = os.path.join(folder, "msg")
    shutil.rmtree(msg, ignore_errors=True)
    try:
        status, out = run_wine(desk, prefix, [args.exe, "--list", "--verbose"])
        desk.check(status == 0 and out.startswith("Program directory: ")
                   and out.rstrip().endswith("klokkavard-windows-x64") and os.path.isdir(msg),
                   f"--list --verbose from the portable folder: status {status}, {out!r}")
    finally:
        shutil.rmtree(msg, ignore_errors=True)
    status, out = run_wine(desk, prefix, [args.exe, "--version"], console=True)
    # The console draws through terminal sequences (a blank may be a cursor move): text only.
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\s", "", out)
    desk.check(status == 0 and re.search(r"klokkavard\d+\.\d+\.\d+", text),
               f"--version printed {out!r} into its console (status {status})")

    recorded = os.path.join(args.out, "shutdown")
    os.makedirs(recorded)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("run", "\n".join(LINES), off_comp=True)])
    env = wine_env(desk, prefix, DLL_PATH)
    env["KLOKKAVARD_SHUTDOWN_COMMAND"] = f'"{RECORDER}" "{recorded}" now'
    started = time.monotonic()
    program = desk.start_program([harness.find_tool("wine"), args.exe, "--dir", directory],
                                 name="klokkavard", env=env)

    window = desk.wait_window(alarmkit.SIGNAL_TITLE, 60, size=alarmkit.SIGNAL_SIZE,
                              program=program)
    log(f"message window {time.monotonic() - started:.1f} s after the start")
    alarmkit.check_message(desk, window, "message", LINES)
    off = desk.wait_window(alarmkit.OFF_TITLE, 10, size=alarmkit.OFF_SIZE, program=program)
    desk.screenshot("desktop-alarm")
    desk.click(off, *alarmkit.OFF_SHUT_DOWN)
    started_file = os.path.join(recorded, "started")
    desk.wait_until("the replacement of the shutdown request",
                    lambda: os.path.exists(started_file), 20, program=program)
    with open(started_file) as f:
        desk.check(f.read() == "start:1:now\n", "the replacement got other arguments")
    desk.check(program.running(), "the program ended")
    desk.wait_window_gone(off, 5)  # the countdown ends with the request
    alarmkit.close_signal_window(desk, window)

    # Wine's explorer.exe docks the icon into the X11 tray as a window of its own.
    icon = desk.wait_until("tray icon", lambda: (desk.tray_icons(TRAY_CLASS) or [None])[0], 30,
                           program=program)
    log(f"tray icon: {desk.x.describe(icon)}")
    _, _, width, height = desk.geometry(icon)
    desk.double_click(icon, width // 2, height // 2)
    main = desk.wait_window(alarmkit.MAIN_TITLE, 10, size=alarmkit.MAIN_SIZE, program=program)
    desk.screenshot("desktop-main-window")
    desk.check(program.running(), "the program ended")
    log(f"main window: {desk.x.describe(main)}")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=150))
