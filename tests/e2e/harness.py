"""End-to-end harness: real programs in a private X server, driven as a user would drive them.

A Desktop is one Xvfb display (its number chosen by the server) with a window manager and an
X11 tray: icewm with its own taskbar tray, or openbox with a tint2 panel; or without a tray, one
that may come later. It starts programs with their own environment (and, if asked, a fake clock), finds their windows
and their tray icons, clicks, types, takes screenshots and waits with time limits. Every process
it starts is ended by its id when the Desktop closes, whatever happened before.

Python 3 standard library only; the X tools it runs are listed in tools/install-deps.sh.
"""

import argparse
import ctypes
import glob
import os
import re
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import traceback

# --------------------------------------------------------------------------------------------
# Errors


class Failure(Exception):
    """A check or a wait that failed; the message says what was seen."""


class _Interrupted(BaseException):
    """A signal (time limit, SIGTERM, SIGINT) ending the scenario; cleanup still runs."""


# --------------------------------------------------------------------------------------------
# Xlib through ctypes: selection owners, the window tree, properties and map events, which the
# command-line tools cannot give precisely or cheaply enough.

_c_int, _c_uint, _c_long, _c_ulong = ctypes.c_int, ctypes.c_uint, ctypes.c_long, ctypes.c_ulong
_c_void_p, _c_char_p = ctypes.c_void_p, ctypes.c_char_p


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", _c_int), ("y", _c_int), ("width", _c_int), ("height", _c_int),
                ("border_width", _c_int), ("depth", _c_int), ("visual", _c_void_p),
                ("root", _c_ulong), ("class_", _c_int), ("bit_gravity", _c_int),
                ("win_gravity", _c_int), ("backing_store", _c_int),
                ("backing_planes", _c_ulong), ("backing_pixel", _c_ulong),
                ("save_under", _c_int), ("colormap", _c_ulong), ("map_installed", _c_int),
                ("map_state", _c_int), ("all_event_masks", _c_long),
                ("your_event_mask", _c_long), ("do_not_propagate_mask", _c_long),
                ("override_redirect", _c_int), ("screen", _c_void_p)]


class _XClassHint(ctypes.Structure):
    # Kept as raw pointers: they must be handed back to XFree.
    _fields_ = [("res_name", _c_void_p), ("res_class", _c_void_p)]


class _XWindowEvent(ctypes.Structure):
    # The common head of the structure-notify events: CreateNotify has (parent, window),
    # Map/Unmap/Destroy (event, window), ReparentNotify (event, window, parent).
    _fields_ = [("type", _c_int), ("serial", _c_ulong), ("send_event", _c_int),
                ("display", _c_void_p), ("w1", _c_ulong), ("w2", _c_ulong), ("w3", _c_ulong)]


class _XEvent(ctypes.Union):
    _fields_ = [("win", _XWindowEvent), ("pad", _c_long * 24)]


_IS_VIEWABLE = 2
_CREATE_NOTIFY, _DESTROY_NOTIFY, _UNMAP_NOTIFY, _REPARENT_NOTIFY = 16, 17, 18, 21
_STRUCTURE_NOTIFY_MASK, _SUBSTRUCTURE_NOTIFY_MASK = 1 << 17, 1 << 19
_ANY_PROPERTY_TYPE = 0

_ERROR_HANDLER = ctypes.CFUNCTYPE(_c_int, _c_void_p, _c_void_p)
_IO_ERROR_HANDLER = ctypes.CFUNCTYPE(_c_int, _c_void_p)


def _load_xlib():
    lib = ctypes.CDLL("libX11.so.6")
    lib.XOpenDisplay.restype = _c_void_p
    lib.XOpenDisplay.argtypes = [_c_char_p]
    lib.XCloseDisplay.argtypes = [_c_void_p]
    lib.XDefaultRootWindow.restype = _c_ulong
    lib.XDefaultRootWindow.argtypes = [_c_void_p]
    lib.XConnectionNumber.argtypes = [_c_void_p]
    lib.XInternAtom.restype = _c_ulong
    lib.XInternAtom.argtypes = [_c_void_p, _c_char_p, _c_int]
    lib.XGetAtomName.restype = _c_void_p
    lib.XGetAtomName.argtypes = [_c_void_p, _c_ulong]
    lib.XGetSelectionOwner.restype = _c_ulong
    lib.XGetSelectionOwner.argtypes = [_c_void_p, _c_ulong]
    lib.XQueryTree.argtypes = [_c_void_p, _c_ulong, ctypes.POINTER(_c_ulong),
                               ctypes.POINTER(_c_ulong), ctypes.POINTER(ctypes.POINTER(_c_ulong)),
                               ctypes.POINTER(_c_uint)]
    lib.XGetWindowAttributes.argtypes = [_c_void_p, _c_ulong,
                                         ctypes.POINTER(_XWindowAttributes)]
    lib.XGetClassHint.argtypes = [_c_void_p, _c_ulong, ctypes.POINTER(_XClassHint)]
    lib.XGetWindowProperty.argtypes = [_c_void_p, _c_ulong, _c_ulong, _c_long, _c_long, _c_int,
                                       _c_ulong, ctypes.POINTER(_c_ulong), ctypes.POINTER(_c_int),
                                       ctypes.POINTER(_c_ulong), ctypes.POINTER(_c_ulong),
                                       ctypes.POINTER(_c_void_p)]
    lib.XTranslateCoordinates.argtypes = [_c_void_p, _c_ulong, _c_ulong, _c_int, _c_int,
                                          ctypes.POINTER(_c_int), ctypes.POINTER(_c_int),
                                          ctypes.POINTER(_c_ulong)]
    lib.XSelectInput.argtypes = [_c_void_p, _c_ulong, _c_long]
    lib.XReparentWindow.argtypes = [_c_void_p, _c_ulong, _c_ulong, _c_int, _c_int]
    lib.XPending.argtypes = [_c_void_p]
    lib.XNextEvent.argtypes = [_c_void_p, ctypes.POINTER(_XEvent)]
    lib.XFlush.argtypes = [_c_void_p]
    lib.XSync.argtypes = [_c_void_p, _c_int]
    lib.XFree.argtypes = [_c_void_p]
    lib.XSetErrorHandler.restype = _c_void_p
    lib.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
    lib.XSetIOErrorHandler.restype = _c_void_p
    lib.XSetIOErrorHandler.argtypes = [_IO_ERROR_HANDLER]
    return lib


class XClient:
    """One connection to the test's X server."""

    def __init__(self, display, on_lost):
        self._x = _load_xlib()
        # Windows vanish between two requests all the time; such errors only mean "gone".
        self._on_error = _ERROR_HANDLER(lambda dpy, err: 0)
        self._x.XSetErrorHandler(self._on_error)

        # Xlib ends the process once this handler returns, so clean up first.
        def lost(_dpy):
            self._dpy = None
            on_lost()
            os._exit(1)

        self._on_io_error = _IO_ERROR_HANDLER(lost)
        self._x.XSetIOErrorHandler(self._on_io_error)
        self._dpy = self._x.XOpenDisplay(display.encode())
        if not self._dpy:
            raise Failure(f"cannot connect to the X server {display}")
        self.root = self._x.XDefaultRootWindow(self._dpy)
        self._atoms = {}
        # Watched windows seen unmapped or destroyed (see watch_window and new_windows).
        self.went_away = set()

    def close(self):
        if self._dpy:
            dpy, self._dpy = self._dpy, None
            self._x.XCloseDisplay(dpy)

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self._x.XInternAtom(self._dpy, name.encode(), 0)
        return self._atoms[name]

    def atom_name(self, atom):
        ptr = self._x.XGetAtomName(self._dpy, atom)
        if not ptr:
            return ""
        name = ctypes.string_at(ptr).decode(errors="replace")
        self._x.XFree(ptr)
        return name

    def selection_owner(self, selection):
        return self._x.XGetSelectionOwner(self._dpy, self.atom(selection))

    def tree(self, window):
        """(parent, children) of a window, or (0, []) when it is gone."""
        root, parent, n = _c_ulong(), _c_ulong(), _c_uint()
        children = ctypes.POINTER(_c_ulong)()
        if not self._x.XQueryTree(self._dpy, window, ctypes.byref(root), ctypes.byref(parent),
                                  ctypes.byref(children), ctypes.byref(n)):
            return 0, []
        result = [children[i] for i in range(n.value)]
        if children:
            self._x.XFree(children)
        return parent.value, result

    def all_windows(self):
        """Every window below the root, parents before their children."""
        found, todo = [], [self.root]
        while todo:
            _, children = self.tree(todo.pop())
            found.extend(children)
            todo.extend(reversed(children))
        return found

    def attributes(self, window):
        attrs = _XWindowAttributes()
        if not self._x.XGetWindowAttributes(self._dpy, window, ctypes.byref(attrs)):
            return None
        return attrs

    def viewable(self, window):
        attrs = self.attributes(window)
        return attrs is not None and attrs.map_state == _IS_VIEWABLE

    def class_hint(self, window):
        """(instance name, class name) of WM_CLASS, or None."""
        hint = _XClassHint()
        if not self._x.XGetClassHint(self._dpy, window, ctypes.byref(hint)):
            return None
        names = []
        for ptr in (hint.res_name, hint.res_class):
            names.append(ctypes.string_at(ptr).decode(errors="replace") if ptr else "")
            if ptr:
                self._x.XFree(ptr)
        return tuple(names)

    def _property(self, window, name):
        """(format, raw bytes) of a window property, or None."""
        actual_type, actual_format = _c_ulong(), _c_int()
        nitems, after, data = _c_ulong(), _c_ulong(), _c_void_p()
        status = self._x.XGetWindowProperty(
            self._dpy, window, self.atom(name), 0, 1 << 16, 0, _ANY_PROPERTY_TYPE,
            ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(nitems),
            ctypes.byref(after), ctypes.byref(data))
        try:
            if status != 0 or not actual_type.value:
                return None
            # Format-32 items are C longs in Xlib's buffer, whatever their size on the wire.
            size = {8: 1, 16: ctypes.sizeof(ctypes.c_short), 32: ctypes.sizeof(_c_long)}
            count = nitems.value * size[actual_format.value]
            return actual_format.value, ctypes.string_at(data, count) if data else b""
        finally:
            if data:
                self._x.XFree(data)

    def _cardinals(self, window, name):
        prop = self._property(window, name)
        if prop is None or prop[0] != 32:
            return []
        raw, size = prop[1], ctypes.sizeof(_c_long)
        return [int.from_bytes(raw[i:i + size], sys.byteorder) for i in range(0, len(raw), size)]

    def name(self, window):
        """The window's title: _NET_WM_NAME, else WM_NAME."""
        for prop_name, encoding in (("_NET_WM_NAME", "utf-8"), ("WM_NAME", "latin-1")):
            prop = self._property(window, prop_name)
            if prop is not None and prop[0] == 8:
                return prop[1].decode(encoding, errors="replace")
        return ""

    def pid(self, window):
        values = self._cardinals(window, "_NET_WM_PID")
        return values[0] if values else None

    def types(self, window):
        """The _NET_WM_WINDOW_TYPE atoms by name, without their common prefix."""
        return [self.atom_name(a).replace("_NET_WM_WINDOW_TYPE_", "")
                for a in self._cardinals(window, "_NET_WM_WINDOW_TYPE")]

    def states(self, window):
        """The _NET_WM_STATE atoms by name, without their common prefix."""
        return [self.atom_name(a).replace("_NET_WM_STATE_", "")
                for a in self._cardinals(window, "_NET_WM_STATE")]

    def geometry(self, window):
        """(x, y, width, height) on the screen, or None when the window is gone."""
        attrs = self.attributes(window)
        if attrs is None:
            return None
        x, y, child = _c_int(), _c_int(), _c_ulong()
        self._x.XTranslateCoordinates(self._dpy, window, self.root, 0, 0, ctypes.byref(x),
                                      ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value, attrs.width, attrs.height

    def describe(self, window):
        hint = self.class_hint(window) or ("", "")
        x, y, width, height = self.geometry(window) or (0, 0, 0, 0)
        kinds = ",".join(self.types(window)) or "-"
        return (f"0x{window:x} {self.name(window)!r} class={hint[0]}/{hint[1]} "
                f"pid={self.pid(window)} type={kinds} {width}x{height}+{x}+{y}")

    def reparent(self, window, parent, x=0, y=0):
        """Moves a window into another, as a tray does when it embeds or drops an icon."""
        self._x.XReparentWindow(self._dpy, window, parent, x, y)
        self._x.XSync(self._dpy, 0)

    # Events, for timing a window's appearance without polling the whole tree.

    def watch_root(self):
        """From now on, report windows created on or reparented away from the root."""
        self._x.XSelectInput(self._dpy, self.root, _SUBSTRUCTURE_NOTIFY_MASK)
        self._x.XSync(self._dpy, 0)

    def watch_window(self, window):
        self._x.XSelectInput(self._dpy, window, _STRUCTURE_NOTIFY_MASK)
        self._x.XFlush(self._dpy)

    def new_windows(self, timeout):
        """Waits up to timeout seconds for events; returns the windows they name as created or
        reparented, in that order."""
        if not self._x.XPending(self._dpy):
            select.select([self._x.XConnectionNumber(self._dpy)], [], [], timeout)
        windows, event = [], _XEvent()
        while self._x.XPending(self._dpy):
            self._x.XNextEvent(self._dpy, ctypes.byref(event))
            if event.win.type in (_CREATE_NOTIFY, _REPARENT_NOTIFY):
                windows.append(event.win.w2)
            elif event.win.type in (_UNMAP_NOTIFY, _DESTROY_NOTIFY):
                self.went_away.add(event.win.w2)
        return windows


# --------------------------------------------------------------------------------------------
# Processes


def _die_with_parent():
    # Runs in the child before exec: should the harness itself be killed, its children go too.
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


# --------------------------------------------------------------------------------------------
# The desktop


def log(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


WINDOW_MANAGERS = ("icewm", "openbox")


class Desktop:
    """Xvfb with a window manager and its tray on a display of its own, and the programs
    started on it."""

    def __init__(self, out_dir, screen="1024x768x24", wm="icewm", x11_tray=True):
        """x11_tray: False leaves the desktop without an X11 tray (icewm's taskbar has none,
        openbox gets no panel), as where only a D-Bus tray may come."""
        if wm not in WINDOW_MANAGERS:
            raise ValueError(f"unknown window manager {wm!r}")
        self.out_dir = os.path.abspath(out_dir)
        self.screen = screen
        self.wm = wm
        self.x11_tray = x11_tray
        self._wm_program = self._tray_program = None
        self.display = None
        self.x = None
        self._programs = []
        self._xvfb = None
        self._closed = False
        self.verbose = True
        os.makedirs(self.out_dir, exist_ok=True)

    def log(self, text):
        if self.verbose:
            log(text)

    @property
    def programs(self):
        return list(self._programs)

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # Start and stop

    def start(self):
        tools = {"icewm": ("icewm",), "openbox": ("openbox", "tint2")}[self.wm][:1 + self.x11_tray]
        for tool in ("Xvfb", "xdotool", "import") + tools:
            find_tool(tool)
        self._start_xvfb()
        self.x = XClient(self.display, self._server_lost)
        if self.wm == "icewm":
            self._start_icewm()
        else:
            self._start_openbox()

    def _spawn(self, argv, name, env, faketime=False, pass_fds=()):
        log_path = os.path.join(self.out_dir, f"{name}.log")
        with open(log_path, "ab") as out:
            popen = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                     stderr=subprocess.STDOUT, pass_fds=pass_fds,
                                     start_new_session=True, preexec_fn=_die_with_parent)
        program = Program(popen, name, log_path, faketime)
        self._programs.append(program)
        return program

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            self._xvfb = self._spawn(
                [find_tool("Xvfb"), "-displayfd", str(write_end), "-screen", "0", self.screen,
                 "-nolisten", "tcp", "-noreset"], "xvfb", dict(os.environ), pass_fds=[write_end])
            os.close(write_end)
            write_end = None
            # The server writes its display number once it accepts connections.
            number, deadline = b"", time.monotonic() + 20
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise Failure("Xvfb gave no display number within 20 s:\n"
                                  + self._xvfb.log_tail())
                chunk = os.read(read_end, 32)
                if not chunk:
                    raise Failure("Xvfb ended before it was ready:\n" + self._xvfb.log_tail())
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        self.log(f"Xvfb on display {self.display} (pid {self._xvfb.pid})")

    def _start_icewm(self):
        config = os.path.join(self.out_dir, "icewm")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "preferences"), "w") as f:
            # A taskbar with its tray, and none of the monitors that wake up all the time.
            f.write(f"ShowTaskBar=1\nTaskBarEnableSystemTray={int(self.x11_tray)}\n"
                    "TaskBarShowClock=0\nTaskBarShowCPUStatus=0\nTaskBarShowMEMStatus=0\nTaskBarShowNetStatus=0\n"
                    "TaskBarShowMailboxStatus=0\nTaskBarShowAPMStatus=0\n")
        env = self.base_env()
        env["ICEWM_PRIVCFG"] = config
        wm = self._spawn([find_tool("icewm")], "icewm", env)
        self._wm_program = wm
        if not self.x11_tray:
            self.wait_until("icewm (owner of WM_S0)", lambda: self.x.selection_owner("WM_S0"), 20,
                            interval=0.05, program=wm)
            self.log(f"icewm without a tray (pid {wm.pid})")
            return
        self._wait_tray(wm)
        self._tray_program = wm
        self.log(f"icewm with its tray (pid {wm.pid})")

    def _start_openbox(self):
        env = self.base_env()
        env["XDG_CONFIG_HOME"] = os.path.join(self.out_dir, "config")
        wm = self._spawn([find_tool("openbox"), "--sm-disable"], "openbox", env)
        self.wait_until("openbox (owner of WM_S0)", lambda: self.x.selection_owner("WM_S0") != 0,
                        20, interval=0.05, program=wm)
        self._wm_program = wm
        if not self.x11_tray:
            self.log(f"openbox without a panel (pid {wm.pid})")
            return
        self._start_tint2()

    def _start_tint2(self):
        env = self.base_env()
        env["XDG_CONFIG_HOME"] = os.path.join(self.out_dir, "config")
        # A bottom panel with a task list and the tray only: no clock or battery waking it up.
        rc = os.path.join(self.out_dir, "tint2rc")
        with open(rc, "w") as f:
            f.write("panel_items = TS\npanel_position = bottom center horizontal\n"
                    "panel_size = 100% 30\nsystray_icon_size = 24\nsystray_padding = 0 4 2\n"
                    "taskbar_mode = single_desktop\n")
        panel = self._spawn([find_tool("tint2"), "-c", rc], "tint2", env)
        self._wait_tray(panel)
        self._tray_program = panel
        self.log(f"openbox (pid {self._wm_program.pid}) with a tint2 tray (pid {panel.pid})")

    def start_x11_tray(self):
        """Puts up an X11 tray where there is none: icewm is started again with its tray,
        openbox gets its tint2 panel."""
        self.x11_tray = True
        if self.wm == "icewm":
            self._wm_program.end()
            self._start_icewm()
        else:
            self._start_tint2()

    def stop_x11_tray(self):
        """Ends the X11 tray (under icewm, the window manager with it)."""
        self._tray_program.end()
        self.x11_tray = False

    def _wait_tray(self, program):
        self.wait_until("tray (owner of _NET_SYSTEM_TRAY_S0)",
                        lambda: self.x.selection_owner("_NET_SYSTEM_TRAY_S0") != 0, 20,
                        interval=0.05, program=program)

    def _server_lost(self):
        print("FAIL: the connection to the X server was lost", flush=True)
        self.x = None
        self.close()

    def close(self):
        """Ends every process started here, newest first, the X server last. Safe to repeat."""
        if self._closed:
            return
        self._closed = True
        # A signal must not cut the cleanup short; it is handled once the cleanup is done.
        blocked = {signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGALRM}
        previous = signal.pthread_sigmask(signal.SIG_BLOCK, blocked)
        try:
            for program in reversed(self._programs):
                if program is self._xvfb and self.x is not None:
                    self.x.close()
                    self.x = None
                try:
                    program.end()
                except Exception as error:  # the cleanup goes on with the next one
                    print(f"could not end {program.name} (pid {program.pid}): {error}",
                          flush=True)
            if self._xvfb is not None and self._xvfb.popen.returncode == -signal.SIGKILL:
                # A killed server leaves its lock and socket; they would hold the number.
                number = self.display[1:] if self.display else None
                for path in (f"/tmp/.X{number}-lock", f"/tmp/.X11-unix/X{number}"):
                    if number is not None and os.path.exists(path):
                        os.unlink(path)
        finally:
            signal.pthread_sigmask(signal.SIG_SETMASK, previous)

    # Programs

    def base_env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        # Keep Qt on X11 and off the developer's session bus, whose tray would take the icon.
        env["QT_QPA_PLATFORM"] = "xcb"
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.out_dir, "no-bus")
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "LD_PRELOAD", "FAKETIME"):
            env.pop(name, None)
        runtime = os.path.join(self.out_dir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        return env

    def start_program(self, argv, name=None, env=None, faketime=None):
        """Starts a program on this display. env: variables to add or replace. faketime:
        'YYYY-MM-DD hh:mm:ss', the time the program's clock shows at its start (the clock
        runs on from there, and timers keep working)."""
        full_env = self.base_env()
        full_env.update(env or {})
        if faketime is not None:
            full_env["LD_PRELOAD"] = find_libfaketime()
            full_env["FAKETIME"] = "@" + faketime
            full_env["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        name = name or os.path.basename(argv[0])
        program = self._spawn(argv, name, full_env, faketime=faketime is not None)
        self.log(f"started {name} (pid {program.pid})" + (f" at {faketime}" if faketime else ""))
        return program

    # Waiting

    def wait_until(self, what, condition, timeout, interval=0.1, program=None):
        """Calls condition until it gives a true value, which it returns. On timeout, or when
        the program ends meanwhile, fails with what was on the screen."""
        deadline = time.monotonic() + timeout
        while True:
            result = condition()
            if result:
                return result
            if program is not None and not program.running():
                self.fail(f"{program.name} ended (status {program.popen.returncode}) while "
                          f"waiting for {what}")
            if time.monotonic() >= deadline:
                self.fail(f"no {what} within {timeout} s")
            time.sleep(interval)

    def stays(self, what, condition, seconds, since=None, interval=0.1):
        """Checks that condition() keeps giving a true value until the given seconds have
        passed since the time.monotonic() since (default: now); fails as soon as it does not."""
        since = time.monotonic() if since is None else since
        while True:
            now = time.monotonic()
            if not condition():
                self.fail(f"{what} was gone {now - since:.1f} s on (wanted {seconds} s)")
            if now - since >= seconds:
                return
            time.sleep(interval)

    def fail(self, message):
        raise Failure(message + "\n" + self.report())

    def check(self, condition, message):
        if not condition:
            self.fail(message)

    def report(self, shot="failure"):
        """What is there: the visible windows, a screenshot, the programs' last lines."""
        lines = ["visible windows (of programs; icewm's own parts left out):"]
        try:
            lines.extend("  " + self.x.describe(w) for w in self.visible_windows()
                         if self.x.class_hint(w) or self.x.pid(w) is not None)
        except Exception as error:
            lines.append(f"  (cannot list them: {error})")
        try:
            lines.append("screenshot: " + self.screenshot(shot))
        except Exception as error:
            lines.append(f"screenshot failed: {error}")
        for program in self._programs:
            state = "running" if program.running() else f"ended ({program.popen.returncode})"
            lines.append(f"{program.name} pid {program.pid} {state}, log {program.log_path}")
            tail = program.log_tail(10).rstrip()
            if tail:
                lines.append("  | " + tail.replace("\n", "\n  | "))
        return "\n".join(lines)

    # Windows

    def run_tool(self, argv, timeout=10):
        try:
            result = subprocess.run(argv, env=self.base_env(), stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(argv)} did not finish within {timeout} s") from None
        if result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed ({result.returncode}): "
                          f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode(errors="replace")

    def xdotool(self, *args, timeout=10):
        return self.run_tool([find_tool("xdotool"), *map(str, args)], timeout)

    def visible_windows(self):
        return [w for w in self.x.all_windows() if self.x.viewable(w)]

    def windows_named(self, name, pid=None, size=None, tolerance=2):
        """Visible windows titled exactly name; optionally of one process, and of a size
        (width, height) within tolerance pixels."""
        # xdotool's pattern is a case-blind regular expression: narrow down, then compare.
        pattern = "^" + re.sub(r"([][.^$*+?(){}|\\])", r"\\\1", name) + "$"
        try:
            result = subprocess.run([find_tool("xdotool"), "search", "--onlyvisible", "--name",
                                     pattern], env=self.base_env(), capture_output=True,
                                    timeout=10)
        except subprocess.TimeoutExpired:
            return []
        found = []
        for line in result.stdout.decode().split():
            window = int(line)
            if self.x.name(window) != name or not self.x.viewable(window):
                continue
            if pid is not None and self.x.pid(window) != pid:
                continue
            if size is not None:
                geometry = self.x.geometry(window)
                if geometry is None or any(abs(have - want) > tolerance
                                           for have, want in zip(geometry[2:], size)):
                    continue
            found.append(window)
        return found

    def wait_window(self, name, timeout, pid=None, size=None, program=None):
        """Waits for a visible window titled exactly name; returns its id."""
        what = f"visible window {name!r}" + (f" of about {size[0]}x{size[1]}" if size else "")
        return self.wait_until(what, lambda: (self.windows_named(name, pid, size) or [None])[0],
                               timeout, program=program)

    def wait_window_gone(self, window, timeout):
        """Waits until the window is no longer visible (unmapped or destroyed)."""
        self.wait_until(f"unmapping of window 0x{window:x}", lambda: not self.x.viewable(window),
                        timeout)

    def tray_icons(self, class_name, pid=None):
        """The visible tray icons of a program: small windows with its class name, embedded
        in the tray (not children of the root), not tooltips."""
        icons = []
        for window in self.visible_windows():
            hint = self.x.class_hint(window)
            if hint is None or hint[0] != class_name:
                continue
            parent, _ = self.x.tree(window)
            geometry = self.x.geometry(window)
            if parent in (0, self.x.root) or geometry is None:
                continue
            if geometry[2] > 64 or geometry[3] > 64 or "TOOLTIP" in self.x.types(window):
                continue
            if pid is not None and self.x.pid(window) != pid:
                continue
            icons.append(window)
        return icons

    def wait_tray_icon(self, program, timeout, class_name=None):
        class_name = class_name or os.path.basename(program.popen.args[0])
        return self.wait_until(f"tray icon of {class_name}",
                               lambda: (self.tray_icons(class_name, program.pid) or [None])[0],
                               timeout, program=program)

    def start_timed(self, argv, timeout, name=None, env=None):
        """Starts a program and times it: returns the program and the seconds from just before
        its start to its tray icon being visible (a small window of its class, docked in the
        tray). Window events tell when, so the figure does not depend on a polling period.
        A program whose icon does not come is ended."""
        class_name = os.path.basename(argv[0])
        self.x.watch_root()
        self.x.new_windows(0)  # forget what happened before
        started = time.monotonic()
        program = self.start_program(argv, name, env)
        try:
            return program, self._time_tray_icon(program, class_name, started, timeout)
        except Failure:
            program.end()
            raise

    def _time_tray_icon(self, program, class_name, started, timeout):
        deadline = started + timeout
        pending, mine = set(), set()
        while True:
            created = self.x.new_windows(0.005)
            pending.update(created)
            for window in list(pending):
                hint = self.x.class_hint(window)
                if hint is None:
                    continue  # not named yet, or already gone
                pending.discard(window)
                if hint[0] == class_name:
                    mine.add(window)
                    self.x.watch_window(window)  # its MapNotify wakes us at once
            for window in mine:
                parent, _ = self.x.tree(window)
                geometry = self.x.geometry(window)
                if (self.x.viewable(window) and parent not in (0, self.x.root)
                        and geometry is not None and geometry[2] <= 64 and geometry[3] <= 64):
                    return time.monotonic() - started
            if not program.running():
                self.fail(f"{program.name} ended (status {program.popen.returncode}) before "
                          "its tray icon appeared")
            if time.monotonic() >= deadline:
                self.fail(f"no tray icon of {class_name} within {timeout} s")

    def act_on_tray_icon(self, program, action, outcome, what, timeout=5):
        """Does action(icon, x, y) at the centre of the program's tray icon, then waits up to
        timeout seconds for outcome() to give a true value, which it returns. A program may
        put up its icon anew now and then, as a new window: an action that met the old icon
        just as it went is done again on the new one (up to twice). Otherwise a missing
        outcome fails at once."""
        for _ in range(3):
            icon = self.wait_tray_icon(program, 10)
            self.x.watch_window(icon)
            self.x.new_windows(0)
            self.x.went_away.discard(icon)
            _, _, width, height = self.geometry(icon)
            try:
                action(icon, width // 2, height // 2)
                deadline = time.monotonic() + timeout
                while time.monotonic() < deadline:
                    result = outcome()
                    if result:
                        return result
                    time.sleep(0.1)
            except Failure:
                if self.x.viewable(icon):
                    raise
            self.x.new_windows(0)
            if icon not in self.x.went_away and self.x.viewable(icon):
                break
            self.log("the tray icon was put up anew meanwhile: once more")
        self.fail(f"no {what} within {timeout} s")

    def tooltips(self, pid):
        return [w for w in self.visible_windows()
                if self.x.pid(w) == pid and "TOOLTIP" in self.x.types(w)]

    def popups(self, pid):
        """Visible pop-up windows (menus) of a process: top-level windows that bypass the
        window manager and are not tooltips."""
        found = []
        for window in self.visible_windows():
            if self.x.pid(window) != pid or "TOOLTIP" in self.x.types(window):
                continue
            attrs = self.x.attributes(window)
            if (attrs is not None and attrs.override_redirect
                    and self.x.tree(window)[0] == self.x.root):
                found.append(window)
        return found

    def wait_tooltip(self, program, timeout):
        return self.wait_until(f"tooltip of {program.name}",
                               lambda: (self.tooltips(program.pid) or [None])[0], timeout,
                               program=program)

    def wait_popup(self, program, timeout):
        return self.wait_until(f"pop-up menu of {program.name}",
                               lambda: (self.popups(program.pid) or [None])[0], timeout,
                               program=program)

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        geometry = self.x.geometry(window)
        if geometry is None:
            self.fail(f"window 0x{window:x} is gone")
        return geometry

    # Input

    def move(self, window, x, y):
        """Moves the pointer to x, y inside the window."""
        self.xdotool("mousemove", "--window", window, x, y)

    def hover(self, window, x, y):
        """Moves the pointer onto x, y inside the window, by way of the pixel beside it, so that
        the window sees the pointer move (tooltips come on motion) even if it was there."""
        self.xdotool("mousemove", "--window", window, x + 1, y, "sleep", "0.05",
                     "mousemove", "--window", window, x, y)

    def move_to_screen(self, x, y):
        self.xdotool("mousemove", x, y)

    def click(self, window, x, y, button=1, count=1):
        """Clicks at x, y inside the window (pixels from its top left corner). The button is
        held down for a moment, as by a hand: a pop-up menu opened on the press would otherwise
        see the release before it has taken the pointer, and close at once."""
        steps = ["mousemove", "--window", window, x, y]
        for i in range(count):
            if i:
                steps += ["sleep", "0.08"]
            steps += ["mousedown", button, "sleep", "0.08", "mouseup", button]
        self.xdotool(*steps)

    def double_click(self, window, x, y):
        self.click(window, x, y, count=2)

    def right_click(self, window, x, y):
        self.click(window, x, y, button=3)

    def key(self, *keys):
        self.xdotool("key", "--delay", 80, *keys)

    # Pictures

    def screenshot(self, name, window=None):
        """Saves the whole screen, or one window, as <out>/<name>.png; returns the path."""
        path = os.path.join(self.out_dir, name + ".png")
        target = "root" if window is None else f"0x{window:x}"
        self.run_tool([find_tool("import"), "-display", self.display, "-window", target, path],
                      timeout=30)
        return path


# --------------------------------------------------------------------------------------------
# Reading pictures


# Letters that look alike in the two alphabets: OCR may give either, so compare their shapes.
_LOOKALIKES = str.maketrans("АВЕКМНОРСТХаеорсух", "ABEKMHOPCTXaeopcyx")


def same_text(a, b):
    """Whether two texts read the same, blanks and look-alike letters aside."""
    return " ".join(a.translate(_LOOKALIKES).split()) == " ".join(b.translate(_LOOKALIKES).split())


def read_lines(image, languages, scale=3):
    """The lines of text in a picture by OCR, top to bottom: [(text, top, bottom)], with top
    and bottom in the picture's pixels. languages: tesseract's, such as "eng" or "rus"."""
    big = os.path.splitext(image)[0] + f"-x{scale}.png"
    # Screen text is small: enlarged and grey it reads far more reliably.
    subprocess.run([find_tool("convert"), image, "-resize", f"{scale * 100}%", "-colorspace",
                    "Gray", big], check=True, capture_output=True, timeout=30)
    try:
        # One thread: its thread pool only slows it down when tests run side by side.
        result = subprocess.run([find_tool("tesseract"), big, "-", "-l", languages, "--psm",
                                 "6", "tsv"], capture_output=True, timeout=60,
                                env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    finally:
        os.unlink(big)
    if result.returncode != 0:
        raise Failure(f"tesseract failed on {big}: {result.stderr.decode(errors='replace')}")
    lines = {}
    for row in result.stdout.decode("utf-8", errors="replace").splitlines()[1:]:
        cols = row.split("\t")
        if len(cols) < 12 or cols[0] != "5" or not cols[11].strip():
            continue  # only words carry text
        key = tuple(int(c) for c in cols[2:5])  # block, paragraph, line
        top, height = int(cols[7]), int(cols[9])
        words, line_top, line_bottom = lines.get(key, ([], top, top + height))
        words.append(cols[11].strip())
        lines[key] = (words, min(line_top, top), max(line_bottom, top + height))
    found = [(" ".join(words), top / scale, bottom / scale) for words, top, bottom in
             lines.values()]
    return sorted(found, key=lambda line: line[1])


def horizontal_rules(image, margin=2):
    """Rows of a picture that are drawn lines across it (such as menu separators): the y of
    each, leaving out margin rows at the top and bottom (a frame)."""
    result = subprocess.run([find_tool("convert"), image, "-colorspace", "Gray", "-depth", "8",
                             "pgm:-"], check=True, capture_output=True, timeout=30)
    header, width, height, maxval, pixels = result.stdout.split(maxsplit=4)
    if header != b"P5" or maxval != b"255":
        raise Failure(f"unexpected picture format from {image}")
    width, height = int(width), int(height)
    background = max(set(pixels), key=pixels.count)
    rules = []
    for y in range(margin, height - margin):
        row = pixels[y * width + width // 10:(y + 1) * width - width // 10]
        # A rule is one even colour across the row, unlike the background; text never is.
        if min(row) + 8 >= max(row) and abs(row[0] - background) > 20:
            if not rules or rules[-1][-1] != y - 1:
                rules.append([])
            rules[-1].append(y)
    return [sum(rows) / len(rows) for rows in rules]


# --------------------------------------------------------------------------------------------
# Running a scenario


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
