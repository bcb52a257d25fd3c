#include "dialogs/messagecatalogue.h"

#include "dialogs/messageboxwindow.h"
#include "platform/platform.h"

#include <QApplication>
#include <QLabel>

using Pictures::MessageIcon;

namespace {

// A drive letter is named in upper case ("A:"); a mounted volume as the drive list shows it.
QString DriveName(const QString &drive)
{
    const bool letter = drive.size() == 2 && drive[0].isLetter() && drive[1] == u':';
    return letter ? drive.toUpper() : drive;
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
    case 1:
        return {MessageIcon::SheetCross, product,
                QStringLiteral("Вы действительно хотите удалить запись: \"") + subject +
                    QStringLiteral("\"?"),
                yes, no};
    case 2:
        return {MessageIcon::DriveWarning, error,
                QStringLiteral("Нет доступа к ") + DriveName(subject) +
                    QStringLiteral("\r\n\r\nУстройство не готово."),
                ok, QString()};
    case 3:
        return {MessageIcon::Door, product,
                QStringLiteral("Вы действительно хотите выйти из программы?"), yes, no};
    case 9:
        return {MessageIcon::Error, error,
                QStringLiteral("Удаление невозможно, т.к. запись для удаления не выбрана."), ok,
                QString()};
    case 10:
        return {MessageIcon::Error, error,
                QStringLiteral("Невозможно редактировать запись, т.к. запись для "
                               "редактирования не выбрана."),
                ok, QString()};
    case 11:
        return {MessageIcon::Error, error,
                QStringLiteral("Не удалось сохранить запись. Проверьте, доступна ли папка msg "
                               "для записи."),
                ok, QString()};
    case 12:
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

void MessageCatalogue::ShowMessage(int number, const QString &subject)
{
    // A request while the box is up replaces the earlier one; an earlier owner other than
    // the new one gets its window back.
    if (m_box && m_previousOwner && m_previousOwner != MessageOwner)
        m_previousOwner->setEnabled(true);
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
    const CatalogueMessage message = CatalogueEntry(number, subject);
    m_box->imgTMsg->setPixmap(Pictures::MessageIconPicture(message.icon));
    m_box->imgTMsg->show();
    m_box->Label1->setText(ToDisplayText(message.text));
    m_box->setTitle(message.title);
    const bool two = !message.secondButton.isEmpty();
    m_box->Command1[0]->setText(message.firstButton);
    m_box->Command1[1]->setText(message.secondButton);
    m_box->Command1[0]->move(Tw(two ? 2880 : 4080), Tw(1680));
    m_box->Command1[1]->move(Tw(4080), Tw(1680));
    m_box->Command1[0]->show();
    m_box->Command1[1]->setVisible(two);
    // A stray Enter never deletes or exits: it means "Нет" where there is a choice.
    QPushButton *safe = m_box->Command1[two ? 1 : 0];
    m_box->setDefaultButton(safe);
    safe->setFocus();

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
        if (MessageNumber == 3)
            return; // the program ends here
    }
    if (!m_box) { // no new message took the owner over
        if (MessageOwner)
            MessageOwner->setEnabled(true);
        m_previousOwner = nullptr;
    }
    if (answered)
        answered->close();
}
