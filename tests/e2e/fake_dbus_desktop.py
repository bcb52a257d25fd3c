#!/usr/bin/python3
"""Stand-ins for a desktop's D-Bus services on a private session bus, for end-to-end tests.

    fake_dbus_desktop.py watcher LOG                 a StatusNotifierWatcher with its host
    fake_dbus_desktop.py notifications LOG [OPTION]  a notification server

Each writes what it is asked, one JSON object a line, to LOG ("ready" once it owns its name),
and runs until it is ended. The notification server also takes a test's request to press a
notification's action (org.klokkavard.test.Control.InvokeAction). Its options make it behave as
some real servers do:
    --markup          it reads the body as markup (capability "body-markup")
    --keeps-popup     an action leaves the notification on screen: no NotificationClosed (lxqt)
    --mute            it never answers GetCapabilities (a server that hangs)
Uses Debian's python3-dbus and python3-gi.
"""

import argparse
import json
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
NOTIFICATIONS = "org.freedesktop.Notifications"
PROPERTIES = "org.freedesktop.DBus.Properties"


class Log:
    def __init__(self, path):
        self._file = open(path, "a", encoding="utf-8")

    def write(self, event, **fields):
        # time: the monotonic clock, as the tests' own; wall: the real wall clock, which a
        # test turns into the fake time of a program whose clock runs faster.
        fields.update(event=event, time=time.monotonic(), wall=time.time())
        self._file.write(json.dumps(fields, ensure_ascii=False) + "\n")
        self._file.flush()


class Watcher(dbus.service.Object):
    """The watcher and, at once, a host that shows every item registered with it."""

    # dbus-python leaves properties out of its introspection; Qt reads them from there.
    XML = f"""<node>
 <interface name="{WATCHER}">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
 </interface>
 <interface name="{PROPERTIES}">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/>
   <arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{{sv}}" direction="out"/></method>
 </interface>
</node>"""

    def __init__(self, bus, log):
        super().__init__(bus, "/StatusNotifierWatcher")
        self._bus, self._log, self._items = bus, log, {}
        bus.add_signal_receiver(self._owner_changed, "NameOwnerChanged",
                                "org.freedesktop.DBus")

    @dbus.service.method("org.freedesktop.DBus.Introspectable", out_signature="s")
    def Introspect(self):
        return self.XML

    @dbus.service.method(WATCHER, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender):
        # An item names its bus name, or only its object path (then the sender's name counts).
        name = sender if service.startswith("/") else service
        path = service if service.startswith("/") else "/StatusNotifierItem"
        self._items[name] = path
        self._log.write("item-registered", service=name, path=path, sender=sender)
        self.StatusNotifierItemRegistered(name + path)

    @dbus.service.method(WATCHER, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        self._log.write("host-registered", service=service)

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER)
    def StatusNotifierHostRegistered(self):
        pass

    def _owner_changed(self, name, old, new):
        if name in self._items and not new:
            path = self._items.pop(name)
            self._log.write("item-unregistered", service=name)
            self.StatusNotifierItemUnregistered(name + path)

    def _properties(self):
        return {"RegisteredStatusNotifierItems":
                dbus.Array([n + p for n, p in self._items.items()], signature="s"),
                "IsStatusNotifierHostRegistered": dbus.Boolean(True),
                "ProtocolVersion": dbus.Int32(0)}

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self._properties()[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self._properties() if interface == WATCHER else {}


class Notifications(dbus.service.Object):
    def __init__(self, bus, log, options):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self._log, self._last, self._options = log, 0, options

    @dbus.service.method(NOTIFICATIONS, out_signature="as", async_callbacks=("answer", "error"))
    def GetCapabilities(self, answer, error):
        self._log.write("capabilities")
        if not self._options.mute:
            answer(["actions", "body"] + (["body-markup"] if self._options.markup else []))

    @dbus.service.method(NOTIFICATIONS, out_signature="ssss")
    def GetServerInformation(self):
        return "fake", "klokkavard tests", "1", "1.2"

    @dbus.service.method(NOTIFICATIONS, in_signature="susssasa{sv}i", out_signature="u",
                         sender_keyword="sender")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout, sender):
        if replaces == 0:
            self._last += 1
        number = replaces or self._last
        self._log.write("notify", id=int(number), replaces=int(replaces), app=str(app),
                        summary=str(summary), body=str(body), actions=[str(a) for a in actions],
                        urgency=int(hints["urgency"]) if "urgency" in hints else None,
                        timeout=int(timeout), sender=str(sender))
        return number

    @dbus.service.method(NOTIFICATIONS, in_signature="u")
    def CloseNotification(self, number):
        self._log.write("close", id=int(number))
        self.NotificationClosed(number, 3)

    @dbus.service.signal(NOTIFICATIONS, signature="uu")
    def NotificationClosed(self, number, reason):
        pass

    @dbus.service.signal(NOTIFICATIONS, signature="us")
    def ActionInvoked(self, number, key):
        pass

    @dbus.service.method("org.klokkavard.test.Control", in_signature="us")
    def InvokeAction(self, number, key):
        """What a click on the notification's button does in a real server."""
        self._log.write("invoke", id=int(number), key=str(key))
        self.ActionInvoked(number, key)
        if not self._options.keeps_popup:
            self.NotificationClosed(number, 2)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("role", choices=("watcher", "notifications"))
    parser.add_argument("log")
    for option in ("--markup", "--keeps-popup", "--mute"):
        parser.add_argument(option, action="store_true")
    options = parser.parse_args()
    role = options.role
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    log = Log(options.log)
    service = (Watcher(bus, log) if role == "watcher" else Notifications(bus, log, options))
    name = {"watcher": WATCHER, "notifications": NOTIFICATIONS}[role]
    # Taken only now, so that a client that sees the name finds the object there; the name is
    # held as long as its object lives.
    bus_name = dbus.service.BusName(name, bus, do_not_queue=True)
    if role == "watcher":
        service.StatusNotifierHostRegistered()
    log.write("ready", name=bus_name.get_name())
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
