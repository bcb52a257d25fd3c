#pragma once

#include "chrome/windowchrome.h"

#include <QUrl>

class QLabel;

// The mail link of the About window: the support address with the subject
// "Klokkavard v.2.x", encoded as a URL must be.
QUrl SupportMailUrl();

// `frmAbout`: version, date, author and notice lines and the support address as a link.
class AboutWindow : public ChromeWindow
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

    bool addressHighlighted() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setAddressHighlight(bool on);
    void openMailLink();

    QLabel *m_address = nullptr; // the line with the mail address, a link
    qreal m_addressPointSize = 8.25;
    QLabel *m_pressedLine = nullptr; // the line the left button went down on
};
