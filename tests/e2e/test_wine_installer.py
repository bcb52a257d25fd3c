#!/usr/bin/python3
"""The Windows installer under Wine, in a fresh prefix, on an X server with icewm. Installed
silently for the current user with "start at login": the program's files lie in
%LOCALAPPDATA%\\Programs\\Klokkavard, with no msg folder; the Start-menu shortcut points at the
installed program; "Programs and features" and the Run key name it. Started through the
shortcut, the program shows a "при запуске" reminder and its tray icon. The uninstaller
refuses while the program runs; once it has ended, it removes the program, its shortcut and
its keys, and keeps the reminders: msg beside the program and the data folder in
%LOCALAPPDATA%. Screenshots are kept in the output folder."""

import glob
import os
import struct
import subprocess
import sys
import tempfile
import time

import alarmkit
import harness
from harness import log
from test_wine_desktop import TRAY_CLASS, wine_env

LINES = ["Полить цветы"]
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Klokkavard"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"


def run_wine(desk, prefix, argv, timeout=60):
    """Runs a Windows program to its end; returns its status and output. The output goes
    through a file: the Wine server's services, which stay, would hold a pipe open."""
    with tempfile.TemporaryFile() as out:
        status = subprocess.run([harness.find_tool("wine"), *argv], env=wine_env(desk, prefix),
                                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                                timeout=timeout).returncode
        out.seek(0)
        return status, out.read().decode("utf-8", errors="replace")


def shortcut_target(path):
    """The local path a shell link (.lnk) points at, from its LinkInfo block."""
    with open(path, "rb") as f:
        data = f.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if not flags & 0x2:  # HasLinkInfo
        return None
    header_size = struct.unpack_from("<I", data, offset + 4)[0]
    if header_size >= 0x24:  # the Unicode path
        start = offset + struct.unpack_from("<I", data, offset + 0x1C)[0]
        end = start
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[start:end].decode("utf-16-le")
    start = offset + struct.unpack_from("<I", data, offset + 0x10)[0]
    return data[start:data.index(b"\0", start)].decode("mbcs" if os.name == "nt" else "latin-1")


def unix_path(prefix, windows_path):
    drive, rest = windows_path.split(":", 1)
    assert drive.upper() == "C", windows_path
    return os.path.join(prefix, "drive_c", *[p for p in rest.split("\\") if p])


def registry_value(desk, prefix, key, name):
    status, out = run_wine(desk, prefix, ["reg", "query", key, "/v", name])
    if status != 0:
        return None
    for line in out.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[0] == name:
            return parts[2].strip()
    return None


def scenario(desk, args):
    prefix = os.path.join(args.out, "wineprefix")
    started = time.monotonic()
    subprocess.run([harness.find_tool("wineboot"), "--init"], env=wine_env(desk, prefix),
                   stdin=subprocess.DEVNULL, capture_output=True, timeout=120, check=True)
    log(f"Wine prefix made in {time.monotonic() - started:.1f} s")
    # One Wine server and its services for all the steps, rather than a new one for each;
    # it goes on in the background, so none of its output is waited for.
    try:
        for option in ("-w", "-p"):
            subprocess.run([harness.find_tool("wineserver"), option], env=wine_env(desk, prefix),
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60, check=True)
        steps(desk, args, prefix)
    finally:
        subprocess.run([harness.find_tool("wineserver"), "-k"], env=wine_env(desk, prefix),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)


def ended(desk, prefix):
    """Ends the program; true once there was none left to end."""
    status, _ = run_wine(desk, prefix, ["taskkill", "/F", "/IM", "klokkavard.exe"])
    return status != 0


def steps(desk, args, prefix):
    started = time.monotonic()
    status, out = run_wine(desk, prefix, [args.exe, "/S", "/AUTOSTART"], timeout=120)
    log(f"installed in {time.monotonic() - started:.1f} s")
    desk.check(status == 0, f"the installer ended with status {status}: {out!r}")
    users = os.path.join(prefix, "drive_c", "users")
    links = glob.glob(os.path.join(users, "*", "AppData", "Roaming", "Microsoft", "Windows",
                                   "Start Menu", "Programs", "Klokkavard.lnk"))
    desk.check(len(links) == 1, f"Start-menu shortcuts: {links}")
    profile = os.path.dirname(links[0].split(os.sep + "AppData" + os.sep)[0] + os.sep)
    folder = os.path.join(profile, "AppData", "Local", "Programs", "Klokkavard")
    exe = os.path.join(folder, "klokkavard.exe")
    target = shortcut_target(links[0])
    desk.check(target and unix_path(prefix, target) == exe and os.path.isfile(exe),
               f"the shortcut points at {target!r}, the program is {exe}")
    for name in ("klokkavard_sound.dll", "Qt6Core.dll", "platforms/qwindows.dll"):
        desk.check(os.path.isfile(os.path.join(folder, name)), f"{name} was not installed")
    desk.check(not os.path.exists(os.path.join(folder, "msg")), "the installer made msg")
    uninstall = registry_value(desk, prefix, UNINSTALL_KEY, "QuietUninstallString")
    desk.check(uninstall and uninstall.startswith('"') and
               unix_path(prefix, uninstall.split('"')[1]) == os.path.join(folder, "uninstall.exe"),
               f"the uninstall entry is {uninstall!r}")
    autostart = registry_value(desk, prefix, RUN_KEY, "Klokkavard")
    desk.check(autostart and unix_path(prefix, autostart.strip('"')) == exe,
               f"the Run key says {autostart!r}")

    # The reminders go where the installed program keeps them, which it names.
    status, out = run_wine(desk, prefix, [exe, "--list", "--verbose"])
    desk.check(status == 0 and out.startswith("Program directory: "),
               f"--list --verbose: status {status}, {out!r}")
    directory = unix_path(prefix, out.splitlines()[0].split(": ", 1)[1].strip())
    log(f"the installed program keeps its reminders in {directory}")
    os.makedirs(os.path.join(directory, "msg"), exist_ok=True)
    reminder = os.path.join(directory, "msg", "0")
    with open(reminder, "wb") as f:
        f.write(alarmkit.reminder_file("run", "\n".join(LINES)))
    # A reminder in the data folder too, unless that is the folder in use.
    data = os.path.join(profile, "AppData", "Local", "klokkavard")
    kept = reminder
    if os.path.realpath(directory) != os.path.realpath(data):
        os.makedirs(os.path.join(data, "msg"), exist_ok=True)
        kept = os.path.join(data, "msg", "0")
        with open(kept, "wb") as f:
            f.write(alarmkit.reminder_file("run", "Другая папка"))

    # As a desktop's menu starts a shortcut of Wine's.
    started = time.monotonic()
    desk.start_program([harness.find_tool("wine"), "start", "/unix", links[0]],
                       name="klokkavard", env=wine_env(desk, prefix))
    window = desk.wait_window(alarmkit.SIGNAL_TITLE, 60, size=alarmkit.SIGNAL_SIZE)
    log(f"message window {time.monotonic() - started:.1f} s after the start")
    alarmkit.check_message(desk, window, "message", LINES)
    desk.wait_until("tray icon", lambda: (desk.tray_icons(TRAY_CLASS) or [None])[0], 30)
    desk.screenshot("desktop-installed")

    # In place (_?=), the uninstaller's status is the answer.
    status, out = run_wine(desk, prefix, [os.path.join(folder, "uninstall.exe"), "/S",
                                          "_?=" + target.rsplit("\\", 1)[0]])
    desk.check(status != 0 and os.path.isfile(exe),
               f"the uninstaller removed a running program (status {status})")
    desk.wait_until("the program's end", lambda: ended(desk, prefix), 60)

    started = time.monotonic()
    status, out = run_wine(desk, prefix, [os.path.join(folder, "uninstall.exe"), "/S"])
    desk.check(status == 0, f"the uninstaller ended with status {status}: {out!r}")
    # The uninstaller runs on as a copy of itself, so that it can remove its own file.
    desk.wait_until("the uninstaller's end",
                    lambda: registry_value(desk, prefix, UNINSTALL_KEY, "DisplayName") is None,
                    60, interval=1)
    log(f"uninstalled in {time.monotonic() - started:.1f} s")
    left = sorted(os.path.relpath(os.path.join(d, f), folder)
                  for d, _, files in os.walk(folder) for f in files)
    # msg is the user's, with the program's own lock and signal files in it.
    desk.check("msg/0" in left and all(p.startswith("msg/") for p in left)
               and os.path.isfile(kept),
               f"after uninstalling, left in the program's folder: {left}; the data folder's "
               f"reminder {'kept' if os.path.isfile(kept) else 'gone'}")
    desk.check(not os.path.exists(links[0]), "the Start-menu shortcut is still there")
    desk.check(registry_value(desk, prefix, RUN_KEY, "Klokkavard") is None,
               "the Run key is still there")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=240))
