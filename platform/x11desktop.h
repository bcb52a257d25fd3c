#pragma once

#include <memory>

class QWidget;
class TrayHost;

// What the program asks of an X11 desktop. Off X11 (Wayland, offscreen) the window calls do
// nothing, and the tray host watches the D-Bus tray alone.

// Minimises the windows of other programs (Platform::minimiseAllWindows).
void MinimiseAllX11Windows();

// Keeps the window out of the taskbar and the pager, also each time it is shown again.
void KeepOutOfX11TaskList(QWidget *window);

// The X11 tray, the D-Bus tray beside it, and the icon on either.
std::unique_ptr<TrayHost> CreateX11TrayHost();
