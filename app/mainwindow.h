#pragma once

#include "app/windowchrome.h"

#include <QTimer>

#include <array>

class Application;
class QListWidget;
class QListWidgetItem;
class TrayIcon;

// `frmMain`: the reminder list with its commands, the 500 ms timer that drives the due
// check, and the tray icon. It lives for the whole run and is only ever hidden.
class MainWindow : public ChromeWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Application &app);
    ~MainWindow() override;

    // The start-up sequence; it runs again on every reload after a save. A reload that
    // shows the window again at once passes keepShown, so a shown window stays mapped.
    void Load(bool keepShown = false);
    // One tick of `Timer1`.
    void tick();
    // Shows the window, as the tray's double-click and "Главное меню" do.
    void showMainWindow();
    void SetTitleBar(bool show);
    void ShowTrayIcon();

    // Rebuilds the list from the reminder table without writing any file.
    void fillList();
    // The selected line, or -1.
    int selectedIndex() const;

    std::array<QPushButton *, 3> Command1{}; // "Новая запись", "Редактировать", "Удалить"
    QPushButton *Command2 = nullptr; // "Ok"
    QListWidget *List1 = nullptr;
    QTimer Timer1;
    TrayIcon *tray() const { return m_tray; }
    int TrayRefreshTicks = 0;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void command1Clicked(int index);
    void listClicked(int row);

    Application &m_app;
    TrayIcon *m_tray = nullptr;
    QString m_savedCaption; // `Tag`
    bool m_filling = false;
};
