#!/usr/bin/python3
"""One program per directory: a second start with the same --dir exits with status 0 and the
first one shows its main window; the first runs on alone. A start with another --dir is a
program of its own. A program killed with -9 leaves no lock that keeps the next start out. On a
full disk the guard holds; where no lock can be made at all (read-only file systems), the
program still starts, says why on standard error, and so does a second one. Screenshots are
kept in the output folder."""

import errno
import os
import signal
import subprocess
import sys
import time

import alarmkit
import harness
from harness import log


def scenario(desk, args):
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir")
    first = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, name="first")
    desk.wait_tray_icon(first, 20)
    desk.check(not desk.windows_named(alarmkit.MAIN_TITLE),
               "a main window is shown before the second start")

    started = time.monotonic()
    second = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, name="second")
    status = second.wait_exit(10)
    log(f"the second start ended with status {status} after {time.monotonic() - started:.1f} s")
    desk.check(status == 0, f"the second start ended with status {status}")
    main = desk.wait_window(alarmkit.MAIN_TITLE, 10, first.pid, alarmkit.MAIN_SIZE, first)
    desk.screenshot("main-window", main)
    desk.check(first.running(), "the first program ended")
    desk.check(not second.session(), "the second start left processes behind")
    desk.check(desk.windows_named(alarmkit.MAIN_TITLE) == [main],
               "another main window than the first one's is shown")
    desk.check(desk.tray_icons("klokkavard") == desk.tray_icons("klokkavard", first.pid),
               "a tray icon of another process than the first is there")

    elsewhere = alarmkit.start_klokkavard(desk, args.exe, alarmkit.program_dir(args.out, "other"),
                                          recorder, name="elsewhere")
    desk.wait_tray_icon(elsewhere, 20)
    desk.check(elsewhere.running() and first.running(),
               "a start with another directory did not run beside the first")
    desk.check(not desk.windows_named(alarmkit.MAIN_TITLE, elsewhere.pid),
               "the start with another directory showed its main window")
    desk.screenshot("desktop")

    # Killed, it leaves its lock behind: the next start takes it over at once.
    os.kill(first.pid, signal.SIGKILL)
    first.wait_exit(5)
    again = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, name="again")
    desk.wait_tray_icon(again, 20)
    desk.check(again.running(), "the start after a killed program did not run")
    for program in (again, elsewhere):
        program.end()

    full_disk(desk, args, recorder)


def small_disk(path):
    """A file system of its own at path, with a program directory and a runtime folder; None
    where mounting needs root."""
    os.makedirs(path)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", path],
                      capture_output=True).returncode != 0:
        return None
    os.makedirs(os.path.join(path, "runtime"), mode=0o700)
    return alarmkit.program_dir(path, "dir"), {"XDG_RUNTIME_DIR": os.path.join(path, "runtime")}


def full_disk(desk, args, recorder):
    """On file systems without a free block the lock still holds (it writes nothing) and a
    second start hands over. On read-only ones no lock can be made: both starts run, and each
    says why."""
    full, read_only = os.path.join(args.out, "full"), os.path.join(args.out, "read-only")
    try:
        made = small_disk(full)
        if made is None:
            log("full and read-only disks are not tried: mounting a file system needs root")
            return
        directory, env = made
        filler = os.open(os.path.join(full, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            while True:
                os.write(filler, b"x" * 4096)
        except OSError as error:
            desk.check(error.errno == errno.ENOSPC, f"filling the disk: {error}")
        finally:
            os.close(filler)
        first = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=env,
                                          name="full-disk-first")
        desk.wait_tray_icon(first, 20)
        second = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=env,
                                           name="full-disk-second")
        desk.check(second.wait_exit(10) == 0, "the second start on a full disk did not end")
        desk.check(not second.log_tail().strip(), "the second start on a full disk complained")
        desk.wait_window(alarmkit.MAIN_TITLE, 10, first.pid, alarmkit.MAIN_SIZE, first)
        first.end()

        directory, env = small_disk(read_only)
        subprocess.run(["mount", "-o", "remount,ro", read_only], check=True, capture_output=True)
        programs = [alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=env,
                                              name=f"read-only-{n}") for n in (1, 2)]
        for program in programs:
            desk.wait_tray_icon(program, 20)
            said = desk.wait_until("a word on standard error", lambda: [
                line for line in program.log_tail().splitlines()
                if "nothing keeps a second copy from running" in line], 5, program=program)
            log(f"{program.name} said: {said[0]}")
            desk.check(said[0].count("Read-only file system") == 2, "the reasons are not given")
        desk.screenshot("read-only")
        for program in programs:
            program.end()
    finally:
        for disk in (full, read_only):
            subprocess.run(["umount", disk], capture_output=True)


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
