#include "app/trayicon.h"

#include "resources/pictures.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject *parent) : QObject(parent), mnuMenu(new QMenu)
{
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuMainMenu = mnuMenu->addAction(QStringLiteral("Главное меню"));
    mnuNew = mnuMenu->addAction(QStringLiteral("Новая запись"));
    mnuMenu->addSeparator(); // mnuL1
    mnuAbout = mnuMenu->addAction(QStringLiteral("О программе"));
    mnuMenu->addSeparator(); // mnuL3
    mnuExit = mnuMenu->addAction(QStringLiteral("Выход"));
    connect(mnuMainMenu, &QAction::triggered, this, &TrayIcon::showMainWindowRequested);
    connect(mnuMenu, &QMenu::aboutToShow, this, [this] { TrayBusy = true; });
    connect(mnuMenu, &QMenu::aboutToHide, this, [this] { TrayBusy = false; });

    m_icon = new QSystemTrayIcon(Pictures::ClockFaceIcon(), this);
    m_icon->setToolTip(QStringLiteral("Klokkavard"));
    // The tray shows the menu itself: on the right button with an X11 tray, through the
    // menu protocol with a D-Bus one.
    m_icon->setContextMenu(mnuMenu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick && !TrayBusy)
            emit showMainWindowRequested();
    });
    // With an X11 tray the icon is a window of Qt's own that opens the menu as the right button
    // goes down; the menu belongs to the release, so the press is kept from that window. A
    // D-Bus tray draws the icon itself and opens the menu when it chooses.
    qApp->installEventFilter(this);
}

bool TrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if ((!press && event->type() != QEvent::MouseButtonRelease) ||
        !watched->inherits("QSystemTrayIconSys"))
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::RightButton)
        return false;
    const auto *iconWindow = static_cast<QWidget *>(watched);
    if (!press && !TrayBusy && iconWindow->rect().contains(mouse->position().toPoint()))
        mnuMenu->popup(mouse->globalPosition().toPoint());
    return true;
}

TrayIcon::~TrayIcon()
{
    delete mnuMenu;
}

void TrayIcon::ShowTrayIcon()
{
    // Putting the icon up again closes its open menu under the user's pointer; the next
    // renewal comes five seconds later.
    if (TrayBusy)
        return;
    m_icon->hide();
    m_icon->show();
    ++m_renewals;
}
