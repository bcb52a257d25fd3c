#pragma once

#include <QPixmap>
#include <QPlainTextEdit>
#include <QValidator>
#include <QWidget>

// A borderless picture sized to its picture. It reports the press and the release of any
// mouse button; the release comes to the picture that had the press, wherever the pointer
// is by then.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Shows picture `index` of a picture store.
    void setPicture(int index, const QPixmap &picture);
    int pictureIndex() const { return m_index; }

signals:
    void pressed();
    void released();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    int m_index = -1;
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
