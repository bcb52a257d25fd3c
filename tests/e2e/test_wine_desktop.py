#!/usr/bin/python3
"""The Windows build under Wine, on an X server with icewm, whose tray Wine uses as the Windows
notification area. The portable folder runs on its own (no DLL from elsewhere) and keeps msg
beside the program; --version prints into the console it was started from; "--list > file"
from cmd writes the console's code page, so that "type" shows the same letters (a character
the code page lacks as "?"); a folder that does not exist is told in the console, and in a
message box when started without one, as from a shortcut; a reminder "при запуске" that
minimises all windows minimises Notepad without typing into it, and shows its message window
above; "Выключить" in its countdown starts the replacement for the shutdown request, never the
system's; the tray icon's double-click shows the main window. Sound is not tried here: Wine
has no sound device. Screenshots are kept in the output folder."""

import os
import re
import shutil
import subprocess
import sys
import time

import alarmkit
import harness
from harness import log
from windowkit import minimised, window_state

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


def run_wine(desk, prefix, argv, timeout=60, console=False, env=None, parent=CONSOLE_PARENT):
    """Runs a Windows program to its end; returns its output. console: started from a console
    (by parent: by default without standard handles, as from a console window, with nothing
    redirected). env: variables to add."""
    wine = harness.find_tool("wine")
    command = [wine, *argv]
    if console:
        # script gives the starter a terminal, which Wine makes its console.
        line = " ".join(f'"{part}"' for part in [wine, parent, *argv] if part)
        command = [harness.find_tool("script"), "-qefc", line, "/dev/null"]
    result = subprocess.run(command, env={**wine_env(desk, prefix), **(env or {})},
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
    return result.returncode, result.stdout.decode("utf-8", errors="replace")


def console_text(out):
    """What a console showed, without the terminal sequences it draws with."""
    return re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07", "", out).replace("\r", "")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def check_list_file(desk, args, prefix):
    """--list > file in a Russian console (code page 866), then type: the file holds the
    console's code page, and type shows what the file holds. A letter the code page lacks (Ω
    in the folder's name) is written as "?"."""
    folder = alarmkit.program_dir(args.out, "Папка Ω", [alarmkit.reminder_file("9:05")])
    listed = os.path.join(args.out, "list.txt")
    script = os.path.join(args.out, "list.bat")
    with open(script, "w", newline="\r\n") as f:
        # chcp by its full name: an empty WINEPATH leaves system32 off the search path.
        f.write('@echo off\n%SystemRoot%\\system32\\chcp.com 866 >nul\n'
                '"%EXE%" --list --verbose --dir "%LISTDIR%" >"%LISTED%"\ntype "%LISTED%"\n')
    status, out = run_wine(desk, prefix, ["cmd", "/c", windows_path(script)], console=True,
                           parent="", env={"EXE": windows_path(args.exe),
                                           "LISTDIR": windows_path(folder),
                                           "LISTED": windows_path(listed)})
    with open(listed, "rb") as f:
        data = f.read()
    log(f"--list > file: {data!r}; type showed {console_text(out)!r}")
    wanted = ["Program directory: " + windows_path(folder).replace("Ω", "?"),
              "[x] Ежедневно в 9:05"]
    desk.check(data.decode("cp866", errors="replace").splitlines() == wanted,
               f"the file is not {wanted} in code page 866: {data!r}")
    # The console wraps long lines as it likes: the letters are compared, blanks aside.
    shown = re.sub(r"\s", "", console_text(out))
    desk.check(shown.endswith(re.sub(r"\s", "", "".join(wanted))),
               f"type showed {console_text(out)!r}, not {wanted} (status {status})")


def check_bad_folder(desk, args, prefix):
    """A --dir that does not exist: told in the console when started from one, in a message box
    (plain text) when started as a shortcut starts it, with no console."""
    bad = "C:\\Нет такой папки <b>"
    status, out = run_wine(desk, prefix, [args.exe, "--dir", bad], console=True)
    desk.check(status == 2 and f"The folder {bad} does not exist." in console_text(out),
               f"a bad --dir from a console: status {status}, {out!r}")
    started = time.monotonic()
    program = desk.start_program([harness.find_tool("wine"), "start", "/unix", args.exe,
                                  "--dir", bad], name="bad-dir", env=wine_env(desk, prefix))
    box = desk.wait_window("Klokkavard", 30)
    log(f"message box {time.monotonic() - started:.1f} s after the start")
    # Wine may map a window before it is painted: read again until the text is there.
    deadline = time.monotonic() + 5
    while True:
        path = desk.screenshot("bad-dir-box", box)
        read = " ".join(text for text, _, _ in harness.read_lines(path, "eng+rus"))
        if "does not exist" in read or time.monotonic() >= deadline:
            break
        time.sleep(0.3)
    desk.check("does not exist" in read and "<b>" in read,
               f"the message box reads {read!r} ({path})")
    _, _, width, height = desk.geometry(box)
    desk.click(box, width - 50, height - 19)  # "OK", at the bottom right
    desk.wait_window_gone(box, 10)
    program.wait_exit(10)


def start_notepad(desk, args, prefix):
    """Notepad with a file of its own, "abc" typed into it, and the keyboard."""
    note = os.path.join(args.out, "note.txt")
    open(note, "w").close()
    program = desk.start_program([harness.find_tool("wine"), "notepad", windows_path(note)],
                                 name="notepad", env=wine_env(desk, prefix))
    window = desk.wait_until("Notepad", lambda: next(
        (w for w in desk.visible_windows() if "note" in (desk.x.name(w) or "").lower()), None),
        30, program=program)
    text = notepad_text(desk, window, note, ["ctrl+a", "a", "b", "c"], program)
    desk.check(text == "abc", f"Notepad has {text!r} after typing 'abc'")
    return window


def notepad_text(desk, window, note, keys, program):
    """What Notepad holds, saved into its file, after a click into it and the keys. A window
    just shown may miss the first keys: it is tried again."""
    for _ in range(3):
        os.truncate(note, 0)
        desk.click(window, 100, 100)  # beside the message window
        desk.key(*keys, "ctrl+s")
        deadline = time.monotonic() + 4
        while time.monotonic() < deadline:
            with open(note, "rb") as f:
                text = f.read()
            if text:
                return text.decode("utf-16" if text[:2] in (b"\xff\xfe", b"\xfe\xff")
                                   else "utf-8-sig")
            time.sleep(0.2)
    desk.fail("Notepad saved nothing")
    return None


def check_minimised(desk, notepad, own, program):
    """Notepad is minimised; the program's own windows stay."""
    state = desk.wait_until("Notepad minimised", lambda: (lambda s: s if minimised(s) else None)(
        window_state(desk, notepad)), 10, program=program)
    log(f"Notepad: WM_STATE {state[0]}, _NET_WM_STATE {state[1]}")
    desk.stays("the program's own windows in view",
               lambda: all(desk.x.viewable(w) and not minimised(window_state(desk, w))
                           for w in own), 1)


def check_nothing_typed(desk, notepad, program):
    """Notepad, back on screen, reads "abc" and nothing more (read by OCR: a window that Wine
    minimised and the window manager showed again takes no keys)."""
    desk.xdotool("windowactivate", notepad)
    desk.wait_until("Notepad back", lambda: not minimised(window_state(desk, notepad)), 10)
    # The first line's text is followed by the scroll bar's arrow, which reads as a letter.
    deadline = time.monotonic() + 5
    while True:
        path = desk.screenshot("notepad-after", notepad)
        firsts = [text.split()[0] for text, _, _ in harness.read_lines(path, "eng")]
        if "abc" in firsts or time.monotonic() >= deadline:
            break
        time.sleep(0.3)
    desk.check("abc" in firsts, f"Notepad's lines begin {firsts}, none with 'abc' alone ({path})")
    desk.xdotool("windowminimize", notepad)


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
    text = re.sub(r"\s", "", console_text(out))
    desk.check(status == 0 and re.search(r"klokkavard\d+\.\d+\.\d+", text),
               f"--version printed {out!r} into its console (status {status})")
    check_list_file(desk, args, prefix)
    check_bad_folder(desk, args, prefix)
    notepad = start_notepad(desk, args, prefix)

    recorded = os.path.join(args.out, "shutdown")
    os.makedirs(recorded)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("run", "\n".join(LINES), hide_win=True, off_comp=True)])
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
    check_minimised(desk, notepad, [window, off], program)
    desk.screenshot("desktop-alarm")
    desk.click(off, *alarmkit.OFF_SHUT_DOWN)
    started_file = os.path.join(recorded, "started")
    desk.wait_until("the replacement of the shutdown request",
                    lambda: os.path.exists(started_file) and os.path.getsize(started_file),
                    20, program=program)
    with open(started_file) as f:
        desk.check(f.read() == "start:1:now\n", "the replacement got other arguments")
    desk.check(program.running(), "the program ended")
    desk.wait_window_gone(off, 5)  # the countdown ends with the request
    alarmkit.close_signal_window(desk, window)
    check_nothing_typed(desk, notepad, program)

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
