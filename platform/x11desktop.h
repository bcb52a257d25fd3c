#pragma once

#include <QtGlobal>

#include <memory>

class QWidget;
class TrayHost;

// What the program asks of an X11 desktop. Off X11 (Wayland, offscreen) the window calls do
// nothing, and the tray host watches the D-Bus tray alone.

// The window the window manager has given the keyboard (_NET_ACTIVE_WINDOW), or 0; 0 off X11.
quintptr ActiveX11Window();
// Whether the window exists and is mapped where it can be seen.
bool X11WindowViewable(quintptr window);

// Minimises the windows of other programs (Platform::minimiseAllWindows).
void MinimiseAllX11Windows();

// Keeps the window out of the taskbar and the pager, also each time it is shown again.
void KeepOutOfX11TaskList(QWidget *window);

// The X11 tray, the D-Bus tray beside it, and the icon on either.
std::unique_ptr<TrayHost> CreateX11TrayHost();
