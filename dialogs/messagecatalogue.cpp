#include "dialogs/messagecatalogue.h"

#include "dialogs/messageboxwindow.h"
#include "platform/drives.h"
#include "platform/platform.h"

#include <QApplication>

using Pictures::MessageIcon;

namespace {

// A drive letter is named in upper case ("A:"); a mounted volume as the drive list shows it.
QString DriveName(const QString &drive)
{
    return drive.size() == 2 && HasDriveLetter(drive) ? drive.toUpper() : drive;
}

} // namespace

CatalogueMessage CatalogueEntry(int number, const QString &subject)
{
    const QString yes = QStringLiteral("Да");
    const QString no = QStringLiteral("Нет");
    const QString ok = QStringLiteral("Ok");
    const QString error = QStringLiteral("Ошибка");
    const QString product = QStringLiteral("Klokkavard");
    switch (number) {
    case Message::ConfirmDelete:
        return {MessageIcon::SheetCross, product,
                QStringLiteral("Вы действительно хотите удалить запись: \"") + subject +
                    QStringLiteral("\"?"),
                yes, no};
    case Message::DriveNotReady:
        return {MessageIcon::DriveWarning, error,
                QStringLiteral("Нет доступа к ") + DriveName(subject) +
                    QStringLiteral("\r\n\r\nУстройство не готово."),
                ok, QString()};
    case Message::ConfirmExit:
        return {MessageIcon::Door, product,
                QStringLiteral("Вы действительно хотите выйти из программы?"), yes, no};
    case Message::NothingToDelete:
        return {MessageIcon::Error, error,
                QStringLiteral("Удаление невозможно, т.к. запись для удаления не выбрана."), ok,
                QString()};
    case Message::NothingToEdit:
        return {MessageIcon::Error, error,
                QStringLiteral("Невозможно редактировать запись, т.к. запись для "
                               "редактирования не выбрана."),
                ok, QString()};
    case Message::SaveFailed:
        return {MessageIcon::Error, error,
                QStringLiteral("Не удалось сохранить запись. Проверьте, доступна ли папка msg "
                               "для записи."),
                ok, QString()};
    case Message::PathNotStorable:
        return {MessageIcon::Error, error,
                QStringLiteral("Невозможно выбрать этот файл, т.к. в его имени или пути есть "
                               "знаки, которые нельзя сохранить в записи."),
                ok, QString()};
    default:
        return {MessageIcon::Error, error, QString(), ok, QString()};
    }
}

MessageCatalogue::MessageCatalogue(Platform *platform, QObject *parent)
    : QObject(parent), m_platform(platform)
{}

MessageCatalogue::~MessageCatalogue()
{
    delete m_box.data();
}

MessageBoxWindow *MessageCatalogue::box() const
{
    return m_box;
}

bool MessageCatalogue::isWaitingOn(const QWidget *owner) const
{
    return m_box && owner && MessageOwner == owner;
}

void MessageCatalogue::setAction(int number, std::function<void()> action)
{
    m_actions[number] = std::move(action);
}

void MessageCatalogue::setOwnerGate(std::function<bool(const QWidget *)> mayEnable)
{
    m_mayEnable = std::move(mayEnable);
}

void MessageCatalogue::releaseOwner(QWidget *owner)
{
    if (owner && (!m_mayEnable || m_mayEnable(owner)))
        owner->setEnabled(true);
}

void MessageCatalogue::ShowMessage(int number, const QString &subject)
{
    // A request while the box is up replaces the earlier one; an earlier owner other than
    // the new one gets its window back.
    if (m_box && m_previousOwner != MessageOwner)
        releaseOwner(m_previousOwner);
    m_previousOwner = MessageOwner;

    MessageNumber = number;
    if (MessageOwner)
        MessageOwner->setEnabled(false);

    if (!m_box) {
        m_box = new MessageBoxWindow;
        connect(m_box, &MessageBoxWindow::answered, this, &MessageCatalogue::buttonPressed);
        if (m_platform)
            m_platform->keepOutOfTaskList(m_box);
    }
    m_box->setMessage(CatalogueEntry(number, subject));
    QApplication::beep();
    CenterOnScreen(m_box);
    ShowInFront(m_box);
}

void MessageCatalogue::buttonPressed(int index)
{
    // The answered box is let go first, so that an action may show the next message.
    MessageBoxWindow *answered = m_box;
    m_box = nullptr;
    if (index == 0) {
        const auto action = m_actions.find(MessageNumber);
        if (action != m_actions.end() && action->second)
            action->second();
        if (MessageNumber == Message::ConfirmExit)
            return; // the program ends here
    }
    if (!m_box) { // no new message took the owner over
        releaseOwner(MessageOwner);
        m_previousOwner = nullptr;
    }
    if (answered)
        answered->close();
}
