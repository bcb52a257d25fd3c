#pragma once

class ChromeWindow;
class Platform;

// What the message window and the countdown share. They come while the user may be typing in
// another program, so they stay above the other windows without ever taking the keyboard (a
// stray Return must neither close a message unread nor act on the countdown); they have no
// taskbar entry and open in the middle of the screen.
void MakeAlarmWindow(ChromeWindow *window, Platform &platform);
