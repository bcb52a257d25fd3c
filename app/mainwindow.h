#pragma once

#include "chrome/windowchrome.h"

#include <array>

class Application;
class QListWidget;
class QListWidgetItem;

// `frmMain`: the reminder list with its commands. Built when it is first shown, it lives on
// for the rest of the run and is only ever hidden; the tick and the tray icon belong to the
// application.
class MainWindow : public ChromeWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Application &app);
    ~MainWindow() override;

    // The window's steps of the start-up sequence; they run again on every reload after a
    // save. A reload that shows the window again at once passes keepShown, so a shown window
    // stays mapped.
    void Load(bool keepShown = false);
    // Shows the window, as the tray's double-click and "Главное меню" do.
    void showMainWindow();

    // Rebuilds the list from the reminder table without writing any file.
    void fillList();
    // The selected line, or -1.
    int selectedIndex() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Strips the system's title bar (false) and puts back what the window keeps (true).
    void SetTitleBar(bool show);
    void listButtonClicked(int index);
    void listClicked(int row);

    Application &m_app;
    std::array<QPushButton *, 3> m_listButtons{}; // "Новая запись", "Редактировать", "Удалить"
    QPushButton *m_okButton = nullptr;
    QListWidget *m_list = nullptr;
    QString m_savedCaption; // the caption while the system's title bar is stripped
    // The list is being filled by the program: its item changes are no clicks of the user.
    bool m_filling = false;
    // Centred on the screen at its first showing only; later it opens where it was left.
    bool m_placed = false;
};
