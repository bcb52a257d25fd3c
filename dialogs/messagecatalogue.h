#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

#include "resources/pictures.h"

class MessageBoxWindow;
class Platform;

// One entry of the catalogue of confirmations and errors.
struct CatalogueMessage
{
    Pictures::MessageIcon icon;
    QString title;
    QString text;
    QString firstButton;  // `Command1(0)`
    QString secondButton; // `Command1(1)`, empty for one-button messages
};

// `subject` is the quoted list line of message 1 and the drive of message 2.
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

    // The action of `Command1(0)` for a message number (1, 2, 3).
    void setAction(int number, std::function<void()> action);

    void ShowMessage(int number, const QString &subject = QString());

    // The open box, or null.
    MessageBoxWindow *box() const;

    // A press of `Command1(index)` of the box.
    void buttonPressed(int index);

private:
    Platform *m_platform = nullptr;
    QPointer<MessageBoxWindow> m_box;
    QPointer<QWidget> m_previousOwner;
    std::map<int, std::function<void()>> m_actions;
};
