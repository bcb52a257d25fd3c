"""One connection to the test's X server through python3-xlib: selection owners, the window
tree, properties and structure events, which the command-line tools cannot give precisely or
cheaply enough. Windows are plain ids; one that has gone reads as nothing."""

import collections
import select

from Xlib import X, display, error
from Xlib.protocol import request


class ServerLost(Exception):
    """The connection to the X server broke (the server ended or was killed)."""


def _quiet(default):
    """Windows vanish between two requests all the time: such an error only means "gone", and
    the call gives default. A broken connection becomes ServerLost."""
    def wrap(method):
        def call(self, *args, **fields):
            try:
                return method(self, *args, **fields)
            except error.XError:
                return default
            except error.ConnectionClosedError as lost:
                raise ServerLost(str(lost)) from None
        call.__doc__ = method.__doc__
        return call
    return wrap


def _id(resource):
    """A window's id; python3-xlib gives "none" (0) as a bare number."""
    return getattr(resource, "id", resource)



_Property = collections.namedtuple("_Property", "format value")


def _cardinals(prop):
    return list(prop.value) if prop is not None and prop.format == 32 else []


def _class_hint(prop):
    if prop is None or prop.format != 8:
        return None
    names = prop.value.split(b"\0")
    return tuple(n.decode(errors="replace") for n in (names + [b""])[:2])


class XClient:
    """One connection to the test's X server."""

    def __init__(self, display_name):
        try:
            self._dpy = display.Display(display_name)
        except error.DisplayError as failure:
            raise ServerLost(f"cannot connect to the X server {display_name}: {failure}") from None
        # Errors of requests without a reply (a window gone before it was watched) mean "gone".
        self._dpy.set_error_handler(lambda err, request: None)
        self.root = self._dpy.screen().root.id
        self._atoms = {}
        self._names = {}
        # Watched windows seen unmapped or destroyed (see watch_window and new_windows).
        self.went_away = set()

    def close(self):
        if self._dpy is not None:
            dpy, self._dpy = self._dpy, None
            try:
                dpy.close()
            except error.ConnectionClosedError:
                pass

    def _window(self, window):
        return self._dpy.create_resource_object("window", window)

    @_quiet(0)
    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self._dpy.intern_atom(name)
        return self._atoms[name]

    @_quiet("")
    def atom_name(self, atom):
        if atom not in self._names:
            self._names[atom] = self._dpy.get_atom_name(atom)
        return self._names[atom]

    @_quiet(0)
    def selection_owner(self, selection):
        return _id(self._dpy.get_selection_owner(self.atom(selection)))

    @_quiet((0, []))
    def tree(self, window):
        """(parent, children) of a window, or (0, []) when it is gone."""
        reply = self._window(window).query_tree()
        return _id(reply.parent), [_id(child) for child in reply.children]

    @_quiet([])
    def _replies(self, kind, windows, **fields):
        """The replies to one request about each window, or None for a window that has gone.
        All are sent before the first reply is read: one wait for the server, not one each."""
        pending = [kind(display=self._dpy.display, defer=True, window=w, **fields)
                   for w in windows]
        replies = []
        for reply in pending:
            try:
                reply.reply()
                replies.append(reply)
            except error.XError:
                replies.append(None)
        return replies

    def all_windows(self):
        """Every window below the root, parents before their children."""
        children, level = {}, [self.root]
        while level:  # one round of requests a level of the tree
            replies = self._replies(request.QueryTree, level)
            for window, reply in zip(level, replies):
                children[window] = [_id(c) for c in reply.children] if reply else []
            level = [c for w in level for c in children[w]]
        found, todo = [], [self.root]
        while todo:
            below = children.get(todo.pop(), [])
            found.extend(below)
            todo.extend(reversed(below))
        return found

    def viewable_windows(self):
        """Every viewable window below the root."""
        windows = self.all_windows()
        attributes = self._replies(request.GetWindowAttributes, windows)
        return [w for w, a in zip(windows, attributes) if a and a.map_state == X.IsViewable]

    @_quiet(None)
    def attributes(self, window):
        """Its window attributes (map_state, override_redirect, ...), or None."""
        return self._window(window).get_attributes()

    def viewable(self, window):
        attrs = self.attributes(window)
        return attrs is not None and attrs.map_state == X.IsViewable

    def class_hint(self, window):
        """(instance name, class name) of WM_CLASS, or None."""
        return self.class_hints([window])[0]

    def class_hints(self, windows):
        return [_class_hint(prop) for prop in self._properties(windows, "WM_CLASS")]

    def _property(self, window, name):
        return self._properties([window], name)[0]

    def _properties(self, windows, name):
        """A property of each window, with format and value (bytes for format 8, numbers for
        32), or None where it has none."""
        replies = self._replies(request.GetProperty, windows, delete=False,
                                property=self.atom(name), type=X.AnyPropertyType,
                                long_offset=0, long_length=1 << 16)
        return [_Property(*r.value) if r is not None and r.property_type != X.NONE else None
                for r in replies]

    def _cardinals(self, window, name):
        return _cardinals(self._property(window, name))

    def name(self, window):
        """The window's title: _NET_WM_NAME, else WM_NAME."""
        for prop_name, encoding in (("_NET_WM_NAME", "utf-8"), ("WM_NAME", "latin-1")):
            prop = self._property(window, prop_name)
            if prop is not None and prop.format == 8:
                return prop.value.decode(encoding, errors="replace")
        return ""

    def pid(self, window):
        return self.pids([window])[0]

    def pids(self, windows):
        return [(_cardinals(prop) or [None])[0]
                for prop in self._properties(windows, "_NET_WM_PID")]

    def types(self, window):
        """The _NET_WM_WINDOW_TYPE atoms by name, without their common prefix."""
        return [self.atom_name(a).replace("_NET_WM_WINDOW_TYPE_", "")
                for a in self._cardinals(window, "_NET_WM_WINDOW_TYPE")]

    def states(self, window):
        """The _NET_WM_STATE atoms by name, without their common prefix."""
        return [self.atom_name(a).replace("_NET_WM_STATE_", "")
                for a in self._cardinals(window, "_NET_WM_STATE")]

    @_quiet(None)
    def geometry(self, window):
        """(x, y, width, height) on the screen, or None when the window is gone."""
        size = self._window(window).get_geometry()
        place = self._window(self.root).translate_coords(window, 0, 0)
        return place.x, place.y, size.width, size.height

    def describe(self, window):
        hint = self.class_hint(window) or ("", "")
        x, y, width, height = self.geometry(window) or (0, 0, 0, 0)
        kinds = ",".join(self.types(window)) or "-"
        return (f"0x{window:x} {self.name(window)!r} class={hint[0]}/{hint[1]} "
                f"pid={self.pid(window)} type={kinds} {width}x{height}+{x}+{y}")

    @_quiet(None)
    def reparent(self, window, parent, x=0, y=0):
        """Moves a window into another, as a tray does when it embeds or drops an icon."""
        self._window(window).reparent(parent, x, y)
        self._dpy.sync()

    # Events, for timing a window's appearance without polling the whole tree.

    @_quiet(None)
    def watch_root(self):
        """From now on, report windows created on or reparented away from the root."""
        self._window(self.root).change_attributes(event_mask=X.SubstructureNotifyMask)
        self._dpy.sync()

    @_quiet(None)
    def watch_window(self, window):
        self._window(window).change_attributes(event_mask=X.StructureNotifyMask)
        self._dpy.flush()

    @_quiet([])
    def new_windows(self, timeout):
        """Waits up to timeout seconds for events; returns the windows they name as created or
        reparented, in that order."""
        if not self._dpy.pending_events():
            select.select([self._dpy.fileno()], [], [], timeout)
        windows = []
        while self._dpy.pending_events():
            event = self._dpy.next_event()
            if event.type in (X.CreateNotify, X.ReparentNotify):
                windows.append(event.window.id)
            elif event.type in (X.UnmapNotify, X.DestroyNotify):
                self.went_away.add(event.window.id)
        return windows
