"""The program as an assistive tool sees it: an accessibility bus (at-spi) on the test's own
session bus, the program's windows read from it as trees of (role, name, states), and controls
found by role and name and acted on through that interface alone. Needs at-spi2-core and
python3-pyatspi.

The reading and the acting run in a child interpreter (this file run as a script), which
connects afresh each time: at-spi caches what it has read and renews it only from events, which
a script without a main loop never takes in."""

import json
import os
import subprocess
import sys

# The roles a control that can take the keyboard may have, as at-spi names them. Qt gives a
# drop-down list the role "combo box" (named by its chosen line), and the lines of a tree
# "table cell" (a tree is a table to at-spi); screen readers read both as what they are.
CONTROL_ROLES = {"push button", "check box", "radio button", "spin button", "text", "list",
                 "list item", "tree", "tree item", "link", "menu item", "combo box"}
TREE_ITEM_ROLES = {"tree item", "table cell"}
WINDOW_ROLES = {"frame", "dialog"}

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


class AccessibilityBus:
    """A private session bus with the accessibility bus launched on it. Programs started with
    env() make their windows readable on it."""

    def __init__(self, desk):
        import dbusdesk  # python3-dbus: only where the accessibility tests run

        import harness
        self.desk = desk
        self.session = dbusdesk.SessionBus(desk)
        env = dict(desk.base_env(), **self.session.env())
        self.launcher = desk._spawn([LAUNCHER, "--launch-immediately"], "at-spi-bus-launcher",
                                    env)
        desk.wait_until("the accessibility bus",
                        lambda: self.session.bus.name_has_owner("org.a11y.Bus"), 10,
                        program=self.launcher)
        self._harness = harness

    def env(self):
        """What a program needs to be read: the bus, and Qt's bridge switched on without a
        desktop setting that asks for it."""
        return dict(self.session.env(), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")

    def _ask(self, *request, timeout=20):
        env = dict(self.desk.base_env(), **self.session.env())
        try:
            result = subprocess.run(["/usr/bin/python3", "-B", os.path.abspath(__file__),
                                     *map(str, request)], env=env, capture_output=True,
                                    timeout=timeout)
        except subprocess.TimeoutExpired:
            raise self._harness.Failure(
                f"the accessibility bus did not answer {request} within {timeout} s") from None
        if result.returncode != 0:
            raise self._harness.Failure(f"reading the accessibility bus failed: "
                                        f"{result.stderr.decode(errors='replace').strip()}")
        return json.loads(result.stdout)

    def windows(self, pid):
        """The program's windows, each a tree of {role, name, states, children}; [] while the
        program is not on the bus."""
        return self._ask("tree", pid)

    def window(self, pid, title, timeout=10):
        """The tree of the program's window named title, once it is there."""
        found = []

        def there():
            found[:] = [w for w in self.windows(pid) if w["name"] == title and
                        "showing" in w["states"]]
            return found

        self.desk.wait_until(f"window {title!r} on the accessibility bus", there, timeout)
        return found[0]

    def act(self, pid, title, role, name, action, value=""):
        """Acts on the control of role and name in the window named title: "do" runs its
        action named value ("Press", "Toggle"), "focus" gives it the keyboard, "set" sets its
        number, "text" replaces its text. Returns the control as it was found."""
        return self._ask("act", pid, title, role, name, action, value)


def controls(node, found=None, in_tree=False):
    """Every object of a tree that is shown and can take the keyboard, with whether it is a
    line of a tree."""
    found = [] if found is None else found
    if "focusable" in node["states"] and "showing" in node["states"]:
        found.append((node, in_tree))
    for child in node["children"]:
        controls(child, found, node["role"] == "tree")
    return found


def walk(node):
    """Every object of a tree, the tree's root first."""
    yield node
    for child in node["children"]:
        yield from walk(child)


def find(node, role, name=None):
    """The objects of a tree of this role (and name)."""
    hits = [node] if node["role"] == role and name in (None, node["name"]) else []
    for child in node["children"]:
        hits += find(child, role, name)
    return hits


def faults(window):
    """What an assistive tool cannot use in a window: a window without a window role or a
    name, a control without a control's role or a name."""
    found = []
    if window["role"] not in WINDOW_ROLES or not window["name"]:
        found.append(f"the window is a {window['role']!r} named {window['name']!r}")
    for control, in_tree in controls(window):
        roles = TREE_ITEM_ROLES if in_tree else CONTROL_ROLES
        if control["role"] not in roles or not control["name"].strip():
            found.append(f"a {control['role']!r} named {control['name']!r}")
    return found


def show(node, depth=0):
    """A tree as indented lines of role, name and the states that matter."""
    marks = [s for s in ("focusable", "focused", "checked", "selected") if s in node["states"]]
    lines = ["  " * depth + f"{node['role']} {node['name']!r}" +
             (f" [{', '.join(marks)}]" if marks else "")]
    for child in node["children"]:
        lines += show(child, depth + 1)
    return lines


# The child interpreter.

def _read(node, depth=0):
    states = [s.value_nick.replace("-", " ") for s in node.getState().getStates()]
    children = [_read(child, depth + 1) for child in node if child is not None] \
        if depth < 12 else []
    return {"role": node.getRoleName(), "name": node.name or "", "states": states,
            "children": children}


def _application(pyatspi, pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that left the bus meanwhile
            continue
    return None


def _find_live(node, role, name):
    if node.getRoleName() == role and (node.name or "") == name:
        return node
    for child in node:
        if child is not None:
            hit = _find_live(child, role, name)
            if hit is not None:
                return hit
    return None


def _act(pyatspi, app, title, role, name, action, value):
    window = next((w for w in app if w is not None and w.name == title and
                   w.getState().contains(pyatspi.STATE_SHOWING)), None)
    if window is None:
        raise SystemExit(f"no window {title!r}")
    control = _find_live(window, role, name)
    if control is None:
        raise SystemExit(f"no {role} {name!r} in {title!r}:\n" + "\n".join(show(_read(window))))
    if action == "do":
        actions = control.queryAction()
        names = [actions.getName(i) for i in range(actions.nActions)]
        if value not in names:
            raise SystemExit(f"{role} {name!r} offers {names}, not {value!r}")
        actions.doAction(names.index(value))
    elif action == "focus":
        control.queryComponent().grabFocus()
    elif action == "set":
        control.queryValue().currentValue = float(value)
    elif action == "text":
        editable = control.queryEditableText()
        editable.setTextContents(value)
    else:
        raise SystemExit(f"unknown action {action!r}")
    return _read(control)


def _main(argv):
    import pyatspi
    request, pid = argv[0], int(argv[1])
    app = _application(pyatspi, pid)
    if request == "tree":
        print(json.dumps([] if app is None else [_read(w) for w in app if w is not None]))
    elif request == "act":
        if app is None:
            raise SystemExit(f"program {pid} is not on the accessibility bus")
        print(json.dumps(_act(pyatspi, app, *argv[2:])))


if __name__ == "__main__":
    _main(sys.argv[1:])
