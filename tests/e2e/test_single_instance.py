#!/usr/bin/python3
"""One program per directory: a second start with the same --dir exits with status 0 and the
first one shows its main window; the first runs on alone. A start with another --dir is a
program of its own. A program killed with -9 leaves no lock that keeps the next start out. On a
full disk the guard holds; where no lock can be made at all (read-only file systems), the
program still starts, says why on standard error, and so does a second one. The guard is per msg
folder: a program folder whose msg is a link to another's hands over too, and leaves the running
one's save alone. Another user who holds the lock keeps nobody out; the user's own program that
does not answer (stopped) does, and the start says so and ends with status 1. Screenshots are
kept in the output folder."""

import errno
import fcntl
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
    took = time.monotonic() - started
    log(f"the second start ended with status {status} after {took:.1f} s")
    desk.check(status == 0, f"the second start ended with status {status}")
    desk.check(took < 3, f"the running program took {took:.1f} s to answer")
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

    shared_msg(desk, args, recorder)
    strangers(desk, args, recorder)
    not_answering(desk, args, recorder)
    full_disk(desk, args, recorder)


def shared_msg(desk, args, recorder):
    """b/msg is a link to a/msg: a start for b hands over to the program for a, and leaves the
    temporary file of a save in progress there alone."""
    first_dir = alarmkit.program_dir(args.out, "shared-a")
    second_dir = os.path.join(args.out, "shared-b")
    os.makedirs(second_dir)
    os.symlink(os.path.join(first_dir, "msg"), os.path.join(second_dir, "msg"))
    first = alarmkit.start_klokkavard(desk, args.exe, first_dir, recorder, name="shared-a")
    desk.wait_tray_icon(first, 20)
    saving = os.path.join(first_dir, "msg", ".klokkavard-x.tmp")
    with open(saving, "wb") as f:
        f.write(b"[date]\r\n")
    second = alarmkit.start_klokkavard(desk, args.exe, second_dir, recorder, name="shared-b")
    try:
        status = second.wait_exit(10)
    finally:
        second.end()
    desk.check(status == 0, f"the start for the folder sharing msg ended with status {status}")
    desk.wait_window(alarmkit.MAIN_TITLE, 10, first.pid, alarmkit.MAIN_SIZE, first)
    desk.check(os.path.exists(saving), "the second start removed the running one's save")
    first.end()


def stranger_holds(path, theirs):
    """Another user (nobody) locks the file at path: their own file, where the folder lets them
    make it, or the user's, opened while an earlier version left it readable by all. Returns
    their process, which holds the lock until it ends."""
    fd = os.open(path, os.O_RDONLY | os.O_CREAT, 0o644)
    try:
        if theirs:
            os.fchown(fd, 65534, 65534)
        os.fchmod(fd, 0o644)
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return subprocess.Popen(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                 "sleep", "60"], pass_fds=(fd,), start_new_session=True)
    finally:
        os.close(fd)


def strangers(desk, args, recorder):
    """A lock in msg held by another user keeps the program from running no more: with their
    own lock file it runs at once, with the user's own file (and a request file left by a run
    ended by a signal) once the request went unanswered, and it says so. Not holding msg's lock,
    it leaves the temporary files there alone. A later start hands over to it at once."""
    for theirs in (True, False):
        name = "stranger-theirs" if theirs else "stranger-held"
        directory = alarmkit.program_dir(args.out, name)
        msg = os.path.join(directory, "msg")
        if not theirs:
            earlier = alarmkit.start_klokkavard(desk, args.exe, directory, recorder,
                                                name=name + "-earlier")
            desk.wait_tray_icon(earlier, 20)
            earlier.end()
            log(f"left by a run ended by SIGTERM: {sorted(os.listdir(msg))}")
        holder = stranger_holds(os.path.join(msg, ".klokkavard.lock"), theirs)
        # Theirs may be a save in progress: only the holder of msg's lock clears such files.
        saving = os.path.join(msg, ".klokkavard-y.tmp")
        with open(saving, "wb") as f:
            f.write(b"[date]\r\n")
        try:
            started = time.monotonic()
            program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, name=name)
            desk.wait_tray_icon(program, 20)
            took = time.monotonic() - started
            log(f"{name}: the tray icon came after {took:.1f} s")
            desk.check(took < (3 if theirs else 10), f"{name}: the start took {took:.1f} s")
            desk.check(os.path.exists(saving), f"{name}: the start removed a save in progress")
            if not theirs:
                desk.check("does not answer" in program.log_tail(),
                           f"{name}: the start did not say why it keeps its lock elsewhere")
            # The user's own lock answers at once: a later start hands over without waiting.
            started = time.monotonic()
            later = alarmkit.start_klokkavard(desk, args.exe, directory, recorder,
                                              name=name + "-later")
            status = later.wait_exit(10)
            took = time.monotonic() - started
            log(f"{name}: a later start ended with status {status} after {took:.1f} s")
            desk.check(status == 0 and took < 3, f"{name}: the later start did not hand over")
            desk.wait_window(alarmkit.MAIN_TITLE, 10, program.pid, alarmkit.MAIN_SIZE, program)
            program.end()
        finally:
            holder.kill()
            holder.wait()


def not_answering(desk, args, recorder):
    """The user's own program, stopped, does not answer: a second start does not run beside
    it; it says why and ends with status 1."""
    directory = alarmkit.program_dir(args.out, "stopped")
    first = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, name="stopped")
    desk.wait_tray_icon(first, 20)
    os.kill(first.pid, signal.SIGSTOP)
    try:
        second = alarmkit.start_klokkavard(desk, args.exe, directory, recorder,
                                           name="stopped-second")
        try:
            status = second.wait_exit(20)
        finally:
            second.end()
        log(f"the start beside a stopped program ended with status {status}: "
            f"{second.log_tail().strip()}")
        desk.check(status == 1, f"the start beside a stopped program ended with {status}")
        desk.check("does not answer" in second.log_tail(), "the start did not say why")
    finally:
        os.kill(first.pid, signal.SIGCONT)
    first.end()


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
    sys.exit(harness.run(scenario, __doc__, time_limit=90))
