// What a fired reminder does on screen: the message window with its player, the shutdown
// countdown, and minimising all windows, through the program's own windows.

#include "scheduler/alarmwindows/shutdownwindow.h"
#include "scheduler/alarmwindows/signalwindow.h"
#include "scheduler/alarmwindows/windowalarmactions.h"
#include "scheduler/scheduler.h"
#include "scheduler/sound/soundplayer.h"
#include "tests/fakes/fakeplatform.h"
#include "tests/fakes/skips.h"
#include "tests/gui/appfixture.h"
#include "tests/gui/controls.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTcpServer>
#include <QtEndian>
#include <QtMath>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Whether this Windows program runs under Wine.
bool UnderWine()
{
#ifdef Q_OS_WIN
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// One second of a 440 Hz tone as a 16-bit mono wave file.
QByteArray ToneWave()
{
    const int rate = 8000;
    QByteArray samples;
    for (int i = 0; i < rate; ++i) {
        const qint16 v = qint16(8000 * qSin(2 * M_PI * 440 * i / rate));
        samples.append(reinterpret_cast<const char *>(&v), 2);
    }
    auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    return "RIFF" + le32(36 + quint32(samples.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
           le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data" +
           le32(quint32(samples.size())) + samples;
}

QString WriteToneWave(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ToneWave()) < 0)
        return QString();
    return path;
}

// The window and each of its widgets that can hold the focus: wherever the desktop hands an
// alarm window the keyboard, keys typed for another program land in one of these.
QList<QPointer<QWidget>> KeyTargets(QWidget *window)
{
    QList<QPointer<QWidget>> targets{window};
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (child->focusPolicy() != Qt::NoFocus)
            targets.append(child);
    }
    return targets;
}

// The desktop hands the window the keyboard, as the platform reports a focus-in.
void Activate(QWidget *window)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
}

// A press on the window's body, away from its controls.
void ClickBody(QWidget *window)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, window->height() - 5));
}

// The countdown, or a message window with "tea".
ChromeWindow *ShowAlarmWindow(WindowAlarmActions &actions, bool countdown)
{
    if (countdown) {
        actions.showShutdownCountdown();
        return actions.shutdownWindow();
    }
    actions.beginReminder(QStringLiteral("tea"));
    actions.showMessage(QStringLiteral("tea"));
    // Offering a snooze, so its controls are among those the keys must not reach.
    actions.signalWindow()->setReminder(QStringLiteral("tea"));
    return actions.signalWindow();
}

} // namespace

class TestAlarmWindows : public QObject
{
    Q_OBJECT
private slots:
    void messageWindowShowsPlainTextTopmost();
    void eachMessageItsOwnWindow();
    void manyMessagesStayOnScreen();
    void messageAlsoPostedAsNotification();
    void lateMessageSaysWhenItWasDue();
    void soundAloneLeavesWindowHidden();
    void closingStopsTheSound_data();
    void closingStopsTheSound();
    void onlyLocalFilesPlay_data();
    void onlyLocalFilesPlay();
    void localFilesPlay_data();
    void localFilesPlay();
    void filesPlayToTheirEnd_data();
    void filesPlayToTheirEnd();
    void missingSoundModule();
    void countdownRunsOut();
    void countdownCancelledAt381();
    void shutDownNowOnce();
    void secondCountdownOnlyShowsRunningOne();
    void newCountdownAfterCancelStartsAtZero();
    void alarmWindowsIgnoreKeysUntilClicked_data();
    void alarmWindowsIgnoreKeysUntilClicked();
    void newAlarmIgnoresKeysAgain();
    void alarmWindowsAnswerKeysOnceChosen_data();
    void alarmWindowsAnswerKeysOnceChosen();
    void countdownKeysNeverShutDown_data();
    void countdownKeysNeverShutDown();
    void windowsStayOnScreen();
    void allFourActionsFromOneReminder();
    void eachReminderItsOwnSound();
    void snoozeFromTheMessage();
};

void TestAlarmWindows::messageWindowShowsPlainTextTopmost()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    actions.showMessage(QStringLiteral("<b>first</b>\r\nsecond"));
    SignalWindow *w = actions.signalWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Сообщение"));
    QCOMPARE(Label1(w)->textFormat(), Qt::PlainText);
    QVERIFY(Label1(w)->wordWrap());
    QCOMPARE(Label1(w)->text(), QStringLiteral("<b>first</b>\nsecond"));
    QVERIFY(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(!w->isDraggable());
    QCOMPARE(w->size(), QSize(493, 397));
    QCOMPARE(Label1(w)->geometry(), QRect(16, 40, 465, 288));
    QCOMPARE(Command2(w)->pos(), QPoint(408, 364));
    QCOMPARE(w->closePicture()->pos(), QPoint(468, 5));
    QVERIFY(platform.taskListWindows.contains(w));
    QVERIFY(!w->player()); // no player until a sound is played
}

void TestAlarmWindows::eachMessageItsOwnWindow()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    const QStringList texts{QStringLiteral("first"), QStringLiteral("second"),
                            QStringLiteral("third")};
    for (const QString &text : texts) {
        actions.beginReminder(QString());
        actions.showMessage(text);
    }
    const QList<SignalWindow *> windows = actions.signalWindows();
    QCOMPARE(windows.size(), 3);
    QSet<QPoint> places;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(windows[i]->isVisible());
        QVERIFY(windows[i]->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(Label1(windows[i])->text(), texts[i]);
        places << windows[i]->pos();
    }
    // A title strip apart, each title in view.
    QCOMPARE(places.size(), 3);
    QCOMPARE(windows[1]->pos() - windows[0]->pos(), QPoint(28, 28));
    QCOMPARE(windows[2]->pos() - windows[1]->pos(), QPoint(28, 28));
    QCOMPARE(actions.signalWindow(), windows[2]);

    // Closed: the next message takes its place, in a window built afresh.
    const QPoint firstPlace = windows[0]->pos();
    QPointer<SignalWindow> first = windows[0];
    QTest::mouseClick(Command2(first), Qt::LeftButton);
    QTRY_VERIFY(first.isNull());
    actions.beginReminder(QString());
    actions.showMessage(QStringLiteral("fourth"));
    QCOMPARE(actions.signalWindows().size(), 3);
    QCOMPARE(Label1(actions.signalWindow())->text(), QStringLiteral("fourth"));
    QCOMPARE(actions.signalWindow()->pos(), firstPlace);
}

void TestAlarmWindows::manyMessagesStayOnScreen()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    const int many = WindowAlarmActions::MostMessageWindows + 3;
    for (int i = 0; i < many; ++i)
        actions.showMessage(QString::number(i));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<SignalWindow *> windows = actions.signalWindows();
    // The oldest go, and take their notifications with them.
    QCOMPARE(windows.size(), WindowAlarmActions::MostMessageWindows);
    QCOMPARE(Label1(windows.first())->text(), QString::number(3));
    QCOMPARE(Label1(windows.last())->text(), QString::number(many - 1));
    QCOMPARE(platform.notifications.size(), many);
    for (int i = 0; i < many; ++i)
        QCOMPARE(platform.notifications[i].withdrawn, i < 3);
    const QRect screen = windows.first()->screen()->availableGeometry();
    for (SignalWindow *window : windows)
        QVERIFY2(screen.contains(window->frameGeometry()), qPrintable(Label1(window)->text()));
}

void TestAlarmWindows::messageAlsoPostedAsNotification()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    for (const char *text : {"first", "second", "third"}) {
        actions.beginReminder(QString());
        actions.showMessage(QString::fromLatin1(text));
    }
    QCOMPARE(
        platform.notificationTexts(),
        (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    QList<QPointer<SignalWindow>> windows;
    for (SignalWindow *window : actions.signalWindows())
        windows << window;

    // The second notification's "Ok" closes the second window, and with it its sound.
    platform.notifications[1].ok();
    QTRY_VERIFY(windows[1].isNull());
    QVERIFY(windows[0] && windows[2]);

    // The first window's "Ok" takes the first notification away, and only that one.
    QTest::mouseClick(Command2(windows[0]), Qt::LeftButton);
    QTRY_VERIFY(windows[0].isNull());
    QVERIFY(platform.notifications[0].withdrawn);
    QVERIFY(platform.notifications[1].withdrawn);
    QVERIFY(!platform.notifications[2].withdrawn);
    platform.notifications[0].ok(); // a late answer to a closed window does nothing
    QVERIFY(windows[2]->isVisible());
    QCOMPARE(platform.wrongWithdrawals, 0);
}

void TestAlarmWindows::lateMessageSaysWhenItWasDue()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    actions.showMessage(QStringLiteral("on time"));
    SignalWindow *onTime = actions.signalWindow();
    QVERIFY(!lblLate(onTime)->isVisible());

    actions.showLateMessage(QStringLiteral("first\r\nsecond"), QTime(9, 0));
    SignalWindow *w = actions.signalWindow();
    QVERIFY(w != onTime);
    QCOMPARE(Label1(w)->text(), QStringLiteral("first\nsecond"));
    QVERIFY(lblLate(w)->isVisible());
    QCOMPARE(lblLate(w)->text(), QStringLiteral("Должно было сработать в 9:00"));
    QCOMPARE(lblLate(w)->textFormat(), Qt::PlainText);
    // Below the message, above the snooze and "Ok".
    QCOMPARE(lblLate(w)->geometry(), QRect(16, 332, 465, 25));
    // The notification says what the window says.
    QCOMPARE(platform.notifications.last().text,
             QStringLiteral("first\r\nsecond\r\nДолжно было сработать в 9:00"));

    actions.showLateMessage(QStringLiteral("later"), QTime(23, 5));
    QCOMPARE(lblLate(actions.signalWindow())->text(),
             QStringLiteral("Должно было сработать в 23:05"));
    QCOMPARE(platform.notifications.last().text,
             QStringLiteral("later\r\nДолжно было сработать в 23:05"));
    QCOMPARE(platform.notifications.first().text, QStringLiteral("on time"));
    QVERIFY(!lblLate(onTime)->isVisible());
}

void TestAlarmWindows::soundAloneLeavesWindowHidden()
{
    QTemporaryDir dir;
    const QString tone = WriteToneWave(dir.filePath(QStringLiteral("tone.wav")));
    FakePlatform platform;
    WindowAlarmActions actions(platform, dir.path(), {QStringLiteral(KLOKKAVARD_SOUND_MODULE)});
    actions.playSound(tone);
    SignalWindow *w = actions.signalWindow();
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    QVERIFY(w->player());
    QCOMPARE(w->player()->file(), tone);
    QVERIFY(w->player()->isPlaying());
}

void TestAlarmWindows::closingStopsTheSound_data()
{
    QTest::addColumn<bool>("byClosePicture");
    QTest::newRow("Ok") << false;
    QTest::newRow("close picture") << true;
}

void TestAlarmWindows::closingStopsTheSound()
{
    QFETCH(bool, byClosePicture);
    QTemporaryDir dir;
    const QString tone = WriteToneWave(dir.filePath(QStringLiteral("tone.wav")));
    FakePlatform platform;
    WindowAlarmActions actions(platform, dir.path(), {QStringLiteral(KLOKKAVARD_SOUND_MODULE)});
    actions.showMessage(QStringLiteral("tea"));
    actions.playSound(tone);
    QPointer<SignalWindow> w = actions.signalWindow();
    SoundPlayer *player = w->player();
    QCOMPARE(player->file(), tone);
    QVERIFY(player->isPlaying());
    if (byClosePicture)
        w->closePicture()->click();
    else
        QTest::mouseClick(Command2(w), Qt::LeftButton);
    QVERIFY(!w.isNull());
    QVERIFY(!player->isPlaying()); // stopped before the window goes
    QTRY_VERIFY(w.isNull());
}

void TestAlarmWindows::onlyLocalFilesPlay_data()
{
    // %DIR% is the program directory, %PORT% a local port that listens for connections.
    QTest::addColumn<QString>("spec");
    QTest::newRow("http") << QStringLiteral("http://127.0.0.1:%PORT%/tone.wav");
    QTest::newRow("rtsp") << QStringLiteral("rtsp://127.0.0.1:%PORT%/tone");
    QTest::newRow("udp") << QStringLiteral("udp://127.0.0.1:%PORT%");
    QTest::newRow("file URL") << QStringLiteral("file://%DIR%/tone.wav");
    QTest::newRow("fd URL") << QStringLiteral("fd://0");
    QTest::newRow("network share") << QStringLiteral("//127.0.0.1/share/tone.wav");
    QTest::newRow("empty") << QString();
    QTest::newRow("beep") << QStringLiteral("beep");
    QTest::newRow("missing") << QStringLiteral("%DIR%/missing.wav");
    QTest::newRow("folder") << QStringLiteral("%DIR%");
#ifdef Q_OS_UNIX
    QTest::newRow("fifo") << QStringLiteral("%DIR%/fifo");
    QTest::newRow("link to fifo") << QStringLiteral("%DIR%/fifo-link.wav");
    QTest::newRow("standard input") << QStringLiteral("/dev/stdin");
    QTest::newRow("own descriptor") << QStringLiteral("/proc/self/fd/0");
    QTest::newRow("device") << QStringLiteral("/dev/zero");
#endif
}

void TestAlarmWindows::onlyLocalFilesPlay()
{
    QFETCH(QString, spec);
    QTemporaryDir dir;
    const QString tone = WriteToneWave(dir.filePath(QStringLiteral("tone.wav")));
#ifdef Q_OS_UNIX
    QVERIFY(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600) == 0);
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("fifo")),
                        dir.filePath(QStringLiteral("fifo-link.wav"))));
#endif
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    spec.replace(QStringLiteral("%DIR%"), dir.path())
        .replace(QStringLiteral("%PORT%"), QString::number(listener.serverPort()));

    FakePlatform platform;
    WindowAlarmActions actions(platform, dir.path(), {QStringLiteral(KLOKKAVARD_SOUND_MODULE)});
    actions.showMessage(QStringLiteral("tea"));
    actions.playSound(tone); // the real player, playing
    SoundPlayer *player = actions.signalWindow()->player();
    QVERIFY(player && player->isPlaying());

    QElapsedTimer took;
    took.start();
    actions.playSound(spec);
    QVERIFY2(took.elapsed() < 1000, "the user-interface thread waited on the sound path");
    QVERIFY(!player->isPlaying());  // the new sound replaced the old one with silence
    QCOMPARE(player->file(), tone); // and never reached the player
    QVERIFY(actions.signalWindow()->isVisible());
    QTest::qWait(200);
    QVERIFY(!listener.hasPendingConnections());
}

void TestAlarmWindows::localFilesPlay_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("played");
    QTest::newRow("absolute") << QStringLiteral("%DIR%/sounds/сигнал.wav")
                              << QStringLiteral("%DIR%/sounds/сигнал.wav");
    QTest::newRow("relative to the program directory")
        << QStringLiteral("sounds/сигнал.wav") << QStringLiteral("%DIR%/sounds/сигнал.wav");
#ifdef Q_OS_UNIX // a link on Windows is a shortcut file (.lnk)
    QTest::newRow("link to a sound")
        << QStringLiteral("%DIR%/link.wav") << QStringLiteral("%DIR%/link.wav");
#endif
}

void TestAlarmWindows::localFilesPlay()
{
    QFETCH(QString, spec);
    QFETCH(QString, played);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sounds")));
    const QString tone = WriteToneWave(dir.filePath(QStringLiteral("sounds/сигнал.wav")));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(tone, dir.filePath(QStringLiteral("link.wav"))));
#endif
    spec.replace(QStringLiteral("%DIR%"), dir.path());
    played.replace(QStringLiteral("%DIR%"), dir.path());

    FakePlatform platform;
    WindowAlarmActions actions(platform, dir.path(), {QStringLiteral(KLOKKAVARD_SOUND_MODULE)});
    // Started from another folder, as from a desktop entry.
    const QString before = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    actions.playSound(spec);
    QDir::setCurrent(before);
    SoundPlayer *player = actions.signalWindow()->player();
    QVERIFY(player);
    QCOMPARE(player->file(), played);
    QVERIFY(player->isPlaying());
}

void TestAlarmWindows::filesPlayToTheirEnd_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("tone.wav");
    QTest::newRow("Cyrillic") << QStringLiteral("сигнал.wav");
    // What a URL would read as a fragment, an escape, a query or a separator.
    QTest::newRow("URL characters") << QStringLiteral("a #1 %41 & b;'c.wav");
}

// The real player plays the file to its end: a name it took wrongly would end in a fault.
void TestAlarmWindows::filesPlayToTheirEnd()
{
    QFETCH(QString, name);
    if (UnderWine())
        SKIP_ON_THIS_SYSTEM("Wine 8's Media Foundation makes file:///C:/x of Qt's URL into the "
                            "path /C:/x and opens nothing; Windows opens it");
    QTemporaryDir dir;
    const QString tone = WriteToneWave(dir.filePath(name));
    QVERIFY(!tone.isEmpty());
    SoundModule module({QStringLiteral(KLOKKAVARD_SOUND_MODULE)});
    std::unique_ptr<SoundPlayer> player = module.createPlayer();
    QVERIFY(player);
    std::optional<QString> ended;
    player->setEndHandler([&ended](const QString &fault) { ended = fault; });
    player->play(tone);
    QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 15000);
    QVERIFY2(ended->isEmpty(), qPrintable(*ended));
    QVERIFY(!player->isPlaying());
}

void TestAlarmWindows::missingSoundModule()
{
    QTemporaryDir dir;
    const QString tone = WriteToneWave(dir.filePath(QStringLiteral("tone.wav")));
    FakePlatform platform;
    WindowAlarmActions actions(platform, dir.path(),
                               {dir.filePath(QStringLiteral("no-such-module"))});
    QStringList reports;
    actions.soundModule().report = [&reports](const QString &why) { reports << why; };
    for (int i = 0; i < 2; ++i) {
        actions.showMessage(QStringLiteral("tea"));
        actions.playSound(tone);
        QVERIFY(actions.signalWindow()->isVisible());
        QVERIFY(!actions.signalWindow()->player());
    }
    QCOMPARE(reports.size(), 1); // said once, not at every sound
    QVERIFY(reports[0].startsWith(QStringLiteral("sounds are unavailable")));
}

void TestAlarmWindows::countdownRunsOut()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    actions.showShutdownCountdown();
    ShutdownWindow *off = actions.shutdownWindow();
    QVERIFY(off && off->isVisible());
    QCOMPARE(off->windowTitle(), QStringLiteral("Отключение компьютера"));
    QVERIFY(off->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(off->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QCOMPARE(off->size(), QSize(424, 162));
    QCOMPARE(picBar(off)->geometry(), QRect(20, 88, 385, 13));
    QVERIFY(Timer1(off)->isActive());
    QCOMPARE(Timer1(off)->interval(), 100);
    Timer1(off)->stop(); // the test drives the ticks
    for (int tick = 1; tick <= 381; ++tick)
        off->tick();
    QCOMPARE(picBar(off)->filled(), 380);
    QCOMPARE(platform.count(FakePlatform::Call::StartShutdown), 0);
    Timer1(off)->start();
    off->tick(); // tick 382
    QCOMPARE(picBar(off)->filled(), 381);
    QCOMPARE(platform.count(FakePlatform::Call::StartShutdown), 1);
    QVERIFY(!Timer1(off)->isActive());
    // The countdown has ended: its window goes, and nothing asks again.
    QPointer<ShutdownWindow> gone = off;
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(platform.count(FakePlatform::Call::StartShutdown), 1);
}

void TestAlarmWindows::countdownCancelledAt381()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    actions.showShutdownCountdown();
    QPointer<ShutdownWindow> off = actions.shutdownWindow();
    Timer1(off)->stop();
    for (int tick = 1; tick <= 381; ++tick)
        off->tick();
    QTest::mouseClick(Command1(off, 1), Qt::LeftButton); // "Отмена"
    QTRY_VERIFY(off.isNull());
    QCOMPARE(platform.count(FakePlatform::Call::StartShutdown), 0);
}

// "Выключить" asks for the shutdown once, however often it is clicked, and ends the countdown:
// its timer, left to run out, never asks again.
void TestAlarmWindows::shutDownNowOnce()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    actions.showShutdownCountdown();
    QPointer<ShutdownWindow> off = actions.shutdownWindow();
    Timer1(off)->setInterval(1); // the rest of the countdown in a few seconds
    QPushButton *now = Command1(off, 0);
    QTest::mouseClick(now, Qt::LeftButton);
    QTest::mouseClick(now, Qt::LeftButton); // a second click before the window is gone
    const int afterClicks = platform.count(FakePlatform::Call::StartShutdown);
    QTRY_VERIFY_WITH_TIMEOUT(
        off.isNull() || off->shutdownCounter() >= ShutdownWindow::kShutdownTick, 20000);
    // Requests after the clicks, and once the countdown would have run out.
    QCOMPARE(std::pair(afterClicks, platform.count(FakePlatform::Call::StartShutdown)),
             std::pair(1, 1));
    QVERIFY(off.isNull());
}

void TestAlarmWindows::secondCountdownOnlyShowsRunningOne()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    actions.showShutdownCountdown();
    ShutdownWindow *off = actions.shutdownWindow();
    Timer1(off)->stop();
    for (int tick = 1; tick <= 50; ++tick)
        off->tick();
    off->hide();
    actions.showShutdownCountdown();
    QCOMPARE(actions.shutdownWindow(), off);
    QVERIFY(off->isVisible());
    QCOMPARE(off->shutdownCounter(), 50);
}

void TestAlarmWindows::newCountdownAfterCancelStartsAtZero()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    actions.showShutdownCountdown();
    QPointer<ShutdownWindow> off = actions.shutdownWindow();
    Timer1(off)->stop();
    for (int tick = 1; tick <= 50; ++tick)
        off->tick();
    off->closePicture()->click();
    QTRY_VERIFY(off.isNull());
    actions.showShutdownCountdown();
    QCOMPARE(actions.shutdownWindow()->shutdownCounter(), 0);
    QCOMPARE(picBar(actions.shutdownWindow())->filled(), 0);
}

void TestAlarmWindows::alarmWindowsIgnoreKeysUntilClicked_data()
{
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<int>("key");
    const std::pair<Qt::Key, const char *> keys[] = {{Qt::Key_Return, "Return"},
                                                     {Qt::Key_Enter, "Enter"},
                                                     {Qt::Key_Escape, "Escape"},
                                                     {Qt::Key_Space, "Space"}};
    for (const bool countdown : {false, true}) {
        for (const auto &[key, name] : keys)
            QTest::addRow("%s, %s", countdown ? "countdown" : "message", name)
                << countdown << int(key);
    }
}

// Where the desktop hands an alarm window the keyboard regardless (Wayland), keys typed for
// another program land in it: none of them acts on the window, on whichever of its widgets,
// until the user has clicked it. Then Enter and Escape, or Space on its focused button,
// close it as on any window.
void TestAlarmWindows::alarmWindowsIgnoreKeysUntilClicked()
{
    QFETCH(bool, countdown);
    QFETCH(int, key);
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    QPointer<ChromeWindow> window = ShowAlarmWindow(actions, countdown);
    const QList<QPointer<QWidget>> targets = KeyTargets(window);
    QVERIFY(targets.size() >= 2); // the window and its "Ok" or "Отмена"
    for (const QPointer<QWidget> &target : targets) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
    }
    QTest::qWait(50);
    QVERIFY(window && window->isVisible());
    for (const FakePlatform::Notification &n : platform.notifications)
        QVERIFY(!n.withdrawn);

    ClickBody(window);
    QWidget *target = key == Qt::Key_Space ? targets.last().data() : window.data();
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QTRY_VERIFY(window.isNull());
    QCOMPARE(platform.count(FakePlatform::Call::StartShutdown), 0);
}

// A click counts for the alarm the user saw: a window shown again, or a later reminder's own
// window, ignores keys until it is clicked.
void TestAlarmWindows::newAlarmIgnoresKeysAgain()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    actions.showMessage(QStringLiteral("first"));
    QPointer<SignalWindow> first = actions.signalWindow();
    ClickBody(first);
    first->hide();
    first->show();
    QTest::keyClick(first, Qt::Key_Return);
    QTest::qWait(50);
    QVERIFY(first && first->isVisible());

    ClickBody(first);
    actions.showMessage(QStringLiteral("second")); // while the first is open
    QPointer<SignalWindow> second = actions.signalWindow();
    QVERIFY(second != first);
    QTest::keyClick(second, Qt::Key_Return);
    QTest::qWait(50);
    QVERIFY(second && second->isVisible());

    ClickBody(second);
    QTest::keyClick(second, Qt::Key_Return);
    QTRY_VERIFY(second.isNull());
    QVERIFY(first && first->isVisible());
}

void TestAlarmWindows::alarmWindowsAnswerKeysOnceChosen_data()
{
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<int>("before"); // the window that had the keyboard: 0 none told
    QTest::addColumn<bool>("beforeStays");
    QTest::addColumn<int>("key");
    for (const bool countdown : {false, true}) {
        for (const auto &[key, name] :
             {std::pair{Qt::Key_Return, "Return"}, std::pair{Qt::Key_Escape, "Escape"}}) {
            const char *what = countdown ? "countdown" : "message";
            QTest::addRow("%s, %s, switched to from a window on screen", what, name)
                << countdown << 4242 << true << int(key);
            QTest::addRow("%s, %s, the window before went away", what, name)
                << countdown << 4242 << false << int(key);
            QTest::addRow("%s, %s, the desktop tells nothing (Wayland)", what, name)
                << countdown << 0 << false << int(key);
        }
    }
}

// An alarm window refuses the focus until it is on screen, and where the desktop tells which
// window had the keyboard (X11), takes it from then on: an activation chooses it while that
// window is still on screen (the user switched, Alt+Tab), not when it went away (the window
// manager focuses the next window). Where the desktop tells nothing it refuses the focus until
// clicked, and a focus it gets all the same lets no key act. Once chosen, Enter and Escape
// answer it; a key held down since before acts neither by its repeats nor by its release.
void TestAlarmWindows::alarmWindowsAnswerKeysOnceChosen()
{
    QFETCH(bool, countdown);
    QFETCH(int, before);
    QFETCH(bool, beforeStays);
    QFETCH(int, key);
    FakePlatform platform;
    platform.active = quintptr(before);
    if (beforeStays)
        platform.onScreen.insert(quintptr(before));
    WindowAlarmActions actions(platform);
    QPointer<ChromeWindow> window = ShowAlarmWindow(actions, countdown);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QWindow *handle = window->windowHandle();
    QTRY_COMPARE(handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus), before == 0);

    const auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window.data(),
                                &event);
    };
    Activate(nullptr);
    send(QEvent::KeyPress, false); // held down elsewhere
    Activate(window);              // the user switches, or the desktop hands it the keyboard
    QTRY_VERIFY(window->isActiveWindow());
    send(QEvent::KeyPress, true);
    send(QEvent::KeyRelease, false);
    QTest::qWait(50);
    QVERIFY2(window && window->isVisible(), "a key held since before acted");

    QTest::keyClick(window, Qt::Key(key));
    QTest::qWait(50);
    QCOMPARE(window.isNull(), beforeStays);
    if (window) {
        send(QEvent::KeyPress, false); // held down before the click
        ClickBody(window);
        QTRY_VERIFY(!handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        send(QEvent::KeyPress, true);
        send(QEvent::KeyRelease, false);
        QTest::qWait(50);
        QVERIFY2(window, "a key held since before the click acted");
        QTest::keyClick(window, Qt::Key(key));
        QTRY_VERIFY(window.isNull());
    }
    QCOMPARE(platform.count(FakePlatform::Call::StartShutdown), 0);
}

void TestAlarmWindows::countdownKeysNeverShutDown_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("cancels"); // pressed on the window itself
    QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << false;
}

// Even once the user has clicked the countdown, no key means "Выключить", whichever of its
// widgets that can hold the focus holds it; Escape and Enter on the window cancel.
void TestAlarmWindows::countdownKeysNeverShutDown()
{
    QFETCH(int, key);
    QFETCH(bool, cancels);
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    int tried = 0;
    for (int i = 0;; ++i) {
        actions.showShutdownCountdown(); // a fresh one after a cancel
        QPointer<ShutdownWindow> off = actions.shutdownWindow();
        const QList<QPointer<QWidget>> targets = KeyTargets(off);
        if (i == targets.size())
            break;
        ClickBody(off);
        if (i > 0)
            targets[i]->setFocus();
        QTest::keyClick(targets[i], Qt::Key(key));
        if (i == 0)
            QTRY_COMPARE(off.isNull(), cancels);
        ++tried;
    }
    QVERIFY(tried >= 2); // the window and at least "Отмена"
    QCOMPARE(platform.count(FakePlatform::Call::StartShutdown), 0);
}

// Centred on the screen, but never beyond its top or left edge: on a screen too small for a
// window (640 × 480 at twice the scale, the run tst_alarmwindows_small_screen), the window's
// top-left corner with its title stays in view.
void TestAlarmWindows::windowsStayOnScreen()
{
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    actions.showMessage(QStringLiteral("tea"));
    actions.showShutdownCountdown();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget wide; // wider than any screen
    wide.setObjectName(QStringLiteral("wide"));
    wide.resize(screen.width() + 200, 50);
    CenterOnScreen(&wide);
    const auto placed = [](int at, int length, int screenAt, int screenLength) {
        const int expected =
            length <= screenLength ? screenAt + (screenLength - length) / 2 : screenAt;
        return qAbs(at - expected) <= 1;
    };
    for (QWidget *window : {static_cast<QWidget *>(actions.signalWindow()),
                            static_cast<QWidget *>(actions.shutdownWindow()), &wide}) {
        const QRect frame = window->frameGeometry();
        QVERIFY2(placed(frame.x(), frame.width(), screen.x(), screen.width()) &&
                     placed(frame.y(), frame.height(), screen.y(), screen.height()),
                 qPrintable(QStringLiteral("%1 at %2,%3 (%4 × %5) on a screen of %6 × %7")
                                .arg(window->objectName())
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(screen.width())
                                .arg(screen.height())));
    }
}

void TestAlarmWindows::allFourActionsFromOneReminder()
{
    AppFixture f;
    QDir().mkpath(f.msgDir());
    ReminderLines lines;
    lines.dateLine = QStringLiteral("always");
    lines.timeLine = QStringLiteral("run");
    lines.enabled = true;
    lines.message = QStringLiteral("all at once");
    lines.winMsg = true;
    lines.sound = QStringLiteral("/no/such/sound.wav");
    lines.hideWin = true;
    lines.offComp = true;
    QFile file(QDir(f.msgDir()).filePath(QStringLiteral("0")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ComposeReminderFile(lines, QDateTime::currentDateTime()));
    file.close();

    // The program's own windows carry out the actions.
    Application app(f.dir.path(), f.clock, f.platform);
    app.Start();
    QCOMPARE(f.platform.count(FakePlatform::Call::MinimiseAllWindows), 1);
    auto *signal = TopLevel<SignalWindow>(QStringLiteral("frmSignal"));
    QVERIFY(signal && signal->isVisible());
    QCOMPARE(Label1(signal)->text(), QStringLiteral("all at once"));
    QVERIFY(!signal->player()); // a missing file: nothing to play
    auto *off = TopLevel<ShutdownWindow>(QStringLiteral("frmOff"));
    QVERIFY(off && off->isVisible());
    QCOMPARE(f.platform.count(FakePlatform::Call::StartShutdown), 0);
}

// Three reminders of one start-up pass: a message alone, a sound alone, a message with a sound.
// The sound alone plays on a hidden window, never on the message before it; the message after
// it shows that window, which its own sound then takes.
void TestAlarmWindows::eachReminderItsOwnSound()
{
    AppFixture f;
    QDir().mkpath(f.msgDir());
    const QString two = WriteToneWave(f.dir.filePath(QStringLiteral("two.wav")));
    const QString three = WriteToneWave(f.dir.filePath(QStringLiteral("three.wav")));
    const auto write = [&f](const QString &name, const QString &message, const QString &sound) {
        ReminderLines lines;
        lines.dateLine = QStringLiteral("always");
        lines.timeLine = QStringLiteral("run");
        lines.enabled = true;
        lines.message = message;
        lines.winMsg = !message.isEmpty();
        lines.sound = sound;
        QFile file(QDir(f.msgDir()).filePath(name));
        return file.open(QIODevice::WriteOnly) &&
               file.write(ComposeReminderFile(lines, QDateTime::currentDateTime())) > 0;
    };
    QVERIFY(write(QStringLiteral("0"), QStringLiteral("one"), QStringLiteral("off")));
    QVERIFY(write(QStringLiteral("1"), QString(), QStringLiteral("two.wav")));
    QVERIFY(write(QStringLiteral("2"), QStringLiteral("three"), QStringLiteral("three.wav")));

    WindowAlarmActions actions(f.platform, f.dir.path(), {QStringLiteral(KLOKKAVARD_SOUND_MODULE)});
    Application app(f.dir.path(), f.clock, f.platform, &actions);
    app.Start();
    const QList<SignalWindow *> windows = actions.signalWindows();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(Label1(windows[0])->text(), QStringLiteral("one"));
    QVERIFY(!windows[0]->player()); // the sound alone went elsewhere
    QCOMPARE(Label1(windows[1])->text(), QStringLiteral("three"));
    QVERIFY(windows[0]->isVisible() && windows[1]->isVisible());
    QVERIFY(windows[1]->player());
    QCOMPARE(windows[1]->player()->file(), three);
    QCOMPARE(f.platform.notificationTexts(),
             (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
}

// "Отложить" closes the message and rings the reminder again, message and sound only, after
// the minutes chosen beside it; the choice is offered again, also after a restart. The
// countdown has no snooze.
void TestAlarmWindows::snoozeFromTheMessage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const StateStore store(dir.filePath(QStringLiteral(".klokkavard-state")));
    FakePlatform platform;
    WindowAlarmActions actions(platform);
    ReminderTable table;
    ReminderRow row;
    row.fileName = QStringLiteral("7");
    row.dateRule = QStringLiteral("a.");
    row.timeRule = QStringLiteral("r");
    row.soundSpec = QStringLiteral("off");
    row.winMsg = row.enabled = row.offComp = row.hideWin = true;
    row.messageText = QStringLiteral("tea");
    table.appendRow(row);
    FakeClock clock(QDate(2026, 3, 5), QTime(14, 0));
    auto scheduler = std::make_unique<Scheduler>(table, clock, actions, nullptr, &store);
    actions.setScheduler(scheduler.get());
    scheduler->CheckStartupReminders();
    QCOMPARE(platform.count(FakePlatform::Call::MinimiseAllWindows), 1);
    QVERIFY(actions.shutdownWindow());
    QVERIFY(actions.shutdownWindow()->findChildren<QComboBox *>().isEmpty());
    for (const QPushButton *button : actions.shutdownWindow()->findChildren<QPushButton *>())
        QVERIFY(button->text() != QStringLiteral("Отложить"));
    actions.shutdownWindow()->close();
    QTRY_VERIFY(!actions.shutdownWindow());

    QPointer<SignalWindow> w = actions.signalWindow();
    QVERIFY(w && cmdSnooze(w)->isVisible() && cmbSnooze(w)->isVisible());
    QCOMPARE(cmdSnooze(w)->text(), QStringLiteral("Отложить"));
    QCOMPARE(cmbSnooze(w)->accessibleName(), QStringLiteral("Отложить на"));
    QStringList choices;
    for (int i = 0; i < cmbSnooze(w)->count(); ++i)
        choices << cmbSnooze(w)->itemText(i);
    QCOMPARE(choices, (QStringList{"5 мин", "10 мин", "15 мин", "30 мин", "1 час"}));
    QCOMPARE(cmbSnooze(w)->currentText(), QStringLiteral("10 мин"));
    // The keyboard starts on Ok; Tab reaches the snooze and its length.
    QCOMPARE(w->focusWidget(), static_cast<QWidget *>(Command2(w)));
    QVERIFY(cmdSnooze(w)->focusPolicy() & Qt::TabFocus);
    QVERIFY(cmbSnooze(w)->focusPolicy() & Qt::TabFocus);
    QVERIFY(!cmdSnooze(w)->geometry().intersects(Command2(w)->geometry()));
    QVERIFY(!cmbSnooze(w)->geometry().intersects(lblLate(w)->geometry()));

    cmbSnooze(w)->setCurrentIndex(3);
    QTest::mouseClick(cmdSnooze(w), Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    const std::optional<Scheduler::PendingSnooze> next = scheduler->NextSnooze();
    QVERIFY(next);
    QCOMPARE(next->fileName, QStringLiteral("7"));
    QCOMPARE(next->at, clock.now().addSecs(30 * 60));
    QCOMPARE(scheduler->SnoozeMinutes(), 30);

    clock.advanceSecs(30 * 60 - 1);
    scheduler->CheckDueReminders();
    QVERIFY(actions.signalWindows().isEmpty());
    clock.advanceSecs(1);
    scheduler->CheckDueReminders();
    w = actions.signalWindow();
    QVERIFY(w && w->isVisible());
    QCOMPARE(Label1(w)->text(), QStringLiteral("tea"));
    QCOMPARE(cmbSnooze(w)->currentText(), QStringLiteral("30 мин"));
    QCOMPARE(platform.count(FakePlatform::Call::MinimiseAllWindows), 1);
    QVERIFY(!actions.shutdownWindow());
    QVERIFY(!scheduler->NextSnooze());

    // The program starts again: the last choice is offered.
    cmbSnooze(w)->setCurrentIndex(4);
    QTest::mouseClick(cmdSnooze(w), Qt::LeftButton);
    QTRY_VERIFY(w.isNull());
    actions.setScheduler(nullptr);
    scheduler = std::make_unique<Scheduler>(table, clock, actions, nullptr, &store);
    actions.setScheduler(scheduler.get());
    QCOMPARE(scheduler->SnoozeMinutes(), 60);
    QVERIFY(scheduler->NextSnooze());
    QCOMPARE(scheduler->NextSnooze()->at, clock.now().addSecs(60 * 60));
    actions.beginReminder(QStringLiteral("7"));
    actions.showMessage(QStringLiteral("tea"));
    QCOMPARE(cmbSnooze(actions.signalWindow())->currentText(), QStringLiteral("1 час"));
}

QTEST_MAIN(TestAlarmWindows)
#include "tst_alarmwindows.moc"
