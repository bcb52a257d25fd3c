#include "editor/editorcontrols.h"

#include "chrome/windowchrome.h"
#include "reminders/codepage1251.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextDocumentFragment>

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {}

void PictureBox::setPicture(int index, const QPixmap &picture)
{
    m_index = index;
    m_picture = picture;
    resize(picture.deviceIndependentSize().toSize());
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Pictures drawn for a sharper screen than this one are scaled down smoothly.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QPoint(0, 0), m_picture);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit pressed();
}

// The second press of a double click goes down like any other.
void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit pressed();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    emit released();
}

MessageTextBox::MessageTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

QString MessageTextBox::text() const
{
    return FromDisplayText(toPlainText());
}

void MessageTextBox::setText(const QString &text)
{
    setPlainText(ToDisplayText(text));
    m_designText.clear();
}

void MessageTextBox::setDesignText(const QString &text)
{
    setText(text);
    m_designText = toPlainText();
}

bool MessageTextBox::holdsDesignText() const
{
    return !m_designText.isNull() && toPlainText() == m_designText;
}

void MessageTextBox::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (holdsDesignText())
        selectAll();
}

void MessageTextBox::mousePressEvent(QMouseEvent *event)
{
    // A click into the design text keeps it selected rather than placing the cursor in it.
    if (holdsDesignText() && event->button() == Qt::LeftButton) {
        selectAll();
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

int MessageTextBox::Length(const QString &plainText)
{
    return int(plainText.size() + plainText.count(u'\n'));
}

QString MessageTextBox::fitting(const QString &typed) const
{
    // A paragraph break (pasted from a document) is a line break too.
    const QString plain = ToDisplayText(KeepCp1251(typed)).replace(QChar(0x2029), u'\n');
    const int room =
        kMaxLength - Length(toPlainText()) + Length(textCursor().selection().toPlainText());
    int used = 0;
    qsizetype keep = 0;
    while (keep < plain.size()) {
        const int cost = plain[keep] == u'\n' ? 2 : 1;
        if (used + cost > room)
            break;
        used += cost;
        ++keep;
    }
    if (keep > 0 && keep < plain.size() && plain[keep - 1].isHighSurrogate())
        --keep; // never half a character
    return plain.left(keep);
}

void MessageTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    QMimeData cut;
    cut.setText(fitting(source->text()));
    QPlainTextEdit::insertFromMimeData(&cut);
}

void MessageTextBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const bool inserts = !command && !typed.isEmpty() &&
                         (typed[0].isPrint() || typed[0] == u'\r' || typed[0] == u'\n');
    if (inserts) {
        const QString fits = fitting(typed);
        if (fits.size() < typed.size()) {
            if (!fits.isEmpty())
                textCursor().insertText(fits);
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MessageTextBox::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fitting(commit), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}

QValidator::State Cp1251Validator::validate(QString &input, int &pos) const
{
    const QString kept = KeepCp1251(input);
    if (kept.size() != input.size()) {
        pos = int(KeepCp1251(QStringView(input).left(pos)).size());
        input = kept;
    }
    return Acceptable;
}
