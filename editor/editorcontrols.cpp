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

namespace {

// Whether `shown` holds a run of characters longer than typing may make it, with no space, tab
// or line break in it.
bool HasLongRun(QStringView shown)
{
    qsizetype run = 0;
    for (const QChar c : shown) {
        const bool parts = c == u' ' || c == u'\t' || c == u'\n' || c == QChar::ParagraphSeparator;
        run = parts ? 0 : run + 1;
        if (run > MessageTextBox::kMaxLength)
            return true;
    }
    return false;
}

} // namespace

MessageTextBox::MessageTextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    // Deleting the space between two runs makes one long run.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (wordWrapMode() != QTextOption::WrapAnywhere && HasLongRun(document()->toRawText()))
            setWordWrapMode(QTextOption::WrapAnywhere);
    });
}

QString MessageTextBox::text() const
{
    // Raw, as toPlainText() would make a no-break space a plain one.
    QString shown = document()->toRawText();
    return FromDisplayText(shown.replace(QChar::ParagraphSeparator, u'\n'));
}

// Wrapping at word boundaries, Qt takes in the whole next word before it sees that the word
// is wider than the line and breaks it anywhere: a word of n characters is read again for
// each of its lines, in time n² / line. A message from a file may be one word of nearly a
// megabyte (a minute and more). A text with a run longer than typing makes wraps anywhere,
// as such a run is broken anywhere in either mode.
void MessageTextBox::setText(const QString &text)
{
    const QString shown = ToDisplayText(text);
    const bool longRun = HasLongRun(shown);
    // Never, even for a moment, a long run laid out at word boundaries.
    if (longRun)
        setWordWrapMode(QTextOption::WrapAnywhere);
    setPlainText(shown);
    if (!longRun)
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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
    const bool lineBreak = typed.startsWith(u'\r') || typed.startsWith(u'\n');
    // A control character (Backspace, Tab, Escape, Ctrl+A) types nothing here: such a key goes
    // on as it is. Any other text, whatever the modifiers, is cut as a paste is.
    if (typed.isEmpty() || (!lineBreak && typed[0].category() == QChar::Other_Control)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString fits = fitting(typed);
    if (fits == ToDisplayText(typed)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (lineBreak) {
        event->accept(); // no room: Return would break the line by its key alone
        return;
    }
    // The key goes on with what is left of its text, so that its shortcut still works.
    QKeyEvent cut(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                  event->nativeVirtualKey(), event->nativeModifiers(), fits, event->isAutoRepeat(),
                  quint16(event->count()), event->device());
    QPlainTextEdit::keyPressEvent(&cut);
    event->setAccepted(cut.isAccepted());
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
