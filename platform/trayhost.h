#pragma once

#include <QObject>
#include <QPoint>

// The desktop's notification area, as the tray icon meets it: there may be none at first and
// one later, it may be an X11 tray or a D-Bus one (StatusNotifierItem), and it may lose an
// icon put up there.
class TrayHost : public QObject
{
    Q_OBJECT
public:
    // Whether a tray is there to take the icon.
    virtual bool available() const = 0;

    // The icon has just been put up, on the tray there is now.
    virtual void iconPutUp() = 0;

    // Whether the icon put up is on a tray that reports a click on it as an activation and
    // never as a double-click (a D-Bus tray).
    virtual bool activatesOnClick() const = 0;

    // Whether the icon put up is no longer shown although a tray is there, so that it must be
    // put up again. Cheap: the tray is asked only after it told of a change.
    virtual bool iconLost() = 0;

signals:
    // A tray came up where there was none.
    void appeared();
    // The right button was let go over an icon whose tray leaves the menu to the program (an
    // X11 tray): the menu is to open at `at` on the screen. The press before it opened nothing.
    void menuAsked(const QPoint &at);
};
