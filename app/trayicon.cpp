#include "app/trayicon.h"

#include "platform/trayhost.h"
#include "resources/pictures.h"

#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(std::unique_ptr<TrayHost> host, QObject *parent)
    : QObject(parent), m_menu(new QMenu), m_host(std::move(host)),
      m_toolTip(QStringLiteral("Klokkavard"))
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
    // Opened from the event loop once the click is handled: opened inside it, the menu was now
    // and then closed again at once (seen under openbox on a busy machine).
    connect(
        m_host.get(), &TrayHost::menuAsked, this,
        [this](QPoint at) {
            if (!TrayBusy())
                m_menu->popup(at);
        },
        Qt::QueuedConnection);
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
    m_icon->setToolTip(m_toolTip);
    // A D-Bus tray shows the menu itself, through the menu protocol; an X11 tray leaves it to
    // the program, and the host tells when it is asked for.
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

void TrayIcon::setToolTip(const QString &text)
{
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    if (m_icon)
        m_icon->setToolTip(text);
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
