#pragma once

#include "resources/pictures.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class MessageBoxWindow;
class Platform;

// The messages by their numbers, which are the original design's.
namespace Message {
enum : int
{
    ConfirmDelete = 1, // "Вы действительно хотите удалить запись…", Да deletes
    DriveNotReady = 2, // "Нет доступа к …", Ok moves the drive list on
    ConfirmExit = 3, // "Вы действительно хотите выйти…", Да ends the program
    NothingToDelete = 9, // "Удаление невозможно…"
    NothingToEdit = 10,  // "Невозможно редактировать запись…"
    SaveFailed = 11,     // "Не удалось сохранить запись…"
    PathNotStorable = 12 // "Невозможно выбрать этот файл…"
};
} // namespace Message

// One entry of the catalogue of confirmations and errors.
struct CatalogueMessage
{
    Pictures::MessageIcon icon;
    QString title;
    QString text;
    QString firstButton;
    QString secondButton; // empty for one-button messages
};

// `subject` is the quoted list line of ConfirmDelete and the drive of DriveNotReady.
CatalogueMessage CatalogueEntry(int number, const QString &subject = QString());

// The program's own message box and what its first button does per message. The box is
// modeless; `MessageOwner` is disabled while it is up.
class MessageCatalogue : public QObject
{
    Q_OBJECT
public:
    // The box is kept out of the taskbar through `platform`, when given.
    explicit MessageCatalogue(Platform *platform = nullptr, QObject *parent = nullptr);
    ~MessageCatalogue() override;

    int MessageNumber = 0;
    QPointer<QWidget> MessageOwner;

    // What the first button does for a message (ConfirmDelete, DriveNotReady, ConfirmExit);
    // the second button, and the first of the others, only close the box.
    void setAction(int number, std::function<void()> action);

    void ShowMessage(int number, const QString &subject = QString());

    // Whether an owner the box lets go may be enabled: a window that also waits for another
    // window stays disabled. Without a gate every owner is enabled again.
    void setOwnerGate(std::function<bool(const QWidget *owner)> mayEnable);

    // The open box, or null.
    MessageBoxWindow *box() const;
    // Whether a box is open that keeps `owner` disabled until it is answered.
    bool isWaitingOn(const QWidget *owner) const;

    // A press of the box's first (0) or second (1) button.
    void buttonPressed(int index);

private:
    void releaseOwner(QWidget *owner);

    Platform *m_platform = nullptr;
    std::function<bool(const QWidget *)> m_mayEnable;
    QPointer<MessageBoxWindow> m_box;
    QPointer<QWidget> m_previousOwner;
    std::map<int, std::function<void()>> m_actions;
};
