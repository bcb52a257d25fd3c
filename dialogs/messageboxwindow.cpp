#include "dialogs/messageboxwindow.h"

#include "dialogs/messagecatalogue.h"

#include <QCloseEvent>
#include <QLabel>

MessageBoxWindow::MessageBoxWindow(QWidget *parent) : ChromeWindow("frmMsgBox", 5340, 2220, parent)
{
    setDialogRole(true);
    SetTopmost(this, true);

    m_text = Named(new QLabel(this), "Label1");
    m_text->setTextFormat(Qt::PlainText); // the text may quote a reminder's own line
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setGeometry(TwRect(840, 600, 4335, 975));

    // The one of the design's icon slots that is shown.
    m_icon = Named(new QLabel(this), "imgTMsg");
    m_icon->setGeometry(TwRect(240, 600, 480, 480));
    m_icon->hide();

    for (int i = 0; i < 2; ++i) {
        m_buttons[i] =
            Named(MakeWordButton(QString(), TwRect(2880 + i * 1200, 1680, 1095, 375), this),
                  "Command1", i);
        m_buttons[i]->hide();
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] {
            m_answered = true;
            emit answered(i);
        });
    }
}

void MessageBoxWindow::setMessage(const CatalogueMessage &message)
{
    m_icon->setPixmap(Pictures::MessageIconPicture(message.icon));
    m_icon->show();
    // A Windows path has no blank to wrap at, and Qt breaks no line after a backslash: a long
    // one ran past the box's edge. Each backslash is followed by an invisible break chance,
    // which a screen reader is not given.
    const QString text = ToDisplayText(message.text);
    m_text->setText(QString(text).replace(u'\\', QStringLiteral("\\\u200b")));
    m_text->setAccessibleName(text);
    setTitle(message.title);
    const bool two = !message.secondButton.isEmpty();
    m_buttons[0]->setText(message.firstButton);
    m_buttons[1]->setText(message.secondButton);
    // A single button stands where the second of two would.
    m_buttons[0]->move(Tw(two ? 2880 : 4080), Tw(1680));
    m_buttons[0]->show();
    m_buttons[1]->setVisible(two);
    // A stray Enter never deletes or exits: it means "Нет" where there is a choice.
    QPushButton *safe = m_buttons[two ? 1 : 0];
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
