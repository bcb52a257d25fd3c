#pragma once

#include "chrome/windowchrome.h"

#include <array>

class QLabel;
struct CatalogueMessage;

// `frmMsgBox`: a borderless, topmost, modeless box with an icon, a text and one or two
// buttons. It cannot be dragged.
class MessageBoxWindow : public ChromeWindow
{
    Q_OBJECT
public:
    explicit MessageBoxWindow(QWidget *parent = nullptr);

    // Dresses the box with a message: its icon, title and text, and one or two buttons, the
    // safe one the default.
    void setMessage(const CatalogueMessage &message);

signals:
    // The first (0) or the second (1) button was pressed; a close by other means counts as the
    // second button.
    void answered(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_text = nullptr;
    QLabel *m_icon = nullptr;
    std::array<QPushButton *, 2> m_buttons{};
    bool m_answered = false;
};
