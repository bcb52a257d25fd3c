"""A headless sway (wlroots) beside a Desktop, for what only shows on a wlroots compositor: mako,
its usual notification server, and sway handing the keyboard to each new window. sway will not
run as root, so when the test runs as root, sway and the programs on it run as the user "nobody",
in a home and runtime folder of theirs under the test's output. sway's tree is read with swaymsg
and keys are typed with wtype. A headless compositor has no input devices of its own: the test's
pointer reaches it as a real pointer through wayvnc (RFB over a unix socket), started at the
first click."""

import contextlib
import glob
import json
import os
import pwd
import socket
import struct
import time

import harness

USER = "nobody"
SCREEN = (1024, 768)
BUTTONS = {1: 1, 2: 2, 3: 4}  # X11 button number → RFB button mask


class Sway:
    """A headless sway on the test's bus, and what runs on it, all as one user."""

    def __init__(self, desk, bus):
        self.desk, self.bus = desk, bus
        user = pwd.getpwnam(USER) if os.geteuid() == 0 else pwd.getpwuid(os.geteuid())
        self._ids = user.pw_uid, user.pw_gid
        self.display = self.swaysock = None
        self.home = self.own_folder(os.path.join(desk.out_dir, "sway-home"))
        self.runtime = self.own_folder(os.path.join(self.home, "run"))
        config = os.path.join(self.home, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\noutput HEADLESS-1 resolution {}x{}\n".format(*SCREEN))
        self.program = self.start([harness.find_tool("sway"), "-c", config], "sway",
                                  {"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                                   "WLR_RENDERER": "pixman"})

        def sockets():
            ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
            display = [p for p in glob.glob(os.path.join(self.runtime, "wayland-*"))
                       if not p.endswith(".lock")]
            return (ipc[0], os.path.basename(display[0])) if ipc and display else None

        self.swaysock, self.display = desk.wait_until("sway's sockets", sockets, 20,
                                                      program=self.program)
        desk.log(f"sway, headless, as {user.pw_name} (pid {self.program.pid}) on {self.display}")
        self._pointer = None

    def own_folder(self, path):
        """Makes a folder of the user's own."""
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.chown(path, *self._ids)
        return path

    def give(self, path):
        """Hands a folder the test made, with all in it, to the user."""
        for root, folders, files in os.walk(path):
            for name in [root] + [os.path.join(root, n) for n in folders + files]:
                os.chown(name, *self._ids)

    def env(self, extra=None):
        """The environment of a program on this sway, as its user, on the test's bus."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
               "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        if self.display:
            env.update(WAYLAND_DISPLAY=self.display, SWAYSOCK=self.swaysock)
        env.update(self.bus.env())
        env.update(extra or {})
        return env

    def _as_user(self, argv):
        uid, gid = self._ids
        if uid == os.geteuid():
            return argv
        # A change of user clears the signal the harness asks for when it dies: ask again.
        return [harness.find_tool("setpriv"), f"--reuid={uid}", f"--regid={gid}",
                "--clear-groups", "--pdeathsig", "KILL", *argv]

    def start(self, argv, name, env=None):
        return self.desk._spawn(self._as_user(argv), name, self.env(env))

    def run_tool(self, argv, timeout=10):
        """Runs a client on this sway as its user; returns what it printed."""
        return self.bus.run_tool(self._as_user(argv), timeout, self.env())

    def msg(self, *args):
        """swaymsg with these arguments; returns what it printed."""
        return self.run_tool([harness.find_tool("swaymsg"), *args])

    def windows(self):
        """The windows in sway's tree: (name, pid, focused)."""
        found = []

        def walk(node):
            if node.get("pid"):
                found.append((node.get("name"), node["pid"], node.get("focused", False)))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.msg("-t", "get_tree")))
        return found

    def focused(self):
        """The window with the keyboard: (name, pid), or None."""
        return next(((name, pid) for name, pid, focused in self.windows() if focused), None)

    def type(self, *keys):
        """Types with a virtual keyboard (wtype's arguments) into the focused window."""
        self.run_tool([harness.find_tool("wtype"), *keys])

    def click(self, x, y, button=1):
        """A click with a real pointer at x, y of the screen."""
        # The first click starts wayvnc; so does one after the end of the wayvnc a case started.
        if self._pointer is None or not self._pointer.program.running():
            if self._pointer is not None:
                self._pointer.close()
            self._pointer = Pointer(self)
        self._pointer.click(x, y, BUTTONS[button])


class Pointer:
    """A pointer on sway by way of wayvnc: the RFB client's handshake without security, then
    pointer events only."""

    def __init__(self, sway):
        path = os.path.join(sway.runtime, "vnc")
        with contextlib.suppress(FileNotFoundError):
            os.unlink(path)  # left by an earlier wayvnc
        self.program = vnc = sway.start([harness.find_tool("wayvnc"), "--unix-socket", path],
                                        "wayvnc")
        sway.desk.wait_until("wayvnc's socket", lambda: os.path.exists(path), 10, program=vnc)
        self._socket = socket.socket(socket.AF_UNIX)
        self._socket.settimeout(10)
        self._socket.connect(path)
        if not self._read(12).startswith(b"RFB 003."):
            raise harness.Failure("wayvnc does not speak RFB 3")
        self._socket.sendall(b"RFB 003.008\n")
        kinds = self._read(self._read(1)[0])
        if 1 not in kinds:
            raise harness.Failure(f"wayvnc wants security of the kinds {list(kinds)}")
        self._socket.sendall(b"\x01")
        if struct.unpack(">I", self._read(4))[0] != 0:
            raise harness.Failure("wayvnc refused the connection")
        self._socket.sendall(b"\x01")  # shared
        width, height = struct.unpack(">HH", self._read(4))
        self._read(16)  # pixel format
        self._read(struct.unpack(">I", self._read(4))[0])  # name
        sway.desk.log(f"pointer on sway through wayvnc (pid {vnc.pid}), {width}x{height}")

    def close(self):
        self._socket.close()

    def _read(self, count):
        data = b""
        while len(data) < count:
            chunk = self._socket.recv(count - len(data))
            if not chunk:
                raise harness.Failure("wayvnc closed the connection")
            data += chunk
        return data

    def click(self, x, y, mask):
        # The pointer arrives first, and the button is held for a moment, as by a hand.
        for buttons in (0, mask, 0):
            self._socket.sendall(struct.pack(">BBHH", 5, buttons, x, y))
            time.sleep(0.1)


class Mako:
    """mako, the notification server, on sway with its built-in settings (Debian ships no
    settings file for it): pop-ups at the top right, 300 px wide, 10 px from the edges, the
    newest on top; a left click runs "invoke-default-action". Read and driven with makoctl."""

    WIDTH, MARGIN = 300, 10

    def __init__(self, sway, name="mako"):
        self.sway, self.desk = sway, sway.desk
        self.program = sway.start([harness.find_tool("mako")], name)
        self.desk.wait_until("mako on the bus", lambda: sway.bus.bus.name_has_owner(
            "org.freedesktop.Notifications"), 10, program=self.program)
        self.desk.log(f"mako (pid {self.program.pid})")

    def shown(self):
        """The notifications on the screen, newest first: [{"id", "body", "actions"}]."""
        listed = json.loads(self.sway.run_tool([harness.find_tool("makoctl"), "list"]))
        return [{"id": n["id"]["data"], "body": n["body"]["data"],
                 "actions": n["actions"]["data"]} for n in listed["data"][0]]

    def click_first(self, button=1):
        """Clicks the newest notification, near its top."""
        self.sway.click(SCREEN[0] - self.MARGIN - self.WIDTH // 2, self.MARGIN + 12, button)

    def wait_shown(self, count, timeout, program=None):
        seen = []

        def reached():
            seen[:] = self.shown()
            return len(seen) == count

        try:
            self.desk.wait_until(f"{count} notifications shown by mako", reached, timeout,
                                 program=program)
        except harness.Failure as failure:
            raise harness.Failure(f"mako shows {[n['body'] for n in seen]}, not {count} "
                                  f"notifications: {failure}") from None
        return list(seen)
