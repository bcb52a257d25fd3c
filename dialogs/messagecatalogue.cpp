/*
 * Turns each Message and its subject into the box's icon, title, text and button words, and shows
 * them in one MessageBoxWindow at a time for an owner window that stays disabled meanwhile.
 * ShowMessage stores a Request, creates the box when none is open and connects its answered signal
 * to buttonPressed. A later request made while the box is up replaces the stored one.
 * buttonPressed clears the box and the request before running the first button's action, so that
 * action may call ShowMessage and get a new box; the answered box is closed afterwards. Owners are
 * enabled again through the optional gate.
 */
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
    // Only a two-character name that HasDriveLetter accepts is upper-cased: "d:" becomes "D:",
    // while a longer mount path is shown as given.
    return drive.size() == 2 && HasDriveLetter(drive) ? drive.toUpper() : drive;
}

} // namespace

CatalogueMessage CatalogueEntry(Message message, const QString &subject)
{
    const QString yes = QStringLiteral("Да");
    const QString no = QStringLiteral("Нет");
    const QString ok = QStringLiteral("Ok");
    const QString error = QStringLiteral("Ошибка");
    const QString product = QStringLiteral("Klokkavard");
    // The editor's questions before a save that will not do what the reminder is for.
    const auto saveAnyway = [&](const QString &why) {
        return CatalogueMessage{MessageIcon::Error, product,
                                why + QStringLiteral("\r\nСохранить всё равно?"),
                                QStringLiteral("Сохранить"), QStringLiteral("Исправить")};
    };
    switch (message) {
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
    case Message::SoundDoesNotPlay:
        return {MessageIcon::Error, error,
                QStringLiteral("Не удаётся воспроизвести файл \"") + subject +
                    QStringLiteral("\".\r\n\r\nВозможно, это не звуковой файл, он повреждён "
                                   "или в системе нет нужного звукового модуля."),
                ok, QString()};
    case Message::NoSuchDay:
        return saveAnyway(
            QStringLiteral("Эта запись никогда не сработает: такого дня нет в календаре."));
    case Message::MomentPassed:
        return saveAnyway(
            QStringLiteral("Эта запись больше никогда не сработает: дата и время уже прошли."));
    case Message::SoundFileMissing:
        return saveAnyway(
            QStringLiteral("Эта запись сработает без звука: файл звука не выбран или не найден."));
    case Message::RemindersCopied:
        return {MessageIcon::DriveWarning, product,
                QStringLiteral("Папка программы закрыта для записи, поэтому записи теперь "
                               "хранятся в папке ") +
                    subject + QStringLiteral(". Записи из папки программы скопированы туда."),
                ok, QString()};
    case Message::RemindersPartlyCopied:
        return {MessageIcon::DriveWarning, product,
                QStringLiteral("Папка программы закрыта для записи, поэтому записи теперь "
                               "хранятся в папке ") +
                    subject +
                    QStringLiteral(". Не все записи скопированы туда: остальные остались в "
                                   "папке программы."),
                ok, QString()};
    }
    // Reached only for a value outside the listed enumerators, such as a cast number: an error box
    // with no text and a single Ok.
    return {MessageIcon::Error, error, QString(), ok, QString()};
}

MessageCatalogue::MessageCatalogue(Platform *platform, QObject *parent)
    : QObject(parent), m_platform(platform)
{}

MessageCatalogue::~MessageCatalogue()
{
    // The box is created without a parent, so the catalogue deletes it. The QPointer is null if
    // the box is already gone, and deleting null does nothing.
    delete m_box.data();
}

MessageBoxWindow *MessageCatalogue::box() const
{
    return m_box;
}

std::optional<Message> MessageCatalogue::shownMessage() const
{
    // The stored message counts only while the box still exists.
    return m_box ? std::optional(m_request.message) : std::nullopt;
}

bool MessageCatalogue::isWaitingOn(const QWidget *owner) const
{
    // A null owner never matches, so a box shown without an owner waits on nobody.
    return m_box && owner && m_request.owner == owner;
}

void MessageCatalogue::setOwnerGate(std::function<bool(const QWidget *)> mayEnable)
{
    m_mayEnable = std::move(mayEnable);
}

void MessageCatalogue::releaseOwner(QWidget *owner)
{
    // A null owner is skipped; without a gate every owner is enabled.
    if (owner && (!m_mayEnable || m_mayEnable(owner)))
        owner->setEnabled(true);
}

void MessageCatalogue::ShowMessage(Message message, QWidget *owner, const QString &subject,
                                   std::function<void()> onFirstButton)
{
    // A request while the box is up replaces the earlier one; an earlier owner other than
    // the new one gets its window back.
    if (m_box && m_request.owner != owner)
        releaseOwner(m_request.owner);
    // The replaced request's action is dropped and never runs. The same owner is not released,
    // only disabled again.
    m_request = {message, owner, std::move(onFirstButton)};
    if (owner)
        owner->setEnabled(false);

    // The box is reused while it is up. After an answer m_box is null, so the next message gets a
    // new box.
    if (!m_box) {
        m_box = new MessageBoxWindow;
        connect(m_box, &MessageBoxWindow::answered, this, &MessageCatalogue::buttonPressed);
        if (m_platform)
            m_platform->keepOutOfTaskList(m_box);
    }
    // The text and buttons are set before centring and showing, and setMessage gives the focus to
    // the default button.
    m_box->setMessage(CatalogueEntry(message, subject));
    QApplication::beep();
    CenterOnScreen(m_box);
    ShowInFront(m_box);
}

void MessageCatalogue::buttonPressed(int index)
{
    // The answered box and request are let go first, so that the action may show the next
    // message.
    MessageBoxWindow *answered = std::exchange(m_box, nullptr);
    // m_request is reset, while the local copy keeps the owner and the action for the steps below.
    const Request request = std::exchange(m_request, {});
    if (index == 0) {
        if (request.onFirstButton)
            request.onFirstButton();
        // After an exit confirmation, the owner stays disabled and the box is not closed.
        if (request.message == Message::ConfirmExit)
            return; // the program ends here
    }
    // The owner gets its window back unless the next message asks it again.
    if (!isWaitingOn(request.owner))
        releaseOwner(request.owner);
    // The button set m_answered before emitting, so this close does not emit answered a second
    // time. answered is null if the box was already deleted.
    if (answered)
        answered->close();
}
