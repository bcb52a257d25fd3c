#include "dialogs/messageboxwindow.h"

#include "dialogs/messagecatalogue.h"

#include <QCloseEvent>
#include <QLabel>

MessageBoxWindow::MessageBoxWindow(QWidget *parent) : ChromeWindow(parent)
{
    setObjectName(QStringLiteral("frmMsgBox"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Tw(5340), Tw(2220));
    SetTopmost(this, true);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText); // the text may quote a reminder's own line
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(TwRect(840, 600, 4335, 975));

    imgTMsg = new QLabel(this);
    imgTMsg->setGeometry(TwRect(240, 600, 480, 480));
    imgTMsg->hide();

    for (int i = 0; i < 2; ++i) {
        Command1[i] = MakeWordButton(QString(), TwRect(2880 + i * 1200, 1680, 1095, 375), this);
        Command1[i]->hide();
        connect(Command1[i], &QPushButton::clicked, this, [this, i] {
            m_answered = true;
            emit answered(i);
        });
    }
}

void MessageBoxWindow::setMessage(const CatalogueMessage &message)
{
    imgTMsg->setPixmap(Pictures::MessageIconPicture(message.icon));
    imgTMsg->show();
    Label1->setText(ToDisplayText(message.text));
    setTitle(message.title);
    const bool two = !message.secondButton.isEmpty();
    Command1[0]->setText(message.firstButton);
    Command1[1]->setText(message.secondButton);
    // A single button stands where the second of two would.
    Command1[0]->move(Tw(two ? 2880 : 4080), Tw(1680));
    Command1[0]->show();
    Command1[1]->setVisible(two);
    // A stray Enter never deletes or exits: it means "Нет" where there is a choice.
    QPushButton *safe = Command1[two ? 1 : 0];
    setDefaultButton(safe);
    safe->setFocus();
}

void MessageBoxWindow::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager: the owner must not stay disabled.
    if (!m_answered) {
        m_answered = true;
        emit answered(1);
    }
    ChromeWindow::closeEvent(event);
}
