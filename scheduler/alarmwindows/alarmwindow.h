#pragma once

class ChromeWindow;
class Platform;
class QWidget;

// What the message window and the countdown share. They come while the user may be typing in
// another program, so they stay above the other windows without taking the keyboard where the
// desktop lets them (X11), and ignore keys until clicked where it does not (Wayland); they
// have no taskbar entry and open in the middle of the screen.
void MakeAlarmWindow(ChromeWindow *window, Platform &platform);

// Until the user clicks the window again, no key acts on it or on any of its widgets: a stray
// Return must neither close a message unread nor act on the countdown. Each show of the
// window starts this afresh; a window that takes a new alarm while it is open calls it again.
void IgnoreKeysUntilClicked(QWidget *window);
