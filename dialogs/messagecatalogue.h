#pragma once

#include "resources/pictures.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class MessageBoxWindow;
class Platform;

// The messages, valued by their numbers in the original design.
enum class Message : int
{
    ConfirmDelete = 1, // "Вы действительно хотите удалить запись…", Да deletes
    DriveNotReady = 2, // "Нет доступа к …", Ok moves the drive list on
    ConfirmExit = 3, // "Вы действительно хотите выйти…", Да ends the program
    NothingToDelete = 9,  // "Удаление невозможно…"
    NothingToEdit = 10,   // "Невозможно редактировать запись…"
    SaveFailed = 11,      // "Не удалось сохранить запись…"
    PathNotStorable = 12, // "Невозможно выбрать этот файл…"
    SoundDoesNotPlay = 13, // "Не удаётся воспроизвести файл…", in the sound browser
    // Ok in the editor asks these before saving; Сохранить saves, Исправить goes back.
    NoSuchDay = 14,        // "…такого дня нет в календаре"
    MomentPassed = 15,     // "…дата и время уже прошли"
    SoundFileMissing = 16, // "…сработает без звука"
    // Our own: the program's folder cannot be written, and its reminders were copied into the
    // data folder, the subject; all of them, or not all.
    RemindersCopied = 17,
    RemindersPartlyCopied = 18
};

// One entry of the catalogue of confirmations and errors.
struct CatalogueMessage
{
    Pictures::MessageIcon icon;
    QString title;
    QString text;
    QString firstButton;
    QString secondButton; // empty for one-button messages
};

// `subject` is the quoted list line of ConfirmDelete, the drive of DriveNotReady, the file
// name of SoundDoesNotPlay and the folder of RemindersCopied and RemindersPartlyCopied.
CatalogueMessage CatalogueEntry(Message message, const QString &subject = QString());

// The program's own message box. The box is modeless; its owner is disabled while it is up.
class MessageCatalogue : public QObject
{
    Q_OBJECT
public:
    // The box is kept out of the taskbar through `platform`, when given.
    explicit MessageCatalogue(Platform *platform = nullptr, QObject *parent = nullptr);
    ~MessageCatalogue() override;

    // Shows `message` for `owner` (may be null), which stays disabled until it is answered;
    // `subject` is what the text quotes. `onFirstButton` runs when the first button is
    // pressed (Да, Ok); the second button, a close and the first button without it only
    // close the box. A message shown while another is up replaces it.
    void ShowMessage(Message message, QWidget *owner, const QString &subject = QString(),
                     std::function<void()> onFirstButton = {});

    // Whether an owner the box lets go may be enabled: a window that also waits for another
    // window stays disabled. Without a gate every owner is enabled again.
    void setOwnerGate(std::function<bool(const QWidget *owner)> mayEnable);

    // The open box and the message it shows, or null and none.
    MessageBoxWindow *box() const;
    std::optional<Message> shownMessage() const;
    // Whether a box is open that keeps `owner` disabled until it is answered.
    bool isWaitingOn(const QWidget *owner) const;

private:
    // What the open box asks, for whom, and what its first button does.
    struct Request
    {
        Message message{};
        QPointer<QWidget> owner;
        std::function<void()> onFirstButton;
    };

    // A press of the box's first (0) or second (1) button.
    void buttonPressed(int index);
    void releaseOwner(QWidget *owner);

    Platform *m_platform = nullptr;
    std::function<bool(const QWidget *)> m_mayEnable;
    QPointer<MessageBoxWindow> m_box;
    Request m_request;
};
