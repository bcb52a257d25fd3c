"""A D-Bus desktop for end-to-end scenarios: a private session bus (dbus-daemon) beside the X
server, with stand-ins for a D-Bus tray (org.kde.StatusNotifierWatcher) and the notification
server (fake_dbus_desktop.py) or a real one (dunst), and calls to what the program offers there.
Programs reach the bus through the variables of env(). Needs python3-dbus and python3-gi."""

import json
import os
import shutil
import signal
import subprocess
import sys

import dbus

import harness

FAKES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_dbus_desktop.py")
ITEM = "org.kde.StatusNotifierItem"
NOTIFICATIONS = "org.freedesktop.Notifications"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"

# Nothing is started on demand: only the stand-ins answer. Programs of another user may connect
# (a compositor that will not run as root, and the programs on it).
CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>{address}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus:
    def __init__(self, desk):
        self.desk = desk
        self.address = "unix:path=" + os.path.join(desk.out_dir, "session-bus")
        config = os.path.join(desk.out_dir, "session-bus.conf")
        with open(config, "w") as f:
            f.write(CONFIG.format(address=self.address))
        self.daemon = daemon = desk._spawn([harness.find_tool("dbus-daemon"), "--nofork", "--nosyslog",
                              "--config-file", config], "dbus-daemon", desk.base_env())
        self.bus = desk.wait_until("the session bus", self._connect, 10, program=daemon)
        self._fakes = {}
        desk.log(f"private session bus (pid {daemon.pid})")

    def _connect(self):
        try:
            return dbus.bus.BusConnection(self.address)
        except dbus.DBusException:
            return None

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def run_tool(self, argv, timeout=10, env=None):
        """Runs a command-line client of a service on this bus (in the desktop's environment
        unless env gives another); returns what it printed."""
        env = env or dict(self.desk.base_env(), **self.env())
        try:
            result = subprocess.run(argv, env=env,
                                    stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=timeout)
        except subprocess.TimeoutExpired:
            raise harness.Failure(f"{' '.join(argv)} did not finish within {timeout} s") from None
        if result.returncode != 0:
            raise harness.Failure(f"{' '.join(argv)} failed ({result.returncode}): "
                                  f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode(errors="replace")

    def monitor(self, name):
        """Records the notification calls and signals on the bus in <out>/<name>.log, for
        reading after a failure."""
        return self.desk._spawn([harness.find_tool("dbus-monitor"), "--address", self.address,
                                 f"interface={NOTIFICATIONS}"], name, self.desk.base_env())

    def pause(self, program=None):
        """Stops the bus daemon (or a stand-in) as a hung one: it answers nothing until resumed."""
        os.kill((program or self.daemon).pid, signal.SIGSTOP)

    def resume(self, program=None):
        os.kill((program or self.daemon).pid, signal.SIGCONT)

    # The stand-ins

    def log_path(self, role):
        return os.path.join(self.desk.out_dir, f"{role}.jsonl")

    def start(self, role, *options):
        """Starts the stand-in "watcher" or "notifications" (with the options its script
        names) and waits until it owns its name; what it is asked goes on in the same log when
        it is started again."""
        program = self.desk._spawn([sys.executable, FAKES, role, self.log_path(role), *options],
                                   role, dict(self.desk.base_env(), **self.env()))
        ready = len(self.events(role, "ready")) + 1
        self.desk.wait_until(f"{role} stand-in", lambda: len(self.events(role, "ready")) >= ready,
                             10, program=program)
        self._fakes[role] = program
        self.desk.log(f"{role} stand-in (pid {program.pid})")
        return program

    def stop(self, role):
        self._fakes.pop(role).end()

    def events(self, role, kind=None):
        try:
            with open(self.log_path(role), encoding="utf-8") as f:
                found = [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []
        return [e for e in found if kind is None or e["event"] == kind]

    # Calls

    def properties(self, service, path, interface):
        proxy = dbus.Interface(self.bus.get_object(service, path, introspect=False), PROPERTIES)
        return proxy.GetAll(interface, timeout=5)

    def call(self, service, path, interface, method, *args, signature=None):
        proxy = dbus.Interface(self.bus.get_object(service, path, introspect=False), interface)
        return getattr(proxy, method)(*args, signature=signature, timeout=5)


def menu_entries(layout):
    """The entries of a dbusmenu layout (id, properties, children): [(id, label or "-")]."""
    _, (_, _, children) = layout
    entries = []
    for child in children:
        number, props, _ = child
        separator = props.get("type") == "separator"
        entries.append((int(number), "-" if separator else str(props.get("label", ""))))
    return entries


class Dunst:
    """dunst, a real notification server: its pop-up is one X window (override-redirect, class
    "Dunst") that holds every notification shown, unmapped while there is none. It runs with
    Debian's shipped settings, copied beside the test's output, and is driven and read with
    dunstctl."""

    SHIPPED = "/etc/xdg/dunst/dunstrc"

    def __init__(self, bus, name="dunst"):
        self.bus, self.desk = bus, bus.desk
        if not os.path.exists(self.SHIPPED):
            raise harness.Failure(f"{self.SHIPPED} is missing (bash tools/install-deps.sh test "
                                  "installs dunst)")
        self.config = os.path.join(self.desk.out_dir, f"{name}rc")
        shutil.copyfile(self.SHIPPED, self.config)
        self.program = self.desk._spawn([harness.find_tool("dunst"), "-config", self.config],
                                        name, dict(self.desk.base_env(), **bus.env()))
        self.desk.wait_until("dunst on the bus", lambda: bus.bus.name_has_owner(NOTIFICATIONS),
                             10, program=self.program)
        self.desk.log(f"dunst (pid {self.program.pid})")

    def clicks(self):
        """What each mouse button does in its settings: {"left": ["close_current"], ...}."""
        found = {}
        with open(self.config, encoding="utf-8") as f:
            for line in f:
                key, _, value = line.partition("=")
                key = key.strip()
                if key.startswith("mouse_") and key.endswith("_click"):
                    found[key[6:-6]] = [v.strip() for v in value.split(",")]
        return found

    def button(self, action):
        """The mouse button that its settings map to the given actions, exactly."""
        clicks = self.clicks()
        for name, number in (("left", 1), ("middle", 2), ("right", 3)):
            if clicks.get(name) == action:
                self.desk.log(f"dunst's {name} click (button {number}): {', '.join(action)}")
                return number
        raise harness.Failure(f"no mouse button of dunst does {action}: {clicks}")

    def click_first(self, button):
        """Clicks near the top of the pop-up, on the first notification it holds."""
        popup = self.desk.wait_until("dunst's pop-up", self.popups, 5)[0]
        _, _, width, _ = self.desk.geometry(popup)
        self.desk.click(popup, width // 2, 12, button=button)

    def ctl(self, *args):
        return self.bus.run_tool([harness.find_tool("dunstctl"), *args]).strip()

    def displayed(self):
        return int(self.ctl("count", "displayed"))

    def closed_bodies(self):
        """The bodies of the notifications closed so far, newest first."""
        history = json.loads(self.ctl("history"))["data"][0]
        return [n["body"]["data"] for n in history]

    def popups(self):
        """Its visible pop-up windows."""
        found = []
        for window in self.desk.visible_windows():
            hint = self.desk.x.class_hint(window)
            attrs = self.desk.x.attributes(window)
            if hint and hint[1] == "Dunst" and attrs is not None and attrs.override_redirect:
                found.append(window)
        return found

    def wait_shown(self, count, timeout, program=None):
        """Waits until count notifications are shown, and the pop-up with them or none."""
        seen = []

        def reached():
            seen[:] = [self.displayed(), len(self.popups())]
            return seen[0] == count and bool(seen[1]) == bool(count)

        try:
            self.desk.wait_until(f"{count} notifications shown by dunst", reached, timeout,
                                 program=program)
        except harness.Failure as failure:
            raise harness.Failure(f"dunst shows {seen[0]} notifications in {seen[1]} pop-ups, "
                                  f"not {count}: {failure}") from None

