#pragma once

#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The icon in the notification area with its pop-up menu `mnuMenu`. A double-click shows
// the main window; letting go of the right button opens the menu. While the menu is open the
// icon's other clicks are ignored.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    // Takes the icon away and puts it up again, so that an icon lost by the tray comes back.
    void ShowTrayIcon();
    int renewals() const { return m_renewals; }

    QMenu *mnuMenu = nullptr;
    QAction *mnuMainMenu = nullptr;
    QAction *mnuNew = nullptr;
    QAction *mnuAbout = nullptr;
    QAction *mnuExit = nullptr;

    bool TrayBusy = false;
    QSystemTrayIcon *icon() const { return m_icon; }

signals:
    void showMainWindowRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSystemTrayIcon *m_icon = nullptr;
    int m_renewals = 0;
};
