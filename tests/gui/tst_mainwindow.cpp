// The main window: start-up, the tick, hiding, the list and its commands.

#include "app/mainwindow.h"
#include "app/programdirectory.h"
#include "app/trayicon.h"
#include "dialogs/aboutwindow.h"
#include "dialogs/messageboxwindow.h"
#include "dialogs/messagecatalogue.h"
#include "editor/editorwindow.h"
#include "tests/gui/appfixture.h"
#include "tests/gui/controls.h"
#include "tests/unit/fullfilesystem.h"
#include "tests/unit/reminderbytes.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QtTest>

// The two ways an editor opened meanwhile ends: Отмена, or Ok with its values.
static void EditorEndingRows()
{
    // Adds a single bool column "save", so every test whose _data slot calls this runs twice: once
    // with the editor closed by "Отмена" (false) and once with it closed by Ok (true).
    QTest::addColumn<bool>("save");
    QTest::newRow("editor cancelled") << false;
    QTest::newRow("editor saved") << true;
}

// Qt Test runs each private slot below as one test case, in the order declared. A slot with a
// _data twin runs once for each row that twin adds, and reads the row with QFETCH. Each case
// builds its own AppFixture, so files, clock and platform fakes start fresh every time.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startupCreatesMsgAndFillsList();
    void startupPassFiresRunReminders();
    // The rows added here decide whether startupReadsInBackground saves in the editor while the
    // start-up read is still running.
    void startupReadsInBackground_data();
    void startupReadsInBackground();
    void tickFiresThroughScheduler();
    void tooltipNamesNextRing();
    void trayIconRenewedOnlyWhenLost();
    void trayActivation_data();
    void trayActivation();
    void menuOpenedByTrayNeverClosed();
    void trayMenuOpensWhenHostAsks();
    void trayComingLaterGetsIcon();
    void hidingKeepsListAndWritesNothing();
    void noTrayShowsMainWindow();
    void windowManagerCloseOnlyHides();
    void chromeOfMainWindow();
    void taskbarEntries_data();
    void taskbarEntries();
    void listClickRewritesThatFile();
    void failedWriteShowsOldCheckState();
    void onlyACheckBoxChangeWrites();
    void refusedCheckBoxWrite_data();
    void refusedCheckBoxWrite();
    void switchingInTheListTakesEffectAtOnce();
    void spaceTogglesFocusedLine();
    void commandsActOnHighlightedLine();
    void focusComesBackToTheButton_data();
    void focusComesBackToTheButton();
    void deleteAsksThenDeletesRightFile();
    void deleteQuestionKeepsItsFile_data();
    void deleteQuestionKeepsItsFile();
    void commandsWithoutSelection_data();
    void commandsWithoutSelection();
    void exitRequest();
    void exitAnsweredWhileEditorOpen_data();
    void exitAnsweredWhileEditorOpen();
    void aboutIsOneWindow();
    void newReminderFromMenuWhileHidden();
    void editOpensThatFileAndSaveReloads();
    void newReminderSavedShowsNewLine();
    void atStartRingsOnSaveOrSwitchOnOnly();
    void qtTextsInRussian_data();
    void qtTextsInRussian();
    void copiedRemindersAreTold_data();
    void copiedRemindersAreTold();
};

// Uses two fixtures. The first, empty one checks what start() creates. The second checks how msg
// is listed, sorted and cleaned at start.
void TestMainWindow::startupCreatesMsgAndFillsList()
{
    AppFixture f;
    // msg must not exist before start(); the next checks prove that start() itself creates it as a
    // folder.
    QVERIFY(!QFileInfo::exists(f.msgDir()));
    Application &app = f.start();
    QVERIFY(QFileInfo(f.msgDir()).isDir());
    // The tick timer is already running when start() returns, at 500 ms, so a minute mark is seen
    // within half a second of passing.
    QVERIFY(Timer1(&app)->isActive());
    QCOMPARE(Timer1(&app)->interval(), 500);
    // mainWindow() builds the window on first call: until the next line, the application holds
    // none.
    QVERIFY(!app.hasMainWindow()); // built when first needed
    MainWindow *w = app.mainWindow();
    QCOMPARE(List1(w)->count(), 0);
    // Built but not shown: at start the program sits in the tray only.
    QVERIFY(!w->isVisible());

    // A second fixture with its own temporary folder, so the empty case above leaves nothing here.
    AppFixture g;
    g.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    // The final false writes this reminder switched off, which the list shows as an unticked box
    // on its line.
    g.addReminder(QStringLiteral("2"), QStringLiteral("workingdays"), QString(),
                  QStringLiteral("only_hour"), QStringLiteral("9"), false);
    g.addReminder(QStringLiteral("10"), QStringLiteral("day&month"), QStringLiteral("08.03"),
                  QStringLiteral("8:00"));
    // What a save killed half-way leaves goes; the user's own hidden files stay.
    QVERIFY(QFile::copy(QDir(g.msgDir()).filePath(QStringLiteral("0")),
                        QDir(g.msgDir()).filePath(QStringLiteral(".klokkavard-3f2a9.tmp"))));
    // A hidden file of the user's that is not the program's temporary-file pattern; start must
    // leave it alone.
    QVERIFY(QFile::copy(QDir(g.msgDir()).filePath(QStringLiteral("0")),
                        QDir(g.msgDir()).filePath(QStringLiteral(".notes"))));
    MainWindow *v = g.start().mainWindow();
    // The listing includes hidden files, so the copied temporary file would show here if start had
    // kept it. Names sort as strings: "0", "10", "2".
    QCOMPARE(QDir(g.msgDir()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{".notes", "0", "10", "2"}));
    QCOMPARE(List1(v)->count(), 3);
    QCOMPARE(List1(v)->item(0)->text(), QStringLiteral("Ежедневно в 9:05"));
    // Lines follow the file-name order of the listing, not the numeric order of the names.
    QCOMPARE(List1(v)->item(1)->text(), QStringLiteral("08 марта в 8:00")); // "10" before "2"
    QCOMPARE(List1(v)->item(2)->text(), QStringLiteral("В рабочие дни в 9 часов"));
    QCOMPARE(List1(v)->item(0)->checkState(), Qt::Checked);
    QCOMPARE(List1(v)->item(2)->checkState(), Qt::Unchecked);
    // The list's ground and text colours are set by the program, not taken from the system
    // palette.
    QCOMPARE(List1(v)->palette().color(QPalette::Base), QColor(123, 193, 217));
    QCOMPARE(List1(v)->palette().color(QPalette::Text), QColor(Qt::black));
    // No reminder here runs at start, so the start-up pass calls no action.
    QVERIFY(g.actions.calls.isEmpty());
}

// A reminder whose time is "run" fires during start() itself, before any tick.
void TestMainWindow::startupPassFiresRunReminders()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("run"),
                  QString(), true, QStringLiteral("hello"));
    f.start();
    // The fake action records each call as its kind followed by the message text, here exactly one
    // call.
    QCOMPARE(f.actions.calls, QStringList{QStringLiteral("message hello")});
}

// The program's own start reads msg a few files at a time from the event loop, which puts the
// tray icon up meanwhile: nothing is in the table, fired or ticking before the read is in, and
// a save in the editor meanwhile reads the folder whole, ending the reading at start.
void TestMainWindow::startupReadsInBackground_data()
{
    // false lets the background read finish by itself; true saves in the editor while it is still
    // running.
    QTest::addColumn<bool>("savedMeanwhile");
    QTest::newRow("read comes in") << false;
    QTest::newRow("saved meanwhile") << true;
}

void TestMainWindow::startupReadsInBackground()
{
    QFETCH(bool, savedMeanwhile);
    // Forty reminders named 0 to 39, all but "0" at a fixed time, so only "0" can fire at start.
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("run"),
                  QString(), true, QStringLiteral("hello"));
    // More files than one step reads; "10" and "11" come before "2".
    QStringList names{"0"};
    for (int i = 1; i < 40; ++i) {
        names << QString::number(i);
        f.addReminder(names.last(), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    }
    // String order, as the listing gives it: "0", "1", "10", "11", …, "19", "2", "20", …; the
    // table is compared against this order.
    names.sort();
    // A leftover temporary file that the background read must remove, as the whole read at start
    // does.
    QVERIFY(QFile::copy(QDir(f.msgDir()).filePath(QStringLiteral("1")),
                        QDir(f.msgDir()).filePath(QStringLiteral(".klokkavard-3f2a9.tmp"))));
    // With InBackground, start() returns before the files are read; the reading then runs from the
    // event loop.
    Application &app = f.start(Application::Reading::InBackground);
    // The spy is made after start() returns, so it only counts loads that finish later; exactly
    // one is expected in either row.
    QSignalSpy loaded(&app, &Application::loaded);
    QVERIFY(app.readingAtStart());
    QCOMPARE(f.platform.trayHost->putUps, 1); // the icon does not wait for the files
    // Until the read is in, the table is empty, the tick timer is stopped and the "run" reminder
    // has not fired.
    QCOMPARE(app.table().size(), 0);
    QVERIFY(!Timer1(&app)->isActive());
    QVERIFY(f.actions.calls.isEmpty());
    const QPointer<MainWindow> w = app.mainWindow(); // asked for before the read is in
    QCOMPARE(List1(w)->count(), 0);

    QPointer<EditorWindow> editor;
    // Save row: the editor opens while reading is still going on.
    if (savedMeanwhile) {
        app.OpenEditorForNew();
        editor = app.editorWindow();
        QCoreApplication::processEvents(); // the listing and a step or so
        QVERIFY(app.readingAtStart());
        // Emitting saved makes the application load msg whole at once, and that load takes over
        // from the start-up reading.
        emit editor->saved(); // the save's own load
        QVERIFY(!app.readingAtStart());
        // The save's load is the one loaded signal; the later check on loaded proves the abandoned
        // steps send no second one.
        QCOMPARE(loaded.size(), 1);
    }
    // QTRY_VERIFY keeps the event loop running, up to its default timeout, until the reading ends
    // in the first row.
    QTRY_VERIFY(!app.readingAtStart());
    QTest::qWait(20); // no step is left to run
    QCOMPARE(loaded.size(), 1);
    // All forty names are in, in listing order, whichever way the reading ended.
    QCOMPARE(app.table().FileName, names);
    QCOMPARE(List1(w)->count(), 40);
    QVERIFY(Timer1(&app)->isActive());
    // The "run" reminder fired exactly once, though the save row also loaded the folder a second
    // time.
    QCOMPARE(f.actions.calls, QStringList{QStringLiteral("message hello")}); // once
    QVERIFY(!QFileInfo::exists(QDir(f.msgDir()).filePath(QStringLiteral(".klokkavard-3f2a9.tmp"))));
    // editor is null in the first row; deleting a null pointer does nothing.
    delete editor.data();
}

void TestMainWindow::tickFiresThroughScheduler()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("14:05"),
                  QString(), true, QStringLiteral("tea"));
    Application &app = f.start();
    // The fixture's clock stands ten seconds before 14:05, so this tick finds nothing due.
    app.tick();
    QVERIFY(f.actions.calls.isEmpty());
    f.clock.advanceSecs(10); // 14:05:00
    app.tick();
    QCOMPARE(f.actions.calls, QStringList{QStringLiteral("message tea")});
    // Half a second later is still inside the minute 14:05; a reminder rings once in its minute,
    // not on every tick.
    f.clock.advanceMs(500);
    app.tick();
    QCOMPARE(f.actions.calls.size(), 1);
}

// The tooltip follows the ring, the check boxes, a load and midnight, one tick later.
void TestMainWindow::tooltipNamesNextRing()
{
    AppFixture f; // Thursday 5 March 2026, 14:04:50
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("14:05"),
                  QString(), true, QStringLiteral("Позвонить маме\r\nи папе"));
    f.addReminder(QStringLiteral("1"), QStringLiteral("workingdays"), QString(),
                  QStringLiteral("7:45"), QString(), true,
                  QStringLiteral("Встать, умыться, позавтракать и не забыть взять с собой ключи "
                                 "от дома"));
    // A one-off date long past: enabled, but never due again.
    f.addReminder(QStringLiteral("2"), QStringLiteral("01.01.2020"), QString(),
                  QStringLiteral("9:00"));
    Application &app = f.start();
    TrayIcon *tray = app.tray();
    // The tooltip keeps the program's name until a tick computes the next ring.
    QCOMPARE(tray->icon()->toolTip(), QStringLiteral("Klokkavard")); // until the first tick
    // The tooltip is only renewed on a tick, so every check ticks first and then reads it.
    const auto tipAfterTick = [&] {
        app.tick();
        return tray->icon()->toolTip();
    };
    QCOMPARE(tipAfterTick(), QStringLiteral("Следующее: сегодня в 14:05 — Позвонить маме"));
    f.clock.advanceSecs(10); // 14:05:00: it rings
    QCOMPARE(tipAfterTick(), QStringLiteral("Следующее: завтра в 7:45 — Встать, умыться, "
                                            "позавтракать и не забыть взять с собой…"));
    // The action gets the whole message, line break included, unlike the tooltip.
    QCOMPARE(f.actions.calls, QStringList{QStringLiteral("message Позвонить маме\r\nи папе")});

    // Friday evening: the working days' next is Monday.
    f.clock.set(QDate(2026, 3, 6), QTime(23, 59, 59));
    // At 23:59:59 the daily 14:05 reminder is due tomorrow, ahead of the working-days one.
    QCOMPARE(tipAfterTick(), QStringLiteral("Следующее: завтра в 14:05 — Позвонить маме"));
    // writeReminderFromList switches row 0 off in its file and returns true when the write
    // succeeds; the next ring is then the working-days reminder on Monday, told by its date.
    QVERIFY(app.writeReminderFromList(0, false));
    QCOMPARE(tipAfterTick(), QStringLiteral("Следующее: 9 марта в 7:45 — Встать, умыться, "
                                            "позавтракать и не забыть взять с собой…"));
    // With rows 0 and 1 off, only the past one-off is enabled: it is enabled but never due, which
    // gets its own text.
    QVERIFY(app.writeReminderFromList(1, false));
    QCOMPARE(tipAfterTick(), QStringLiteral("Больше ничего не запланировано"));
    QVERIFY(app.writeReminderFromList(2, false));
    // With all three off, the tooltip says no entry is enabled, a different text from the one for
    // nothing scheduled.
    QCOMPARE(tipAfterTick(), QStringLiteral("Нет включённых записей"));

    // A load; then midnight turns "завтра" into "сегодня".
    f.addReminder(QStringLiteral("3"), QStringLiteral("always"), QString(), QStringLiteral("0:30"),
                  QString(), true, QStringLiteral("Спать"));
    f.addReminder(QStringLiteral("4"), QStringLiteral("05.03.2027"), QString(),
                  QStringLiteral("9:00"), QString(), true, QStringLiteral("Через год"));
    // LoadReminders reads msg again, so files 3 and 4 become rows 3 and 4; rows 0 to 2 stay off as
    // their files now hold.
    app.LoadReminders();
    // One minute before midnight: the 0:30 reminder is due "завтра".
    f.clock.set(QDate(2026, 3, 6), QTime(23, 59, 0));
    QCOMPARE(tipAfterTick(), QStringLiteral("Следующее: завтра в 0:30 — Спать"));
    // Sixty seconds on crosses midnight, so the same 0:30 is now "сегодня".
    f.clock.advanceSecs(60);
    QCOMPARE(tipAfterTick(), QStringLiteral("Следующее: сегодня в 0:30 — Спать"));
    QVERIFY(app.writeReminderFromList(3, false));
    // A ring a year away is shown with its full date, year included, instead of a relative word.
    QCOMPARE(tipAfterTick(), QStringLiteral("Следующее: 5 марта 2027 г. в 9:00 — Через год"));
}

void TestMainWindow::trayIconRenewedOnlyWhenLost()
{
    AppFixture f;
    Application &app = f.start();
    TrayIcon *tray = app.tray();
    QCOMPARE(tray->renewals(), 1); // put up at start-up
    QVERIFY(tray->icon()->isVisible());
    QCOMPARE(tray->icon()->toolTip(), QStringLiteral("Klokkavard"));
    // Thirty ticks with the icon still in place renew nothing.
    for (int i = 1; i <= 30; ++i)
        app.tick();
    QCOMPARE(tray->renewals(), 1);

    // Lost: put up again at the next tenth tick, within five seconds.
    f.platform.trayHost->lost = true;
    // After the loss, nine ticks are not enough; the tenth tick puts the icon up again.
    for (int i = 1; i <= 9; ++i)
        app.tick();
    QCOMPARE(tray->renewals(), 1);
    app.tick();
    QCOMPARE(tray->renewals(), 2);
    // The fake tray host counts two put-ups now: the one at start and this renewal.
    QCOMPARE(f.platform.trayHost->putUps, 2);
    // The tick counter starts over after a renewal, so the next check is ten ticks away.
    QCOMPARE(app.TrayRefreshTicks, 0);
    QVERIFY(tray->icon()->isVisible());
    // The renewed icon gets the current tooltip, not the program name shown at start.
    QCOMPARE(tray->icon()->toolTip(), QStringLiteral("Нет включённых записей"));

    // An open menu is not closed under the user's pointer: that renewal waits for it.
    f.platform.trayHost->lost = true;
    // An open tray menu makes the icon busy, and a busy icon is not renewed.
    TrayMenu()->popup(QPoint(0, 0));
    QVERIFY(tray->TrayBusy());
    // Ten ticks with the menu open, the icon lost all the while: still no renewal.
    for (int i = 1; i <= 10; ++i)
        app.tick();
    QCOMPARE(tray->renewals(), 2);
    TrayMenu()->hide();
    QVERIFY(!tray->TrayBusy());
    // Once the menu is closed, the next ten ticks renew the icon.
    for (int i = 1; i <= 10; ++i)
        app.tick();
    QCOMPARE(tray->renewals(), 3);
}

void TestMainWindow::trayActivation_data()
{
    // The rows set whether the fake tray host acts as a D-Bus tray, which activation reason it
    // sends, and whether the main window should show.
    QTest::addColumn<bool>("dbus");
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("shows");
    // An X11 tray reports a click, then a double-click; a D-Bus tray only ever a click.
    QTest::newRow("X11 click") << false << QSystemTrayIcon::Trigger << false;
    QTest::newRow("X11 double-click") << false << QSystemTrayIcon::DoubleClick << true;
    QTest::newRow("X11 right button") << false << QSystemTrayIcon::Context << false;
    QTest::newRow("D-Bus click") << true << QSystemTrayIcon::Trigger << true;
    QTest::newRow("D-Bus middle button") << true << QSystemTrayIcon::MiddleClick << false;
    QTest::newRow("D-Bus right button") << true << QSystemTrayIcon::Context << false;
}

void TestMainWindow::trayActivation()
{
    QFETCH(bool, dbus);
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, shows);
    AppFixture f;
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    // The D-Bus flag is set on the fake host after start, just before the activation is sent.
    f.platform.trayHost->dbus = dbus;
    emit app.tray()->icon()->activated(reason);
    QCoreApplication::processEvents(); // the window is shown from the event loop
    QCOMPARE(w->isVisible(), shows);

    // While the menu is open, the icon's clicks do nothing.
    w->hide();
    // With the menu open, the same activation must leave the hidden window hidden.
    TrayMenu()->popup(QPoint(0, 0));
    emit app.tray()->icon()->activated(reason);
    QCoreApplication::processEvents();
    QVERIFY(!w->isVisible());
    // Closes the menu again so the icon is no longer busy.
    TrayMenu()->hide();
}

void TestMainWindow::menuOpenedByTrayNeverClosed()
{
    // A D-Bus tray shows the menu itself; the menu hears that it opened, and some trays never
    // say that it closed.
    AppFixture f;
    Application &app = f.start();
    TrayIcon *tray = app.tray();
    // Sending aboutToShow without a real popup leaves the icon not busy, so a menu that never
    // reports closing cannot hold off renewals.
    emit TrayMenu()->aboutToShow();
    QVERIFY(!tray->TrayBusy());
    // A double-click still shows the main window after that signal.
    emit tray->icon()->activated(QSystemTrayIcon::DoubleClick);
    QCoreApplication::processEvents();
    QVERIFY(app.mainWindow()->isVisible());
    f.platform.trayHost->lost = true;
    for (int i = 1; i <= 10; ++i)
        app.tick();
    // The lost icon is renewed on the tenth tick, proving the earlier signal did not block
    // renewal.
    QCOMPARE(tray->renewals(), 2);
}

// An X11 tray leaves the menu to the program: the host asks for it as the right button is let go.
void TestMainWindow::trayMenuOpensWhenHostAsks()
{
    AppFixture f;
    Application &app = f.start();
    TrayIcon *tray = app.tray();
    // The fake host asks for the menu at a screen point, as an X11 tray does on a right-button
    // release.
    emit f.platform.trayHost->menuAsked(QPoint(40, 30));
    // The menu must not be open right after the signal; it opens later from the event loop.
    QVERIFY2(!tray->TrayBusy(), "opened while the click was still being handled");
    // QTRY_VERIFY runs the event loop until the menu is open.
    QTRY_VERIFY(tray->TrayBusy());
    const QPoint at = TrayMenu()->pos();

    // Asked again while it is open: it stays where it is.
    emit f.platform.trayHost->menuAsked(QPoint(300, 200));
    QCoreApplication::processEvents();
    // A second request while the menu is open neither moves it nor opens another.
    QCOMPARE(TrayMenu()->pos(), at);
    TrayMenu()->hide();
}

void TestMainWindow::trayComingLaterGetsIcon()
{
    AppFixture f;
    // With no tray at start, start() makes no icon at all.
    f.platform.trayPresent = false;
    Application &app = f.start();
    TrayIcon *tray = app.tray();
    QVERIFY(!tray->icon());
    // Twenty ticks make no attempt at an icon while no tray is present.
    for (int i = 1; i <= 20; ++i)
        app.tick();
    QVERIFY(!tray->icon());
    QCOMPARE(tray->renewals(), 0);

    f.platform.trayHost->present = true;
    // The host's appeared signal puts the icon up at once, with no tick needed, and with the
    // current tooltip.
    emit f.platform.trayHost->appeared();
    QVERIFY(tray->icon() && tray->icon()->isVisible());
    QCOMPARE(tray->icon()->toolTip(), QStringLiteral("Нет включённых записей"));
    QCOMPARE(tray->renewals(), 1);
    // With the icon up, the main window stays hidden at the 10-second mark.
    noTrayTimer(&app)->start(0);
    QTest::qWait(20);
    QVERIFY(!app.mainWindow()->isVisible());
}

void TestMainWindow::hidingKeepsListAndWritesNothing()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    // The file's bytes before start, to prove hiding and showing never rewrite it.
    const QByteArray before = f.fileBytes(QStringLiteral("0"));
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    QVERIFY(w->isVisible());
    // The main window's "Ok" button only hides the window.
    QTest::mouseClick(Command2(w), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // The tray's main-menu entry shows the window again, from the event loop, hence the
    // processEvents after it.
    TrayAction("mnuMainMenu")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(w->isVisible());
    // The window's own close picture hides it too.
    w->closePicture()->click();
    QVERIFY(!w->isVisible());
    w->showMainWindow();
    QCOMPARE(List1(w)->count(), 1);
    QCOMPARE(List1(w)->item(0)->text(), QStringLiteral("Ежедневно в 9:05"));
    // After hiding, showing and closing, the file is byte for byte what it was.
    QCOMPARE(f.fileBytes(QStringLiteral("0")), before);
}

void TestMainWindow::noTrayShowsMainWindow()
{
    AppFixture f;
    f.platform.trayPresent = false;
    Application &app = f.start();
    // With no tray, a ten-second timer starts; when it fires the main window is shown, so the
    // program is not left with no window at all.
    QVERIFY(noTrayTimer(&app)->isActive());
    QCOMPARE(noTrayTimer(&app)->interval(), 10000);
    QVERIFY(!app.mainWindow()->isVisible());
    // start(0) skips the ten-second wait; QTRY_VERIFY runs the event loop until the window shows.
    noTrayTimer(&app)->start(0);
    QTRY_VERIFY(app.mainWindow()->isVisible());
}

void TestMainWindow::windowManagerCloseOnlyHides()
{
    AppFixture f;
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    // close() returns false because the close is refused: the window only hides, the tick keeps
    // running and no quit is asked for.
    QVERIFY(!w->close()); // Alt+F4
    QVERIFY(!w->isVisible());
    QVERIFY(Timer1(&app)->isActive());
    QCOMPARE(f.quits, 0);
}

void TestMainWindow::chromeOfMainWindow()
{
    AppFixture f;
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Klokkavard"));
    QCOMPARE(Label2(w, 0)->text(), QStringLiteral("Klokkavard"));
    QCOMPARE(Label2(w, 1)->text(), QStringLiteral("Klokkavard"));
    // The window has no system frame, so its own close picture and dragging take the place of the
    // title bar.
    QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Fixed size: geometry is in pixels and does not follow the contents.
    QCOMPARE(w->size(), QSize(493, 397)); // 7390 × 5960 twips
    QVERIFY(w->isDraggable());
    QCOMPARE(w->closePicture()->toolTip(), QStringLiteral("Закрыть окно"));
    QCOMPARE(w->closePicture()->pos(), QPoint(467, 5));
    QCOMPARE(List1(w)->geometry(), QRect(8, 68, 477, 290));
    QCOMPARE(Command2(w)->geometry(), QRect(408, 364, 77, 25));
    QCOMPARE(Command1(w, 2)->pos(), QPoint(200, 37));
    // The tray menu's entries in order, a separator written as "-".
    const QList<QAction *> menu = TrayMenu()->actions();
    QStringList entries;
    for (QAction *a : menu)
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(entries, (QStringList{QStringLiteral("Главное меню"), QStringLiteral("Новая запись"),
                                   QStringLiteral("-"), QStringLiteral("О программе"),
                                   QStringLiteral("-"), QStringLiteral("Выход")}));
}

void TestMainWindow::taskbarEntries_data()
{
    // Windows are found by object name; hasEntry says whether that window should have a taskbar
    // entry.
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("hasEntry");
    QTest::newRow("main window") << QStringLiteral("frmMain") << true;
    QTest::newRow("editor") << QStringLiteral("frmSet") << true;
    QTest::newRow("sound browser") << QStringLiteral("frmOFile") << false;
    QTest::newRow("About") << QStringLiteral("frmAbout") << false;
    QTest::newRow("message box") << QStringLiteral("frmMsgBox") << false;
}

void TestMainWindow::taskbarEntries()
{
    QFETCH(QString, window);
    QFETCH(bool, hasEntry);
    AppFixture f;
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    // Every window in the rows is opened at once, so each row finds its own among them.
    QTest::mouseClick(Command1(w, 2), Qt::LeftButton); // "Удалить" with no line: message 9
    TrayAction("mnuAbout")->trigger();
    TrayAction("mnuNew")->trigger();
    // Emitting browseRequested opens the sound browser as the editor's browse command would.
    emit app.editorWindow()->browseRequested();
    QWidget *shown = nullptr;
    // Scans all top-level windows for a visible one with the row's name; if there are more, the
    // last one found is kept.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == window && top->isVisible())
            shown = top;
    }
    QVERIFY(shown);
    QCOMPARE(!f.platform.taskListWindows.contains(shown), hasEntry);
}

void TestMainWindow::listClickRewritesThatFile()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    f.addReminder(QStringLiteral("1"), QStringLiteral("weekend"), QString(),
                  QStringLiteral("only_min"), QStringLiteral("30"));
    const QByteArray untouched = f.fileBytes(QStringLiteral("0"));
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    // Clearing line 1's check box writes "-" into file 1, and the table follows.
    QListWidgetItem *item = List1(w)->item(1);
    QVERIFY(item);
    // setCheckState alone writes the file at once; no save command is needed.
    item->setCheckState(Qt::Unchecked);
    const QByteArray written = f.fileBytes(QStringLiteral("1"));
    // "[select]" followed by "-" marks the reminder as switched off in its file.
    QVERIFY(written.contains("[select]\r\n-\r\n"));
    // The rewrite keeps the date and time sections as they were.
    QVERIFY(written.contains("[date]\r\nweekend\r\n[time]\r\nonly_min\r\n30\r\n"));
    // The rewrite also writes a stamp taken from the fixture's clock.
    QVERIFY(written.contains("05.03.2026 14:04:50 ..........................\r\n"));
    QCOMPARE(f.fileBytes(QStringLiteral("0")), untouched);
    // The in-memory table follows the write: row 1 is now disabled.
    QCOMPARE(app.table().Enabled, (QList<bool>{true, false}));
    QCOMPARE(List1(w)->count(), 2);
}

void TestMainWindow::failedWriteShowsOldCheckState()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    const QByteArray before = f.fileBytes(QStringLiteral("0"));
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    // The folder goes away under the program (a file system unmounted, a folder renamed):
    // the write fails, and the check box shows what the file holds.
    const QString away = f.dir.filePath(QStringLiteral("away"));
    // Renaming msg away makes the next write fail, as an unmounted or renamed folder would.
    QVERIFY(QDir().rename(f.msgDir(), away));
    List1(w)->item(0)->setCheckState(Qt::Unchecked);
    // The box jumps back to ticked, which is what the file still holds.
    QCOMPARE(List1(w)->item(0)->checkState(), Qt::Checked);
    QCOMPARE(app.messages().shownMessage(), Message::SaveFailed);
    // Button 0 closes the SaveFailed message box.
    QTest::mouseClick(Command1(app.messages().box(), 0), Qt::LeftButton);
    // The table was not changed by the failed write either.
    QVERIFY(f.app->table().Enabled[0]);
    QVERIFY(QDir().rename(away, f.msgDir()));
    QCOMPARE(f.fileBytes(QStringLiteral("0")), before);
    // With the folder back in place, the same click writes normally.
    List1(w)->item(0)->setCheckState(Qt::Unchecked); // and works again once it is back
    QVERIFY(f.fileBytes(QStringLiteral("0")).contains("[select]\r\n-\r\n"));

    // A file deleted by another program is not brought back by a click on its line.
    QVERIFY(QFile::remove(QDir(f.msgDir()).filePath(QStringLiteral("0"))));
    // Ticking the line of a deleted file fails: the box stays unticked and no new file is made.
    List1(w)->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(List1(w)->item(0)->checkState(), Qt::Unchecked);
    QVERIFY(!QFileInfo::exists(QDir(f.msgDir()).filePath(QStringLiteral("0"))));
}

// Selecting lines, by mouse or by keyboard, writes nothing, not even a stray file that merely
// holds an "[end]" line; only a real change of a check box writes, and only its own file.
void TestMainWindow::onlyACheckBoxChangeWrites()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    f.addReminder(QStringLiteral("1"), QStringLiteral("weekend"), QString(),
                  QStringLiteral("only_min"), QStringLiteral("30"));
    // A file that is not a reminder but holds an "[end]" line; it is still listed, making the
    // third line.
    QVERIFY(WriteRaw(f.msgDir(), QStringLiteral("2"), "a note\r\n[end]\r\nby hand\r\n"));
    // Reads all three files, so every check compares all of them at once.
    const auto files = [&f] {
        return QList<QByteArray>{f.fileBytes(QStringLiteral("0")), f.fileBytes(QStringLiteral("1")),
                                 f.fileBytes(QStringLiteral("2"))};
    };
    const QList<QByteArray> before = files();
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(List1(w)->count(), 3);

    // Clicks on the middle of each line select it; they hit the words, not the box, so nothing is
    // toggled.
    for (int row : {2, 0, 1})
        QTest::mouseClick(List1(w)->viewport(), Qt::LeftButton, {},
                          List1(w)->visualItemRect(List1(w)->item(row)).center());
    List1(w)->setFocus();
    // Moving through the list by keyboard changes the current line only.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Home, Qt::Key_End})
        QTest::keyClick(List1(w), key);
    // Tab and Backtab move the focus off the list and back, which writes nothing.
    QTest::keyClick(w, Qt::Key_Tab);
    QTest::keyClick(w, Qt::Key_Backtab);
    List1(w)->setCurrentRow(0);
    QCOMPARE(files(), before);

    f.clock.advanceSecs(60); // a rewrite shows in the stamp
    List1(w)->item(1)->setCheckState(Qt::Unchecked);
    const QList<QByteArray> toggled = files();
    QCOMPARE(toggled[0], before[0]);
    QVERIFY(toggled[1].contains("[select]\r\n-\r\n"));
    // The stamp one minute later proves file 1 was truly rewritten.
    QVERIFY(toggled[1].contains("05.03.2026 14:05:50"));
    QCOMPARE(toggled[2], before[2]);
    f.clock.advanceSecs(60);
    // Setting the state it already has is no change, so no write.
    List1(w)->item(1)->setCheckState(Qt::Unchecked); // no change
    // A text change also emits QListWidget's itemChanged; it must not be taken for a check-box
    // change, so again no write.
    List1(w)->item(1)->setText(QStringLiteral("другой текст"));
    QCOMPARE(files(), toggled);
    // Nothing failed, so no message box was shown.
    QVERIFY(!app.messages().box());
}

void TestMainWindow::refusedCheckBoxWrite_data()
{
    // Three ways a write can be refused: the file no longer a reminder, the file a symbolic link,
    // or the disk full.
    QTest::addColumn<QString>("fault");
    QTest::newRow("no longer a reminder") << "note";
    QTest::newRow("symbolic link") << "link";
    QTest::newRow("full disk") << "full";
}

// A check-box click that cannot be written puts the box back to what the file holds and says
// so; the file stays as it was.
void TestMainWindow::refusedCheckBoxWrite()
{
    QFETCH(QString, fault);

    // This row only runs where a symbolic link can be made as a plain link.
    if (fault == u"link" && QSysInfo::productType() == QLatin1String("windows"))
        SKIP_ON_THIS_SYSTEM("a link on Windows is a shortcut file (.lnk), which is no reminder");
    AppFixture f;
    // msg is made first so that FullFileSystem can be set up over it before any reminder is
    // written.
    QVERIFY(QDir().mkpath(f.msgDir()));
    std::unique_ptr<FullFileSystem> disk;
    if (fault == u"full") {
        disk = std::make_unique<FullFileSystem>(f.msgDir());
        // The row is skipped when the full file system cannot be put in place.
        SKIP_UNLESS_MOUNTED(*disk);
    }
    const QString file = QDir(f.msgDir()).filePath(QStringLiteral("0"));
    const QString outside = f.dir.filePath(QStringLiteral("outside"));
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    // The reminder is moved outside msg and a link to it put in its place; the listing still finds
    // it as "0".
    if (fault == u"link")
        QVERIFY(QFile::rename(file, outside) && QFile::link(outside, file));
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    QCOMPARE(List1(w)->count(), 1);
    // Written after start, so the line is in the list and table while the file now holds no
    // "[end]".
    if (fault == u"note")
        QVERIFY(WriteRaw(f.msgDir(), QStringLiteral("0"), "a note without an end\r\n"));
    // The disk is filled after start, so the reading at start still succeeds.
    if (fault == u"full")
        QVERIFY(disk->fill());
    // The bytes after the fault is in place, to prove the refused write changes nothing.
    const QByteArray before = f.fileBytes(QStringLiteral("0"));

    // A minute on, so any rewrite would show in the stamp.
    f.clock.advanceSecs(60);
    List1(w)->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(List1(w)->item(0)->checkState(), Qt::Checked);
    QCOMPARE(f.fileBytes(QStringLiteral("0")), before);
    // In the link row the link stays a link; it is not replaced by a regular file.
    QCOMPARE(QFileInfo(file).isSymLink(), fault == u"link");
    QCOMPARE(app.messages().shownMessage(), Message::SaveFailed);
    QVERIFY(app.messages().box() && app.messages().box()->isVisible());
    // The main window is disabled while the SaveFailed box is up and enabled again once it is
    // closed.
    QVERIFY(!w->isEnabled());
    QTest::mouseClick(Command1(app.messages().box(), 0), Qt::LeftButton);
    QVERIFY(w->isEnabled());
}

// The tick goes by the check box as soon as the file holds it, not at the next load.
void TestMainWindow::switchingInTheListTakesEffectAtOnce()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("14:05"),
                  QString(), true, QStringLiteral("tea"));
    Application &app = f.start();
    QListWidgetItem *item = List1(app.mainWindow())->item(0);
    // Switched off ten seconds before its 14:05.
    item->setCheckState(Qt::Unchecked);
    f.clock.advanceSecs(10); // 14:05:00
    // The tick at 14:05:00 goes by the file, which now says off: no ring.
    app.tick();
    QCOMPARE(f.actions.calls, QStringList());

    // Switched on again within the same minute, so the next tick still finds 14:05 due.
    item->setCheckState(Qt::Checked);
    f.clock.advanceMs(500);
    app.tick();
    QCOMPARE(f.actions.calls, QStringList{QStringLiteral("message tea")});

    // Off and on again in the same minute: it has rung for this minute.
    item->setCheckState(Qt::Unchecked);
    // Off and on once more; at the next tick the reminder has already rung for this minute.
    item->setCheckState(Qt::Checked);
    f.clock.advanceMs(500);
    app.tick();
    QCOMPARE(f.actions.calls.size(), 1);
}

void TestMainWindow::spaceTogglesFocusedLine()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    f.addReminder(QStringLiteral("1"), QStringLiteral("always"), QString(), QStringLiteral("9:06"));
    MainWindow *w = f.start().mainWindow();
    w->showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Space goes to the list's current line, so the list needs the focus and a current row.
    List1(w)->setFocus();
    List1(w)->setCurrentRow(1);
    QTest::keyClick(List1(w), Qt::Key_Space);
    QCOMPARE(List1(w)->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(f.fileBytes(QStringLiteral("1")).contains("[select]\r\n-\r\n"));
    QVERIFY(f.fileBytes(QStringLiteral("0")).contains("[select]\r\nok\r\n"));
    // Enter in the list means the window's "Ok": it hides.
    QTest::keyClick(List1(w), Qt::Key_Return);
    QVERIFY(!w->isVisible());
}

void TestMainWindow::focusComesBackToTheButton_data()
{
    // button is the index of the main window's Command1 button; closer is the object name of the
    // window that opens.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("lineChosen");
    QTest::addColumn<QString>("closer"); // the window that opened, closed by its last button
    QTest::newRow("Новая запись: editor") << 0 << false << QStringLiteral("frmSet");
    QTest::newRow("Редактировать: editor") << 1 << true << QStringLiteral("frmSet");
    QTest::newRow("Редактировать: nothing to edit") << 1 << false << QStringLiteral("frmMsgBox");
    QTest::newRow("Удалить: the question") << 2 << true << QStringLiteral("frmMsgBox");
}

// Whatever window a button opened, the keyboard is back on that button once it closes.
void TestMainWindow::focusComesBackToTheButton()
{
    QFETCH(int, button);
    QFETCH(bool, lineChosen);
    QFETCH(QString, closer);
    AppFixture f;
    // One reminder, so row 0 exists when a line is to be chosen.
    f.addReminder(QStringLiteral("1"), QStringLiteral("always"), QString(), QStringLiteral("9:0"));
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    // Focus is only tracked in an active window, so the test waits until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (lineChosen)
        List1(w)->setCurrentRow(0);
    Command1(w, button)->setFocus(Qt::TabFocusReason);
    // Space presses the focused button, as a keyboard user would.
    QTest::keyClick(Command1(w, button), Qt::Key_Space);
    QWidget *opened = nullptr;
    // The window the button opened is found by its object name among the visible top-level
    // windows.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == closer && top->isVisible())
            opened = top;
    }
    QVERIFY(opened);
    QVERIFY(QTest::qWaitForWindowActive(opened));
    QPushButton *last = nullptr;
    // Keeps the last visible Command1_ button among the ones found, the one that closes that
    // window.
    for (QPushButton *b : opened->findChildren<QPushButton *>()) {
        if (b->objectName().startsWith(QLatin1String("Command1_")) && b->isVisible())
            last = b;
    }
    QVERIFY(last);
    QTest::mouseClick(last, Qt::LeftButton); // Отмена, Нет or the only Ok
    QTRY_VERIFY(!opened->isVisible());
    QVERIFY(w->isEnabled());
    // The window still keeps the button as its focus widget before it is active again.
    QCOMPARE(w->focusWidget(), Command1(w, button));
    w->activateWindow(); // as the window manager does when the other window goes
    // Activation is asynchronous, so QTRY_COMPARE waits until the application's focus is on the
    // button.
    QTRY_COMPARE(QApplication::focusWidget(), Command1(w, button));
}

void TestMainWindow::commandsActOnHighlightedLine()
{
    AppFixture f;
    for (const char *name : {"0", "1", "2"})
        f.addReminder(QString::fromLatin1(name), QStringLiteral("always"), QString(),
                      QStringLiteral("9:0") + QString::fromLatin1(name));
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QListWidget *list = List1(w);
    // The line the commands take is the one highlighted, or none.
    const auto highlighted = [&] {
        const int row = w->selectedIndex();
        return row < 0 ? QList<int>() : QList<int>{row};
    };
    const auto shown = [&] {
        QList<int> rows;
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->isSelected())
                rows << row;
        }
        return rows;
    };
    const auto lineCentre = [&](int row) { return list->visualItemRect(list->item(row)).center(); };
    // The box sits at the line's left end: half the line's height in plus 2 px; with a 20 px line
    // that is 12 px from the left.
    const auto boxCentre = [&](int row) {
        const QRect line = list->visualItemRect(list->item(row));
        return QPoint(line.left() + line.height() / 2 + 2, line.center().y());
    };

    list->setFocus(Qt::TabFocusReason); // tabbed into: a current line, none highlighted
    // Tabbing into the list gives it a current line without selecting one, so both lists are
    // empty.
    QCOMPARE(highlighted(), shown());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, lineCentre(1));
    QCOMPARE(highlighted(), QList<int>{1});
    QCOMPARE(shown(), QList<int>{1});
    // A Ctrl-click on the selected line deselects it, leaving no line selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, lineCentre(1));
    QCOMPARE(shown(), QList<int>());
    QCOMPARE(highlighted(), QList<int>());
    // With no line selected, "Редактировать" shows NothingToEdit and opens no editor.
    QTest::mouseClick(Command1(w, 1), Qt::LeftButton); // "Редактировать"
    QCOMPARE(app.messages().shownMessage(), Message::NothingToEdit);
    QTest::mouseClick(Command1(app.messages().box(), 0), Qt::LeftButton);
    QVERIFY(!app.editorWindow());

    // A click on a line's check box ticks it and highlights that line.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, boxCentre(2));
    // Reminders start switched on, so one click on the box unticks it and selects its line.
    QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
    QCOMPARE(shown(), QList<int>{2});
    QCOMPARE(highlighted(), QList<int>{2});
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, boxCentre(0));
    QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(shown(), QList<int>{0});
    QCOMPARE(highlighted(), QList<int>{0});
    QVERIFY(f.fileBytes(QStringLiteral("0")).contains("[select]\r\n-\r\n"));
}

void TestMainWindow::deleteAsksThenDeletesRightFile()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    f.addReminder(QStringLiteral("1"), QStringLiteral("weekend"), QString(), QStringLiteral("run"));
    f.addReminder(QStringLiteral("2"), QStringLiteral("always"), QString(), QStringLiteral("7:00"));
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    List1(w)->setCurrentRow(1);
    QTest::mouseClick(Command1(w, 2), Qt::LeftButton);
    MessageBoxWindow *box = app.messages().box();
    QVERIFY(box);
    QCOMPARE(app.messages().shownMessage(), Message::ConfirmDelete);
    // The question ends with the line's text in quotes, so the user sees which reminder goes.
    QVERIFY(Label1(box)->text().endsWith(QStringLiteral("\"В выходные дни при запуске\"?")));
    // The main window stays disabled while the question is up.
    QVERIFY(!w->isEnabled());
    QTest::mouseClick(Command1(box, 0), Qt::LeftButton); // "Да"
    QVERIFY(QFileInfo::exists(QDir(f.msgDir()).filePath(QStringLiteral("0"))));
    QVERIFY(!QFileInfo::exists(QDir(f.msgDir()).filePath(QStringLiteral("1"))));
    QVERIFY(QFileInfo::exists(QDir(f.msgDir()).filePath(QStringLiteral("2"))));
    QCOMPARE(List1(w)->count(), 2);
    QCOMPARE(List1(w)->item(1)->text(), QStringLiteral("Ежедневно в 7:00"));
    QCOMPARE(app.table().FileName, (QStringList{QStringLiteral("0"), QStringLiteral("2")}));
    QVERIFY(w->isEnabled());
}

void TestMainWindow::deleteQuestionKeepsItsFile_data()
{
    // Same two rows as exitAnsweredWhileEditorOpen.
    EditorEndingRows();
}

// The tray menu opens the editor while the delete question is up. Closing the editor leaves
// the main window disabled, and "Да" deletes the file the question named, whatever line is
// selected by then.
void TestMainWindow::deleteQuestionKeepsItsFile()
{
    QFETCH(bool, save);

    AppFixture f;
    for (const char *name : {"0", "1", "2"})
        f.addReminder(QString::fromLatin1(name), QStringLiteral("always"), QString(),
                      QStringLiteral("9:0") + QString::fromLatin1(name));
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    List1(w)->setCurrentRow(1);
    QTest::mouseClick(Command1(w, 2), Qt::LeftButton);
    // The question names the line selected when it was asked: row 1, "Ежедневно в 9:01".
    QVERIFY(Label1(app.messages().box())->text().contains(QStringLiteral("Ежедневно в 9:01")));

    // The tray menu still opens the editor while the delete question waits.
    TrayAction("mnuNew")->trigger();
    QPointer<EditorWindow> editor = app.editorWindow();
    QVERIFY(editor);
    if (save) // "Ежедневно": a reminder Ok saves without a question
        QTest::mouseClick(lblChDate(editor, 3), Qt::LeftButton);
    // Button 0 is Ok and button 1 is "Отмена"; the row's save flag picks which.
    QTest::mouseClick(Command1(editor, save ? 0 : 1), Qt::LeftButton);
    // The editor is deleted later, so QTRY_VERIFY runs the event loop until the QPointer goes
    // null.
    QTRY_VERIFY(editor.isNull());
    // Closing the editor does not enable the main window, since the question is still open.
    QVERIFY(!w->isEnabled());
    QCOMPARE(app.messages().shownMessage(), Message::ConfirmDelete);

    // The selection moves to row 2 before the answer; "Да" must still delete file "1".
    List1(w)->setCurrentRow(2);
    QTest::mouseClick(Command1(app.messages().box(), 0), Qt::LeftButton); // "Да"
    // What stays in msg: 0 and 2, plus file "3" from the editor in the save row.
    QStringList left{QStringLiteral("0"), QStringLiteral("2")};
    if (save)
        left << QStringLiteral("3");
    QCOMPARE(QDir(f.msgDir()).entryList(QDir::Files), left);
    QCOMPARE(app.table().FileName, left);
    QVERIFY(w->isEnabled());
}

void TestMainWindow::commandsWithoutSelection_data()
{
    // Which button is pressed with no line selected, and which message must follow.
    QTest::addColumn<int>("button");
    QTest::addColumn<Message>("message");
    QTest::newRow("edit") << 1 << Message::NothingToEdit;
    QTest::newRow("delete") << 2 << Message::NothingToDelete;
}

void TestMainWindow::commandsWithoutSelection()
{
    QFETCH(int, button);
    QFETCH(Message, message);
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    // At start no line is selected.
    QCOMPARE(w->selectedIndex(), -1);
    QTest::mouseClick(Command1(w, button), Qt::LeftButton);
    QCOMPARE(app.messages().shownMessage(), message);
    QTest::mouseClick(Command1(app.messages().box(), 0), Qt::LeftButton);
    QVERIFY(w->isEnabled());
    // The file stays; the command only said that nothing was chosen.
    QVERIFY(QFileInfo::exists(QDir(f.msgDir()).filePath(QStringLiteral("0"))));
}

void TestMainWindow::exitRequest()
{
    AppFixture f;
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    // "Выход" asks before quitting and disables the main window meanwhile.
    TrayAction("mnuExit")->trigger();
    QCOMPARE(app.messages().shownMessage(), Message::ConfirmExit);
    // The question box carries the same title as the main window.
    QCOMPARE(app.messages().box()->windowTitle(), QStringLiteral("Klokkavard"));
    QVERIFY(!w->isEnabled());
    // "Нет" quits nothing, enables the window again and leaves the tick running.
    QTest::mouseClick(Command1(app.messages().box(), 1), Qt::LeftButton); // "Нет"
    QCOMPARE(f.quits, 0);
    QVERIFY(w->isEnabled());
    QVERIFY(Timer1(&app)->isActive());

    TrayAction("mnuExit")->trigger();
    // "Да" asks the fixture to quit once; f.quits counts those requests.
    QTest::mouseClick(Command1(app.messages().box(), 0), Qt::LeftButton); // "Да"
    QCOMPARE(f.quits, 1);
}

void TestMainWindow::exitAnsweredWhileEditorOpen_data()
{
    // Same two rows as deleteQuestionKeepsItsFile.
    EditorEndingRows();
}

// "Выход" from the tray while the editor is open: "Нет" leaves the main window disabled, as it
// still waits for the editor; closing the editor gives it back.
void TestMainWindow::exitAnsweredWhileEditorOpen()
{
    QFETCH(bool, save);
    AppFixture f;
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    QTest::mouseClick(Command1(w, 0), Qt::LeftButton); // "Новая запись"
    QPointer<EditorWindow> editor = app.editorWindow();
    QVERIFY(editor);

    TrayAction("mnuExit")->trigger();
    QCOMPARE(app.messages().shownMessage(), Message::ConfirmExit);
    QTest::mouseClick(Command1(app.messages().box(), 1), Qt::LeftButton); // "Нет"
    // "Нет" leaves the main window disabled, as it still waits for the editor; the editor stays
    // usable.
    QVERIFY(!w->isEnabled());
    QVERIFY(editor->isEnabled());
    // The disabled window ignores the click, so the same editor stays open.
    QTest::mouseClick(Command1(w, 0), Qt::LeftButton); // a disabled window takes no click
    QCOMPARE(app.editorWindow(), editor.data());

    if (save) // "Ежедневно": a reminder Ok saves without a question
        QTest::mouseClick(lblChDate(editor, 3), Qt::LeftButton);
    QTest::mouseClick(Command1(editor, save ? 0 : 1), Qt::LeftButton);
    QTRY_VERIFY(editor.isNull());
    // Closing the editor either way enables the main window, and the program does not quit.
    QVERIFY(w->isEnabled());
    QCOMPARE(f.quits, 0);
}

void TestMainWindow::aboutIsOneWindow()
{
    AppFixture f;
    Application &app = f.start();
    TrayAction("mnuAbout")->trigger();
    QPointer<AboutWindow> first = app.aboutWindow();
    QVERIFY(first);
    // A second request brings back the same About window instead of making another.
    TrayAction("mnuAbout")->trigger();
    QCOMPARE(app.aboutWindow(), first.data());
}

void TestMainWindow::newReminderFromMenuWhileHidden()
{
    AppFixture f;
    Application &app = f.start();
    MainWindow *w = app.mainWindow();
    // The main window was never shown; the tray menu alone opens the editor.
    QVERIFY(!w->isVisible());
    TrayAction("mnuNew")->trigger();
    QPointer<EditorWindow> editor = app.editorWindow();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Новая запись"));
    QVERIFY(!w->isEnabled());
    // Opened from "Новая запись", the editor edits no existing file.
    QVERIFY(!app.editorState().EditingExisting);

    // Asked again while open: the same editor, with what was typed in it.
    Text1(editor)->setPlainText(QStringLiteral("typed"));
    // A second request keeps the open editor, with what was typed in it.
    TrayAction("mnuNew")->trigger();
    QCOMPARE(app.editorWindow(), editor.data());
    QCOMPARE(Text1(editor)->toPlainText(), QStringLiteral("typed"));

    // "Отмена" closes the editor, enables the main window and writes no file.
    QTest::mouseClick(Command1(editor, 1), Qt::LeftButton); // "Отмена"
    QTRY_VERIFY(editor.isNull());
    QVERIFY(w->isEnabled());
    QCOMPARE(QDir(f.msgDir()).entryList(QDir::Files).size(), 0);
}

void TestMainWindow::editOpensThatFileAndSaveReloads()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("run"),
                  QString(), true, QStringLiteral("at start"));
    f.addReminder(QStringLiteral("10"), QStringLiteral("weekend"), QString(),
                  QStringLiteral("9:30"));
    f.addReminder(QStringLiteral("2"), QStringLiteral("day&month"), QStringLiteral("08.03"),
                  QStringLiteral("8:00"), QString(), false);
    Application &app = f.start();
    QCOMPARE(f.actions.calls.size(), 1); // the start-up pass
    MainWindow *w = app.mainWindow();
    w->showMainWindow();
    List1(w)->setCurrentRow(2); // the third line is the listing's third file, "2"
    QTest::mouseClick(Command1(w, 1), Qt::LeftButton);
    QPointer<EditorWindow> editor = app.editorWindow();
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Редактирование записи"));
    QVERIFY(app.editorState().EditingExisting);
    // The editor reads day 8 and month 3 from the file's date "08.03", and sets the day&month
    // choice.
    QCOMPARE(app.editorState().EditDay, 8);
    QCOMPARE(app.editorState().EditMonth, 3);
    QVERIFY(app.editorState().DateChoice[1]);
    QVERIFY(!w->isEnabled());

    // Hidden before Ok, to show that the reload after a save shows the window again.
    w->hide();
    QTest::mouseClick(Command1(editor, 0), Qt::LeftButton); // Ok
    QTRY_VERIFY(editor.isNull());
    const QByteArray written = f.fileBytes(QStringLiteral("2"));
    QVERIFY(written.contains("[date]\r\nday&month\r\n08.03\r\n[time]\r\n8:00\r\n"));
    QVERIFY(written.contains("[select]\r\nok\r\n")); // saving switches it on again
    // No new file: the edit wrote over file "2".
    QCOMPARE(QDir(f.msgDir()).entryList(QDir::Files).size(), 3);
    // The main window is loaded again: shown, enabled, the list re-read; the reminder that runs
    // at start rang at the start only.
    QVERIFY(w->isVisible());
    QVERIFY(w->isEnabled());
    QCOMPARE(List1(w)->item(2)->checkState(), Qt::Checked);
    // Still only the start-up call: saving another reminder does not ring the one that runs at
    // start.
    QCOMPARE(f.actions.calls, QStringList{QStringLiteral("message at start")});
}

void TestMainWindow::newReminderSavedShowsNewLine()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("9:05"));
    Application &app = f.start();
    // mouseClick sends the click to the button even though the main window was never shown.
    QTest::mouseClick(Command1(app.mainWindow(), 0), Qt::LeftButton);
    QPointer<EditorWindow> editor = app.editorWindow();
    QVERIFY(editor);
    QTest::mouseClick(Command1(editor, 0), Qt::LeftButton); // Ok with the defaults
    // 01 января has gone by: nothing is written before "Сохранить".
    QCOMPARE(app.messages().shownMessage(), Message::MomentPassed);
    QVERIFY(!QFileInfo::exists(QDir(f.msgDir()).filePath(QStringLiteral("1"))));
    // Button 0, "Сохранить", writes the reminder anyway and closes the editor.
    QTest::mouseClick(Command1(app.messages().box(), 0), Qt::LeftButton);
    QTRY_VERIFY(editor.isNull());
    // The new reminder gets the name "1", next after the "0" already there.
    QVERIFY(QFileInfo::exists(QDir(f.msgDir()).filePath(QStringLiteral("1"))));
    MainWindow *w = app.mainWindow();
    QCOMPARE(List1(w)->count(), 2);
    // Its line follows file 0 and names its date and time.
    QCOMPARE(List1(w)->item(1)->text(), QStringLiteral("01.01.2026 в 0:00"));
    QVERIFY(w->isVisible() && w->isEnabled());
}

// A reminder that runs at start rings once a start, and once more when the user saves it
// changed or switches it on; no other save, switch or tick rings it.
void TestMainWindow::atStartRingsOnSaveOrSwitchOnOnly()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("run"),
                  QString(), true, QStringLiteral("at start"));
    f.addReminder(QStringLiteral("1"), QStringLiteral("always"), QString(), QStringLiteral("9:30"));
    Application &app = f.start();
    const QStringList once{QStringLiteral("message at start")};
    QCOMPARE(f.actions.calls, once);

    QVERIFY(app.writeReminderFromList(1, false)); // the other one off and on
    QVERIFY(app.writeReminderFromList(1, true));
    // Opens row 0, the reminder that runs at start, for editing.
    app.OpenEditorForEdit(0);
    QPointer<EditorWindow> editor = app.editorWindow();
    QVERIFY(editor);
    QTest::mouseClick(Command1(editor, 0), Qt::LeftButton); // Ok, nothing changed
    QTRY_VERIFY(editor.isNull());
    // A tick does not ring it either; it only runs at start.
    app.tick();
    QCOMPARE(f.actions.calls, once);

    app.OpenEditorForEdit(0);
    editor = app.editorWindow();
    QVERIFY(editor);
    // A changed text makes the save a real change, which rings the reminder with its new text.
    Text1(editor)->setPlainText(QStringLiteral("changed"));
    QTest::mouseClick(Command1(editor, 0), Qt::LeftButton);
    QTRY_VERIFY(editor.isNull());
    QCOMPARE(f.actions.calls, once + QStringList{QStringLiteral("message changed")});

    // Calls cleared so the checks below count only what the switching does.
    f.actions.calls.clear();
    // Switching it off rings nothing; switching it on rings it once; a tick after that adds no
    // ring.
    QVERIFY(app.writeReminderFromList(0, false));
    QCOMPARE(f.actions.calls, QStringList());
    QVERIFY(app.writeReminderFromList(0, true));
    QCOMPARE(f.actions.calls, QStringList{QStringLiteral("message changed")});
    app.tick();
    QCOMPARE(f.actions.calls.size(), 1);
}

// The words of a menu, without their "&" marks and shortcuts.
static QStringList MenuWords(QMenu *menu)
{
    // Removes "&" and keeps what comes before a tab, where a QAction puts its shortcut:
    // "&Копировать\tCtrl+C" gives "Копировать".
    QStringList words;
    for (const QAction *action : menu->actions())
        words << action->text().remove(u'&').section(u'\t', 0, 0);
    return words;
}

void TestMainWindow::qtTextsInRussian_data()
{
    // Which editor field's context menu is checked: the sound path line or the message text.
    QTest::addColumn<bool>("plainText");
    QTest::newRow("sound path line") << false;
    QTest::newRow("message text") << true;
}

// The context menu of a text box is Qt's own: it speaks Russian as the rest of the program.
void TestMainWindow::qtTextsInRussian()
{
    QFETCH(bool, plainText);
    AppFixture f;
    Application &app = f.start();
    app.OpenEditorForNew();
    QPointer<EditorWindow> editor = app.editorWindow();
    QVERIFY(editor);
    std::unique_ptr<QMenu> menu;
    if (plainText) {
        auto *box = editor->findChild<QPlainTextEdit *>();
        QVERIFY(box);
        // createStandardContextMenu hands the menu to the caller; unique_ptr deletes it at the
        // end.
        menu.reset(box->createStandardContextMenu());
    } else {
        // The first QLineEdit found in the editor, the sound path line.
        auto *line = editor->findChild<QLineEdit *>();
        QVERIFY(line);
        menu.reset(line->createStandardContextMenu());
    }
    const QStringList words = MenuWords(menu.get());
    // Each of Qt's own entries must be in Russian; on failure all the words are shown, joined by
    // "|".
    for (const QString &word : {QStringLiteral("Отменить действие"), QStringLiteral("Вырезать"),
                                QStringLiteral("Копировать"), QStringLiteral("Вставить")})
        QVERIFY2(words.contains(word), qPrintable(words.join(u'|')));
}

void TestMainWindow::copiedRemindersAreTold_data()
{
    // kept lists names that already existed in msg, failed lists files whose copy failed; either
    // makes the message a partial copy.
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("failed");
    QTest::addColumn<Message>("message");
    QTest::newRow("all copied") << QStringList() << QStringList() << Message::RemindersCopied;
    QTest::newRow("a name taken") << QStringList{QStringLiteral("2")} << QStringList()
                                  << Message::RemindersPartlyCopied;
    QTest::newRow("a copy failed")
        << QStringList() << QStringList{QStringLiteral("3")} << Message::RemindersPartlyCopied;
}

// Reminders copied from a read-only program folder are told once, naming where they are now.
void TestMainWindow::copiedRemindersAreTold()
{
    QFETCH(QStringList, kept);
    QFETCH(QStringList, failed);
    QFETCH(Message, message);
    AppFixture f;
    Application &app = f.start();
    // Copied from a read-only program folder into the fixture's msg: files 0 and 1, with the row's
    // kept and failed names.
    const CopiedReminders copied{QStringLiteral("/opt/klokkavard/msg"),
                                 f.msgDir(),
                                 {QStringLiteral("0"), QStringLiteral("1")},
                                 kept,
                                 failed};
    // Shows the message box at once; it is not waiting for a tick.
    app.tellRemindersCopied(copied);
    QCOMPARE(app.messages().shownMessage(), message);
    QVERIFY(app.messages().box()->isVisible());
    QStringList texts;
    // The texts of all labels in the box, joined, so the folder can be found in whichever label
    // holds it.
    for (const QLabel *label : app.messages().box()->findChildren<QLabel *>())
        texts << label->text();
    // The box marks where a Windows path may wrap with invisible zero-width spaces.
    const QString shown = texts.join(u'|').remove(QChar(0x200b));
    // The folder is shown with the system's own separators.
    QVERIFY2(shown.contains(QDir::toNativeSeparators(f.msgDir())), qPrintable(shown));
}

// QTEST_MAIN makes the application object and runs every slot above, then returns the result as
// the exit code.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
