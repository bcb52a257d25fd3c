#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class TrayHost;

// The icon in the notification area with its pop-up menu. A double-click shows the main
// window; so does a click on a D-Bus tray, which reports no double-clicks. Letting go of the
// right button opens the menu; while it is open the icon's other clicks are ignored. Where no
// tray is there yet, the icon is put up as soon as one comes. It tells what the user asked
// for by its signals; the menu ("mnuMenu") and its entries ("mnuMainMenu", "mnuNew",
// "mnuAbout", "mnuExit") are found by their names.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(std::unique_ptr<TrayHost> host, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Puts the icon up when it is not up yet, or again when the tray has lost it. The tray is
    // not touched otherwise: taking an icon down and up again makes it flicker, gives it a new
    // place or a new D-Bus name, and closes its tooltip.
    void ShowTrayIcon();
    // How many times the icon was put up.
    int renewals() const { return m_renewals; }

    // The menu is open on the screen. A D-Bus tray shows the menu itself and may never say
    // that it closed it: only the menu's own window counts.
    bool TrayBusy() const;
    // The icon, once a tray has taken it; null before.
    QSystemTrayIcon *icon() const { return m_icon; }
    // The text shown over the icon, kept for an icon put up later; "Klokkavard" until set.
    void setToolTip(const QString &text);
    const QString &toolTip() const { return m_toolTip; }

signals:
    void showMainWindowRequested(); // a double-click (a click on a D-Bus tray), "Главное меню"
    void newReminderRequested(); // "Новая запись"
    void aboutRequested();       // "О программе"
    void exitRequested();        // "Выход"

private:
    void putUp();

    QMenu *m_menu = nullptr; // no parent: a menu is a window of its own
    std::unique_ptr<TrayHost> m_host;
    QSystemTrayIcon *m_icon = nullptr;
    int m_renewals = 0;
    QString m_toolTip;
};
