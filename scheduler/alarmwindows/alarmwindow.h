#pragma once

class ChromeWindow;
class Platform;
class QWidget;

// What the message window and the countdown share. They come while the user may be typing in
// another program, so they stay above the other windows without taking the keyboard where the
// desktop lets them (X11), and ignore keys until the user has chosen them; they have no
// taskbar entry and open in the middle of the screen.
void MakeAlarmWindow(ChromeWindow *window, Platform &platform);

// Until the user has chosen the window, no key acts on it or on any of its widgets: a stray
// Return must neither close a message unread nor act on the countdown. A click chooses it; so
// does switching to it (Alt+Tab) where only the user can give it the keyboard (X11), not
// where the desktop may focus a new window by itself (Wayland). A key held down since before
// acts neither by its repeats nor by its release. Each show of the window starts this afresh;
// a window that takes a new alarm while it is open calls it again.
void IgnoreKeysUntilClicked(QWidget *window);
