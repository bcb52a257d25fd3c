"""The processes a test starts: finding the tools, libfaketime, and Program, which ends a
process with everything it started, by their ids."""

import ctypes
import glob
import os
import shutil
import signal
import subprocess
import time


class Failure(Exception):
    """A check or a wait that failed; the message says what was seen."""


def log(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


def die_with_parent():
    """Runs in the child before exec: should the harness itself be killed, its children go
    too. Through ctypes: prctl is not in Python's standard library."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL, 0, 0, 0)  # PR_SET_PDEATHSIG


def find_tool(name):
    path = shutil.which(name)
    if path is None:
        raise Failure(f"{name} is not installed (bash tools/install-deps.sh test installs it)")
    return path


def find_libfaketime():
    patterns = ["/usr/lib/*/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1",
                "/usr/lib64/faketime/libfaketime.so.1", "/usr/local/lib/faketime/libfaketime.so.1"]
    for pattern in patterns:
        found = sorted(glob.glob(pattern))
        if found:
            return found[0]
    raise Failure("libfaketime.so.1 not found (bash tools/install-deps.sh test installs faketime)")


def faketime_files(pid):
    return [f"/dev/shm/faketime_shm_{pid}", f"/dev/shm/sem.faketime_sem_{pid}"]


class Program:
    """A process started by a Desktop, leader of its own process group."""

    def __init__(self, popen, name, log_path, faketime):
        self.popen = popen
        self.name = name
        self.log_path = log_path
        self.faketime = faketime

    @property
    def pid(self):
        return self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def wait_exit(self, timeout):
        """Waits for the process to end; returns its exit status."""
        try:
            return self.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.name} (pid {self.pid}) still runs after {timeout} s") from None

    def log_tail(self, lines=20):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return ""

    def rss_kib(self):
        """Resident memory (VmRSS) in KiB."""
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise Failure(f"no VmRSS for pid {self.pid}")

    def cpu_seconds(self):
        """CPU time its live threads have used so far, from their schedstat: nanoseconds,
        where /proc/<pid>/stat counts whole clock ticks of 10 ms."""
        total = 0
        for task in glob.glob(f"/proc/{self.pid}/task/*/schedstat"):
            try:
                with open(task) as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass  # a thread that ended meanwhile
        return total / 1e9

    def context_switches(self):
        """Times its threads have been switched off the processor so far: about how often it
        woke up."""
        total = 0
        for task in glob.glob(f"/proc/{self.pid}/task/*/status"):
            try:
                with open(task) as f:
                    total += sum(int(line.split()[1]) for line in f
                                 if line.startswith(("voluntary_ctxt", "nonvoluntary_ctxt")))
            except OSError:
                pass  # a thread that ended meanwhile
        return total

    def session(self):
        """Ids of the live processes in the session this process leads: itself and whatever
        it started, unless they left the session. Zombies count as gone."""
        members = []
        for stat in glob.glob("/proc/[0-9]*/stat"):
            try:
                with open(stat) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue  # ended meanwhile
            # fields[0] is the state, fields[3] the session id (fields 3 and 6 of stat).
            if int(fields[3]) == self.pid and fields[0] != "Z":
                members.append(int(stat.split("/")[2]))
        return members

    def end(self):
        """Ends the process and everything it started in its session, by their ids: politely,
        then for sure. Safe to call when it has already ended."""
        # A session id is never given to a new process while a member of that session lives,
        # so these ids name only processes that came from ours.
        members = {self.pid}
        for sig, grace in ((signal.SIGTERM, 3), (signal.SIGKILL, 5)):
            self.popen.poll()  # reaps the leader once it has ended
            found = self.session()
            if not found:
                break
            members.update(found)
            for pid in found:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + grace
            while self.popen.poll() is None or self.session():
                if time.monotonic() >= deadline:
                    break
                time.sleep(0.05)
        if self.faketime:
            # libfaketime leaves these behind when its process dies by a signal.
            live = set(self.session())
            for pid in members - live:
                for path in faketime_files(pid):
                    try:
                        os.unlink(path)
                    except FileNotFoundError:
                        pass
