#include "app/trayicon.h"

#include "platform/trayhost.h"
#include "resources/pictures.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(std::unique_ptr<TrayHost> host, QObject *parent)
    : QObject(parent), m_menu(new QMenu), m_host(std::move(host))
{
    m_menu->setObjectName(QStringLiteral("mnuMenu"));
    const auto add = [this](const char *name, const QString &text, void (TrayIcon::*request)()) {
        QAction *action = m_menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, request);
    };
    add("mnuMainMenu", QStringLiteral("Главное меню"), &TrayIcon::showMainWindowRequested);
    add("mnuNew", QStringLiteral("Новая запись"), &TrayIcon::newReminderRequested);
    m_menu->addSeparator();
    add("mnuAbout", QStringLiteral("О программе"), &TrayIcon::aboutRequested);
    m_menu->addSeparator();
    add("mnuExit", QStringLiteral("Выход"), &TrayIcon::exitRequested);
    connect(m_host.get(), &TrayHost::appeared, this, &TrayIcon::putUp);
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
    if (!press && !TrayBusy() && iconWindow->rect().contains(mouse->position().toPoint())) {
        // Opened from the event loop once the release is handled: opened inside it, the menu
        // was now and then closed again at once (seen under openbox on a busy machine).
        const QPoint at = mouse->globalPosition().toPoint();
        QMetaObject::invokeMethod(
            this,
            [this, at] {
                if (!TrayBusy())
                    m_menu->popup(at);
            },
            Qt::QueuedConnection);
    }
    return true;
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

bool TrayIcon::TrayBusy() const
{
    return m_menu->isVisible();
}

void TrayIcon::putUp()
{
    // Qt picks the kind of tray once, when the first icon is made: made before a tray is there,
    // it would never reach a D-Bus tray that comes later.
    if (m_icon || !m_host->available())
        return;
    m_icon = new QSystemTrayIcon(Pictures::ClockFaceIcon(), this);
    m_icon->setToolTip(QStringLiteral("Klokkavard"));
    // The tray shows the menu itself: on the right button with an X11 tray, through the
    // menu protocol with a D-Bus one.
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        const bool asked = r == QSystemTrayIcon::DoubleClick ||
                           (r == QSystemTrayIcon::Trigger && m_host->activatesOnClick());
        if (asked && !TrayBusy())
            emit showMainWindowRequested();
    });
    m_icon->show();
    m_host->iconPutUp();
    ++m_renewals;
}

void TrayIcon::ShowTrayIcon()
{
    if (!m_icon) {
        putUp();
        return;
    }
    // An open menu is not closed under the user's pointer: the loss stays noted for the next
    // renewal.
    if (TrayBusy() || !m_host->iconLost())
        return;
    m_icon->hide();
    m_icon->show();
    m_host->iconPutUp();
    ++m_renewals;
}
