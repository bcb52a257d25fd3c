#include "editor/editorcontrols.h"

#include "chrome/windowchrome.h"
#include "reminders/codepage1251.h"

#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cstdlib>

namespace {

// A mouse event of any button as the left button's, which is the one Qt's buttons act on.
QMouseEvent AsLeftButton(const QMouseEvent &event, QPointF position)
{
    const Qt::MouseButtons held = event.buttons() != Qt::NoButton ? Qt::LeftButton : Qt::NoButton;
    return QMouseEvent(event.type(), position, event.scenePosition(), event.globalPosition(),
                       event.type() == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                       event.modifiers(), event.pointingDevice());
}

// The focused field or choice shows highlighted, as selected text does; a caption is otherwise
// transparent.
void MarkFocus(QLabel *label, bool focused, bool field)
{
    QPalette pal = label->palette();
    const QPalette &window = label->window()->palette();
    pal.setColor(QPalette::Window, focused ? window.color(QPalette::Highlight) : QColor(Qt::white));
    pal.setColor(QPalette::WindowText,
                 focused ? window.color(QPalette::HighlightedText) : QColor(Qt::black));
    label->setPalette(pal);
    label->setAutoFillBackground(focused || field);
}

} // namespace

template <typename Button>
void PictureControl<Button>::setPictures(const QPixmap *store, PictureSlots faces)
{
    m_store = store;
    m_faces = faces;
    this->resize(sizeHint());
    this->update();
}

template <typename Button> void PictureControl<Button>::setCaption(QLabel *caption)
{
    m_caption = caption;
    caption->installEventFilter(this);
    this->setAccessibleName(caption->text().trimmed());
}

template <typename Button> int PictureControl<Button>::pictureIndex() const
{
    if (this->isChecked())
        return this->isDown() ? m_faces.checkedDown : m_faces.checkedRest;
    return this->isDown() ? m_faces.down : m_faces.rest;
}

template <typename Button> QSize PictureControl<Button>::sizeHint() const
{
    return m_store ? m_store[m_faces.rest].deviceIndependentSize().toSize() : QSize();
}

template <typename Button> void PictureControl<Button>::paintEvent(QPaintEvent *)
{
    if (!m_store)
        return;
    QPainter p(this);
    // Pictures drawn for a sharper screen than this one are scaled down smoothly.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QPoint(0, 0), m_store[pictureIndex()]);
}

template <typename Button> void PictureControl<Button>::mousePressEvent(QMouseEvent *event)
{
    QMouseEvent left = AsLeftButton(*event, event->position());
    Button::mousePressEvent(&left);
    event->setAccepted(left.isAccepted());
}

template <typename Button> void PictureControl<Button>::mouseMoveEvent(QMouseEvent *event)
{
    QMouseEvent left = AsLeftButton(*event, event->position());
    Button::mouseMoveEvent(&left);
    event->setAccepted(left.isAccepted());
}

template <typename Button> void PictureControl<Button>::mouseReleaseEvent(QMouseEvent *event)
{
    QMouseEvent left = AsLeftButton(*event, event->position());
    Button::mouseReleaseEvent(&left);
    event->setAccepted(left.isAccepted());
}

template <typename Button> void PictureControl<Button>::focusInEvent(QFocusEvent *event)
{
    Button::focusInEvent(event);
    if (m_caption)
        MarkFocus(m_caption, true, false);
}

template <typename Button> void PictureControl<Button>::focusOutEvent(QFocusEvent *event)
{
    Button::focusOutEvent(event);
    if (m_caption)
        MarkFocus(m_caption, false, false);
}

template <typename Button> bool PictureControl<Button>::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_caption)
        return Button::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (this->focusPolicy() & Qt::ClickFocus)
            this->setFocus(Qt::MouseFocusReason);
        [[fallthrough]];
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QMouseEvent here(mouse->type(), this->mapFromGlobal(mouse->globalPosition()),
                         mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                         mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
        QCoreApplication::sendEvent(this, &here);
        return true;
    }
    default:
        return false;
    }
}

template class PictureControl<QAbstractButton>;
template class PictureControl<QRadioButton>;
template class PictureControl<QCheckBox>;

ArrowButton::ArrowButton(QWidget *parent) : PictureControl(parent)
{
    setAutoRepeat(true);
    setAutoRepeatDelay(250);
    setAutoRepeatInterval(250);
    // Never focused itself: its field takes the focus on the press (EditorWindow).
    setFocusPolicy(Qt::NoFocus);
}

void ChoiceButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const int step = key == Qt::Key_Right || key == Qt::Key_Down ? +1
                     : key == Qt::Key_Left || key == Qt::Key_Up  ? -1
                                                                 : 0;
    QButtonGroup *members = group();
    if (step == 0 || !members) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    const int count = int(members->buttons().size());
    members->button((members->id(this) + step + count) % count)->click();
    event->accept();
}

EditorField::EditorField(qint16 &value, int bottom, int top, int pageSteps, QWidget *parent)
    : QAbstractSpinBox(parent), m_value(value), m_bottom(bottom), m_top(top),
      m_pageSteps(pageSteps), m_shown(new QLabel(this))
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setWrapping(true);
    setAlignment(Qt::AlignCenter);
    // The text box under the label takes the keys; the label over it shows its text.
    m_shown->setTextFormat(Qt::PlainText);
    m_shown->setAlignment(Qt::AlignCenter);
    m_shown->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MarkFocus(m_shown, false, true);
    m_shown->raise();
    // Typed, pasted or undone: whatever the user made of the text counts.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        m_shown->setText(text);
        if (!m_setting)
            typed(text);
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        if (m_typed)
            showValue();
    });
}

void EditorField::showValue()
{
    const QString text = m_textOf ? m_textOf(m_value) : QString::number(m_value);
    if (!text.isNull())
        setText(text);
}

void EditorField::setText(const QString &text)
{
    const QScopedValueRollback setting(m_setting, true);
    lineEdit()->setText(text);
    m_typed = false;
    if (hasFocus())
        selectAll();
}

// Only the end the step moves towards is tested: a value outside the range walks back into
// it step by step.
void EditorField::stepBy(int steps)
{
    const int direction = steps > 0 ? +1 : -1;
    for (int i = 0; i < std::abs(steps); ++i) {
        int next = m_value + direction;
        if (direction > 0 && next > m_top)
            next = m_bottom;
        else if (direction < 0 && next < m_bottom)
            next = m_top;
        m_value = qint16(next);
    }
    if (steps != 0)
        showValue();
}

QValidator::State EditorField::validate(QString &input, int &) const
{
    const qsizetype digits = QString::number(m_top).size();
    if (input.isEmpty())
        return QValidator::Intermediate;
    bool number = false;
    const int typed = input.toInt(&number);
    if (!number || input.size() > digits ||
        !std::all_of(input.begin(), input.end(), [](QChar c) { return c.isDigit(); }))
        return QValidator::Invalid;
    if (typed >= m_bottom && typed <= m_top)
        return QValidator::Acceptable;
    return input.size() < digits ? QValidator::Intermediate : QValidator::Invalid;
}

void EditorField::typed(const QString &text)
{
    QString input = text;
    int pos = 0;
    m_typed = true;
    if (validate(input, pos) == QValidator::Acceptable)
        m_value = qint16(text.toInt());
}

void EditorField::resizeEvent(QResizeEvent *event)
{
    QAbstractSpinBox::resizeEvent(event);
    m_shown->setGeometry(rect());
}

void EditorField::focusInEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusInEvent(event);
    // Typing replaces the whole number, however the field was reached.
    selectAll();
    MarkFocus(m_shown, true, true);
}

void EditorField::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    MarkFocus(m_shown, false, true);
}

void EditorField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        stepBy(event->key() == Qt::Key_PageUp ? m_pageSteps : -m_pageSteps);
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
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

// A selection left behind would show beside the focus elsewhere.
void MessageTextBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The context menu acts on the selection; another window coming up leaves it too.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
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
