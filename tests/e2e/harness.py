"""End-to-end tests: real programs in a private X server, driven as a user would drive them.

A test script is a scenario(desktop, args) handed to run(), which gives it a fresh Desktop
(desktop.py) and a time limit and turns the outcome into ctest's exit status. The parts it
builds on, imported here for the scripts: programs.py (processes, tools, Failure), xclient.py
(the X connection, python3-xlib), desktop.py (the display, its window manager and tray, input,
screenshots) and ocr.py (reading pictures). The X tools they run are listed in
tools/install-deps.sh.
"""

import argparse
import glob
import os
import shutil
import signal
import stat
import tempfile
import time
import traceback

from desktop import WINDOW_MANAGERS, Desktop
from ocr import horizontal_rules, read_lines, same_text
from programs import Failure, faketime_files, find_libfaketime, find_tool, log
from xclient import ServerLost

__all__ = ["Desktop", "Failure", "faketime_files", "find_libfaketime", "find_tool",
           "horizontal_rules", "log", "read_lines", "run", "same_text"]


class _Interrupted(BaseException):
    """A signal (time limit, SIGTERM, SIGINT) ending the scenario; cleanup still runs."""


def _reachable_by_others(path):
    """Whether another user may pass through every folder above path."""
    path = os.path.abspath(path)
    while os.path.dirname(path) != path:
        path = os.path.dirname(path)
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
    return True


def _lend_to_other_users(args):
    """Where the build lies in a folder closed to other users (a checkout in root's home), a
    scenario that runs programs as another user works in a folder of /tmp instead, with a copy
    of the program and its sound module; what it leaves there is copied back to args.out.
    Returns that folder, or None where none is needed."""
    if _reachable_by_others(args.out):
        return None
    lent = tempfile.mkdtemp(prefix="klokkavard-e2e-")
    os.chmod(lent, 0o755)
    program = os.path.join(lent, "bin")
    os.makedirs(program)
    for path in [args.exe] + glob.glob(os.path.join(os.path.dirname(args.exe),
                                                    "klokkavard_sound*")):
        shutil.copy2(path, program)
    args.exe = os.path.join(program, os.path.basename(args.exe))
    args.out = os.path.join(lent, "out")
    os.makedirs(args.out)
    return lent


def _give_back(lent, out):
    """Copies what a scenario left in a lent folder to its own output folder (plain files and
    folders; sockets and the like stay behind) and removes the lent folder."""
    def specials(folder, names):
        return [n for n in names if not (os.path.isfile(os.path.join(folder, n)) or
                                         os.path.isdir(os.path.join(folder, n)))]

    shutil.copytree(os.path.join(lent, "out"), out, symlinks=True, ignore=specials,
                    dirs_exist_ok=True)
    shutil.rmtree(lent, ignore_errors=True)


def run(scenario, description, time_limit=60, x11_tray=True, screen="1024x768x24",
        other_user=False):
    """Runs scenario(desktop, args) on a fresh Desktop (with an X11 tray, or none; a screen of
    Xvfb's WIDTHxHEIGHTxDEPTH) within time_limit seconds and returns the exit status for ctest.
    other_user: the scenario runs programs as another user, who must reach the program and
    the output folder. Command line: --out DIR (emptied first), --exe PATH, --wm NAME."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--out", required=True, help="output folder of this test")
    parser.add_argument("--exe", required=True, help="the program under test")
    parser.add_argument("--time-limit", type=float, default=time_limit)
    parser.add_argument("--wm", choices=WINDOW_MANAGERS, default="icewm",
                        help="window manager of the desktop, with its tray")
    args = parser.parse_args()

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    out = args.out
    lent = _lend_to_other_users(args) if other_user else None

    def interrupt(signum, _frame):
        raise _Interrupted(signal.Signals(signum).name)

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGALRM):
        signal.signal(sig, interrupt)
    signal.setitimer(signal.ITIMER_REAL, args.time_limit)

    started = time.monotonic()
    status = 1
    desktop = Desktop(args.out, screen=screen, wm=args.wm, x11_tray=x11_tray)
    try:
        desktop.start()
        scenario(desktop, args)
        status = 0
    except Failure as failure:
        print(f"FAIL: {failure}", flush=True)
    except ServerLost:
        print("FAIL: the connection to the X server was lost", flush=True)
        desktop.x = None
    except Exception:  # a fault of the scenario or the harness: still show what was there
        traceback.print_exc()
        if desktop.x is not None:
            print(desktop.report(), flush=True)
    except _Interrupted as interruption:
        signal.setitimer(signal.ITIMER_REAL, 0)
        reason = (f"its time limit of {args.time_limit:g} s" if str(interruption) == "SIGALRM"
                  else str(interruption))
        print(f"FAIL: stopped by {reason}", flush=True)
        if desktop.x is not None:
            print(desktop.report(), flush=True)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        desktop.close()
        if lent:
            _give_back(lent, out)
    print(f"{'PASS' if status == 0 else 'FAIL'} in {time.monotonic() - started:.1f} s; "
          f"output in {out}", flush=True)
    return status
