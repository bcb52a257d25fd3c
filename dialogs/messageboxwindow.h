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

    QLabel *Label1 = nullptr;
    QLabel *imgTMsg = nullptr; // the one icon slot shown
    std::array<QPushButton *, 2> Command1{};

signals:
    // `Command1(index)` was pressed; a close by other means counts as the second button.
    void answered(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_answered = false;
};
