"""A D-Bus desktop for end-to-end scenarios: a private session bus (dbus-daemon) beside the X
server, with stand-ins for a D-Bus tray (org.kde.StatusNotifierWatcher) and the notification
server (fake_dbus_desktop.py), and calls to what the program offers there. Programs reach the
bus through the variables of env(). Needs python3-dbus and python3-gi."""

import json
import os
import signal
import sys

import dbus

import harness

FAKES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_dbus_desktop.py")
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
PROPERTIES = "org.freedesktop.DBus.Properties"

# Nothing is started on demand: only the stand-ins answer.
CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>{address}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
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
