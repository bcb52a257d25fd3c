#pragma once

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QValidator>
#include <QWidget>

#include <functional>

class QLabel;

// The four pictures of a picture button, as slots of the editor's picture store: at rest and
// held down, each unchecked and checked.
struct PictureSlots
{
    int rest;
    int down;
    int checkedRest;
    int checkedDown;
};

// A button drawn as one picture of the editor's store, sized to it; `Button` gives it its
// kind (push, radio, check) for the keyboard and assistive tools. Any mouse button presses
// it, and the release clicks it wherever the pointer is by then. An optional caption label
// beside it acts as the button itself for the mouse, and shows the button's focus.
template <typename Button> class PictureControl : public Button
{
public:
    using Button::Button;

    void setPictures(const QPixmap *store, PictureSlots faces);
    // The caption also names the button for assistive tools, without its leading blanks.
    void setCaption(QLabel *caption);
    // The slot of the picture shown now.
    int pictureIndex() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    bool hitButton(const QPoint &) const override { return true; }
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QPixmap *m_store = nullptr;
    PictureSlots m_faces{};
    QLabel *m_caption = nullptr;
};

// A spinner arrow: steps its field on the press and, held, every 250 ms after.
class ArrowButton : public PictureControl<QAbstractButton>
{
    Q_OBJECT
public:
    explicit ArrowButton(QWidget *parent = nullptr);
};

// A member of a choice group. The arrow keys choose the member before or after, round the
// group.
class ChoiceButton : public PictureControl<QRadioButton>
{
    Q_OBJECT
public:
    using PictureControl::PictureControl;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A toggle: a box ticked or not.
class TickBox : public PictureControl<QCheckBox>
{
    Q_OBJECT
public:
    using PictureControl::PictureControl;
};

// A field of the editor: a number shown as a label shows text, black on white in a sunken
// border, highlighted while focused. Up and Down step it by one, Page Up and Page Down by
// `pageSteps`, each step round the range; digits typed replace it once they make a number in
// the range. The number lives in the editor's values: one outside the range (read from a file)
// walks back into it step by step.
class EditorField : public QAbstractSpinBox
{
    Q_OBJECT
public:
    EditorField(qint16 &value, int bottom, int top, int pageSteps, QWidget *parent = nullptr);

    // What the field shows for a number: null leaves the text shown as it is.
    void setTextOf(std::function<QString(int)> textOf) { m_textOf = std::move(textOf); }
    void showValue();
    void setText(const QString &text);
    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    void paintEvent(QPaintEvent *) override {}
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void typed(const QString &text);

    qint16 &m_value;
    int m_bottom;
    int m_top;
    int m_pageSteps;
    bool m_typed = false;   // digits typed since the text was last set
    bool m_setting = false; // the program sets the text
    std::function<QString(int)> m_textOf;
    QLabel *m_shown; // the look: what the field shows, drawn as a label
};

// The message box of the editor. Its text has its line breaks as CR LF pairs, and it holds
// at most kMaxLength characters counted so (a line break is two): what the user types or
// pastes beyond that is cut off, and so is every character that code page 1251 cannot hold.
// A text set by the program is shown whole, and comes back unchanged. A text with a run of more
// than kMaxLength characters without a space wraps anywhere, so that it is laid out in time.
class MessageTextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 1024;

    explicit MessageTextBox(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Shows a text that only stands in for the message: whenever the box takes the focus
    // while it is still there untouched, it is selected whole, so typing replaces it.
    void setDesignText(const QString &text);

    // The length as the limit counts it.
    static int Length(const QString &plainText);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // `typed` with its line breaks made plain, cut to what still fits in place of the
    // current selection.
    QString fitting(const QString &typed) const;

    // Whether the box still holds its design text, untouched.
    bool holdsDesignText() const;

    QString m_designText; // as the box holds it: null once another text was set
};

// Takes for a line edit only what code page 1251 holds: whatever is typed, pasted or set, the
// other characters are dropped and the rest stays.
class Cp1251Validator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
