"""A Desktop is one Xvfb display (its number chosen by the server) with a window manager and an
X11 tray: icewm with its own taskbar tray, or openbox with a tint2 panel; or without a tray, one
that may come later. It starts programs with their own environment (and, if asked, a fake
clock), finds their windows and their tray icons, clicks, types, takes screenshots and waits
with time limits. Every process it starts is ended by its id when the Desktop closes, whatever
happened before."""

import os
import re
import select
import signal
import subprocess
import time

from programs import Failure, Program, die_with_parent, find_libfaketime, find_tool, log
from xclient import XClient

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
        self.x = XClient(self.display)
        if self.wm == "icewm":
            self._start_icewm()
        else:
            self._start_openbox()

    def _spawn(self, argv, name, env, faketime=False, pass_fds=()):
        log_path = os.path.join(self.out_dir, f"{name}.log")
        with open(log_path, "ab") as out:
            popen = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                     stderr=subprocess.STDOUT, pass_fds=pass_fds,
                                     start_new_session=True, preexec_fn=die_with_parent)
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
        return self.x.viewable_windows()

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
        icons, visible = [], self.visible_windows()
        for window, hint in zip(visible, self.x.class_hints(visible)):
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

    def act_on_tray_icon(self, program, action, outcome, what, timeout=5):
        """Does action(icon, x, y) at the centre of the program's tray icon, then waits up to
        timeout seconds for outcome() to give a true value, which it returns. A program may
        put up its icon anew now and then, as a new window: an action that met the old icon
        just as it went is done again on the new one (up to twice). An action that brought
        nothing while the icon stayed is done once more, as a user would, and logged: on a
        loaded machine a right click once opened no menu, which some 200 runs here did not
        repeat. A second miss fails."""
        missed = False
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
            if icon in self.x.went_away or not self.x.viewable(icon):
                self.log("the tray icon was put up anew meanwhile: once more")
            elif missed:
                break
            else:
                missed = True
                self.log(f"no {what} within {timeout} s, the icon unchanged: once more")
        self.fail(f"no {what} within {timeout} s")

    def _visible_of(self, pid):
        visible = self.visible_windows()
        return [w for w, owner in zip(visible, self.x.pids(visible)) if owner == pid]

    def tooltips(self, pid):
        return [w for w in self._visible_of(pid) if "TOOLTIP" in self.x.types(w)]

    def popups(self, pid):
        """Visible pop-up windows (menus) of a process: top-level windows that bypass the
        window manager and are not tooltips."""
        found = []
        for window in self._visible_of(pid):
            if "TOOLTIP" in self.x.types(window):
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
