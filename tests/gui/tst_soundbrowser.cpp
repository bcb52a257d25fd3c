// The sound file browser: patterns, choosing a file, closing, drives that are not ready, and
// playing the highlighted file.

#include "dialogs/messageboxwindow.h"
#include "dialogs/messagecatalogue.h"
#include "editor/soundbrowserwindow.h"
#include "platform/drives.h"
#include "resources/pictures.h"
#include "scheduler/alarmwindows/soundmodule.h"
#include "tests/fakes/fakeplatform.h"
#include "tests/fakes/recordingplayer.h"
#include "tests/fakes/skips.h"
#include "tests/gui/controls.h"
#include "tests/unit/fiforescue.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// Creates parent folders, then an empty file; a failed open records a failure and returns from
// this helper only.
void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

QStringList Sorted(QStringList names)
{
    // Case-insensitive, so "a.wav" sorts before "B.WAV" whatever order the file model uses.
    names.sort(Qt::CaseInsensitive);
    return names;
}

// The row named so under `parent`, once the view's model holds it.
QModelIndex ChildNamed(const QAbstractItemView *view, const QModelIndex &parent,
                       const QString &name)
{
    const QAbstractItemModel *model = view->model();
    // rowCount stays zero until the model has loaded the folder, so callers poll this through
    // QTRY.
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        if (child.data().toString() == name)
            return child;
    }
    // Invalid index when no row carries the name.
    return {};
}

// The row of a file in the browser's file list.
QModelIndex FileRow(SoundBrowserWindow &browser, const QString &name)
{
    // Only the rows under the list's root index are searched, that is, the folder currently shown.
    return ChildNamed(File1(&browser), File1(&browser)->rootIndex(), name);
}

void ClickRow(QAbstractItemView *view, const QModelIndex &index)
{
    // Scrolling first puts the row's rectangle inside the viewport, so the click lands on it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Players of the browser that record into one log, the last one made at hand.
struct RecordingSounds
{
    // Every player made writes to this one shared log, so entries written as a player is discarded
    // stay readable.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    // Points to the newest player; it is not owned here and is only usable while the browser still
    // holds that player.
    RecordingPlayer *last = nullptr;

    SoundSource source()
    {
        // The first function always reports sounds as usable; the maker records each new player in
        // last before handing it over.
        return {[] { return true; },
                [this] {
                    auto player = std::make_unique<RecordingPlayer>(log);
                    last = player.get();
                    return std::unique_ptr<SoundPlayer>(std::move(player));
                }};
    }
};

bool ShowsPicture(const QPushButton *button, Pictures::PlayerPicture picture)
{
    // Renders the icon at 13×13 and compares it with the expected picture at scale 1.0; a null
    // image never counts as a match.
    const QImage shown = button->icon().pixmap(13, 13).toImage();
    return !shown.isNull() && shown == Pictures::PlayerButtonPicture(picture, 1.0).toImage();
}

// A file of the list highlighted (and selected) as a click does.
void Highlight(SoundBrowserWindow &browser, const QString &name)
{
    // Waits until the model lists the file; the label check then shows that the click selected it.
    QTRY_VERIFY(FileRow(browser, name).isValid());
    ClickRow(File1(&browser), FileRow(browser, name));
    QCOMPARE(Label1(&browser)->text(), name);
}

} // namespace

class TestSoundBrowser : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensAtProcessFolder();
    void patterns_data();
    void patterns();
    void clickedFileShownAndOkEmitsNativePath();
    void pathThatCannotBeStoredIsRefused();
    void folderClickedInTreeListsItsFiles();
    void fileTakenByEnterOrDoubleClick_data();
    void fileTakenByEnterOrDoubleClick();
    void closingWithoutPath_data();
    void closingWithoutPath();
    void driveNotReady_data();
    void driveNotReady();
    void playAndStop_data();
    void playAndStop();
    void playingStops_data();
    void playingStops();
    void playingEndsByItself_data();
    void playingEndsByItself();
    void fileThatDoesNotPlay_data();
    void fileThatDoesNotPlay();
    void withoutSoundModule_data();
    void withoutSoundModule();

private:
    // Held by pointer so cleanup can remove the folder at a chosen point, after deferred deletions
    // have run.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The process's current folder before init changed it, put back in cleanup.
    QString m_previousCurrent;
};

void TestSoundBrowser::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QDir dir(m_dir->path());
    // Mixed-case extensions, a look-alike ".wave", no extension, a hidden file and a subfolder, so
    // every pattern row has something to include and something to exclude.
    for (const char *name : {"a.wav", "B.WAV", "c.mp3", "d.mid", "e.midi", "f.wave", "g.txt",
                             "noext", ".hidden.wav", "sub/x.wav", "sub/y.mp3"})
        Touch(dir.filePath(QString::fromLatin1(name)));
    m_previousCurrent = QDir::currentPath();
    // The browser opens at the process's current folder, so that folder is the test folder.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestSoundBrowser::cleanup()
{
    // Restored before the folder is removed, so the process is not left in a deleted folder.
    QDir::setCurrent(m_previousCurrent);
    // A closed browser goes at the next turn of the event loop, and until then its folder
    // watcher holds the folders open: Windows would not let them be removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

void TestSoundBrowser::opensAtProcessFolder()
{
    MessageCatalogue messages;
    FakePlatform platform;
    auto *browser = new SoundBrowserWindow(messages, platform);
    browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(browser));

    QCOMPARE(browser->objectName(), QStringLiteral("frmOFile"));
    QCOMPARE(browser->windowTitle(), QStringLiteral("Обзор музыкальных файлов"));
    QCOMPARE(browser->size(), QSize(447, 279));
    QVERIFY(browser->isDraggable());
    QCOMPARE(browser->closePicture()->pos(), QPoint(422, 5));
    QVERIFY(!browser->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The first window recorded by the fake platform must be the browser itself.
    QCOMPARE(platform.taskListWindows.value(0), QPointer<QWidget>(browser));
    QCOMPARE(Command1(browser, 0)->text(), QStringLiteral("Ok"));
    QCOMPARE(Command1(browser, 1)->text(), QStringLiteral("Отмена"));
    QCOMPARE(Command1(browser, 1)->geometry(), QRect(364, 243, 73, 25));
    QCOMPARE(File1(browser)->geometry(), QRect(228, 73, 209, 158));
    QCOMPARE(Dir1(browser)->palette().color(QPalette::Base), QColor(123, 193, 217));
    QCOMPARE(Combo1(browser)->palette().color(QPalette::Button), QColor(123, 193, 217));
    QVERIFY(!Combo1(browser)->isEditable());
    QVERIFY(Label1(browser)->text().isEmpty());

    // The drive of the current folder, the folder itself, and "*.wav" in it.
    QCOMPARE(Drive1(browser)->currentText(), DriveText(QStorageInfo(m_dir->path()).rootPath()));
    QCOMPARE(browser->folder(), QDir::toNativeSeparators(m_dir->path()));
    QCOMPARE(browser->fileListFolder(), browser->folder());
    QCOMPARE(Combo1(browser)->currentIndex(), 0);
    // Five patterns, with "*.wav" first and shown at opening.
    QCOMPARE(Combo1(browser)->count(), 5);
    // ".hidden.wav" stays out, and "B.WAV" is matched case-insensitively; QTRY waits for the
    // asynchronous listing.
    QTRY_COMPARE(Sorted(browser->listedFiles()), (QStringList{"a.wav", "B.WAV"}));
    browser->close();
}

void TestSoundBrowser::patterns_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("wav") << 0 << "*.wav" << QStringList{"a.wav", "B.WAV"};
    QTest::newRow("mp3") << 1 << "*.mp3" << QStringList{"c.mp3"};
    // Several patterns are separated by semicolons; "f.wave" matches none of the sound patterns.
    QTest::newRow("midi") << 2 << "*.mid;*.midi" << QStringList{"d.mid", "e.midi"};
    QTest::newRow("all sounds") << 3 << "*.wav;*.mp3;*.mid;*.midi"
                                << QStringList{"a.wav", "B.WAV", "c.mp3", "d.mid", "e.midi"};
    // Any file, also one without an extension; hidden files and folders stay out.
    QTest::newRow("any") << 4 << "*.*" << QStringList{"a.wav",  "B.WAV",  "c.mp3", "d.mid",
                                                      "e.midi", "f.wave", "g.txt", "noext"};
}

void TestSoundBrowser::patterns()
{
    QFETCH(int, index);
    QFETCH(QString, pattern);
    QFETCH(QStringList, files);

    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser = new SoundBrowserWindow(messages, platform);
    browser->show();
    // From another pattern, so that each row is a change of pattern.
    Combo1(browser)->setCurrentIndex(index == 4 ? 0 : 4);
    Combo1(browser)->setCurrentIndex(index);
    QCOMPARE(Combo1(browser)->currentText(), pattern);
    QTRY_COMPARE(Sorted(browser->listedFiles()), Sorted(files));
    // A change of pattern must not move the file list to another folder.
    QCOMPARE(browser->fileListFolder(), QDir::toNativeSeparators(m_dir->path()));
    browser->close();
}

void TestSoundBrowser::clickedFileShownAndOkEmitsNativePath()
{
    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser = new SoundBrowserWindow(messages, platform);
    // The spies are attached before show, so no emission can be missed.
    QSignalSpy chosen(browser.data(), &SoundBrowserWindow::fileChosen);
    QSignalSpy finished(browser.data(), &SoundBrowserWindow::finished);
    browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(browser));
    // "All sounds", so that both B.WAV and c.mp3 are listed.
    Combo1(browser)->setCurrentIndex(3);
    QTRY_VERIFY(FileRow(*browser, QStringLiteral("c.mp3")).isValid());

    ClickRow(File1(browser), FileRow(*browser, QStringLiteral("B.WAV")));
    QCOMPARE(Label1(browser)->text(), QStringLiteral("B.WAV"));
    // The second click replaces the first in the label.
    ClickRow(File1(browser), FileRow(*browser, QStringLiteral("c.mp3")));
    QCOMPARE(Label1(browser)->text(), QStringLiteral("c.mp3"));
    QVERIFY(chosen.isEmpty()); // the path is built on Ok only

    QTest::mouseClick(Command1(browser, 0), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    const QString path = chosen.at(0).at(0).toString();
    // Built as the native folder, the native separator, then the file name.
    QCOMPARE(path,
             QDir::toNativeSeparators(m_dir->path()) + QDir::separator() + QStringLiteral("c.mp3"));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(finished.size(), 1);
    // After Ok the browser deletes itself on a later turn of the event loop.
    QTRY_VERIFY(browser.isNull());
}

// Reminder files hold code page 1251: a path with a character outside it could never be
// played once saved, so the browser does not hand it over and says why.
void TestSoundBrowser::pathThatCannotBeStoredIsRefused()
{
    // The first name holds letters outside code page 1251; the second uses only Cyrillic letters
    // and a sign the code page holds, so it must be accepted.
    Touch(QDir(m_dir->path()).filePath(QStringLiteral("café-é.wav")));
    Touch(QDir(m_dir->path()).filePath(QStringLiteral("ёлка №1.wav")));
    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser = new SoundBrowserWindow(messages, platform);
    QSignalSpy chosen(browser.data(), &SoundBrowserWindow::fileChosen);
    browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(browser));
    QTRY_VERIFY(FileRow(*browser, QStringLiteral("café-é.wav")).isValid());

    ClickRow(File1(browser), FileRow(*browser, QStringLiteral("café-é.wav")));
    QTest::mouseClick(Command1(browser, 0), Qt::LeftButton);
    QVERIFY(chosen.isEmpty());
    QVERIFY(browser && browser->isVisible());
    QCOMPARE(messages.shownMessage(), Message::PathNotStorable);
    // The message box is modal over the browser, which stays disabled until the box is answered.
    QVERIFY(messages.isWaitingOn(browser));
    QVERIFY(!browser->isEnabled());
    // Answering the box re-enables the browser, which stays open for another choice.
    QTest::mouseClick(Command1(messages.box(), 0), Qt::LeftButton);
    QVERIFY(browser->isEnabled());

    ClickRow(File1(browser), FileRow(*browser, QStringLiteral("ёлка №1.wav")));
    QTest::mouseClick(Command1(browser, 0), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QVERIFY(chosen.at(0).at(0).toString().endsWith(QStringLiteral("ёлка №1.wav")));
    QTRY_VERIFY(browser.isNull());
}

void TestSoundBrowser::folderClickedInTreeListsItsFiles()
{
    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser = new SoundBrowserWindow(messages, platform);
    QSignalSpy chosen(browser.data(), &SoundBrowserWindow::fileChosen);
    browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(browser));

    // The current folder is the tree's current item, opened to show its folders.
    QTreeView *tree = Dir1(browser);
    // Persistent, so the index stays valid while the model inserts rows under it.
    const QPersistentModelIndex current = tree->currentIndex();
    QVERIFY(current.isValid());
    QVERIFY(tree->isExpanded(current));
    QTRY_VERIFY(ChildNamed(tree, current, QStringLiteral("sub")).isValid());
    // The tree lists only folders, and the test folder has one subfolder.
    QCOMPARE(tree->model()->rowCount(current), 1); // no files among the folders

    ClickRow(tree, ChildNamed(tree, current, QStringLiteral("sub")));
    const QString subFolder = QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("sub")));
    QCOMPARE(browser->folder(), subFolder);
    QCOMPARE(browser->fileListFolder(), subFolder);
    // Only x.wav, because the "*.wav" pattern is kept after the folder change and y.mp3 stays out.
    QTRY_COMPARE(browser->listedFiles(), QStringList{"x.wav"});
    ClickRow(File1(browser), FileRow(*browser, QStringLiteral("x.wav")));
    QCOMPARE(Label1(browser)->text(), QStringLiteral("x.wav"));
    QTest::mouseClick(Command1(browser, 0), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), subFolder + QDir::separator() + "x.wav");
}

void TestSoundBrowser::fileTakenByEnterOrDoubleClick_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("taken"); // empty: the browser stays open
    QTest::newRow("Enter on a clicked file") << "click, Enter"
                                             << "c.mp3";
    QTest::newRow("Enter after the keys") << "keys, Enter"
                                          << "B.WAV";
    QTest::newRow("double-click") << "double-click"
                                  << "B.WAV";
    QTest::newRow("double-click beside the files") << "double-click below"
                                                   << "";
    QTest::newRow("Enter in the folder tree") << "tree, Enter"
                                              << "";
}

void TestSoundBrowser::fileTakenByEnterOrDoubleClick()
{
    QFETCH(QString, how);
    QFETCH(QString, taken);
    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser = new SoundBrowserWindow(messages, platform);
    QSignalSpy chosen(browser.data(), &SoundBrowserWindow::fileChosen);
    browser->show();
    // Key presses need an active window.
    QVERIFY(QTest::qWaitForWindowActive(browser));
    Combo1(browser)->setCurrentIndex(3);
    // Listed and sorted: the keys go by the order shown.
    QTRY_COMPARE(browser->listedFiles(),
                 (QStringList{"a.wav", "B.WAV", "c.mp3", "d.mid", "e.midi"}));
    QListView *files = File1(browser);
    if (how == u"click, Enter") {
        ClickRow(files, FileRow(*browser, QStringLiteral("c.mp3")));
        QTest::keyClick(files, Qt::Key_Return);
    } else if (how == u"keys, Enter") {
        // The keys move the highlight a.wav → B.WAV → c.mp3 → B.WAV, so Enter takes B.WAV.
        files->setFocus(Qt::TabFocusReason); // to the first file, not yet selected
        QTest::keyClick(files, Qt::Key_Down);
        QTest::keyClick(files, Qt::Key_Down);
        QTest::keyClick(files, Qt::Key_Up);
        QTest::keyClick(files, Qt::Key_Enter);
    } else if (how.startsWith(u"double-click")) {
        const QRect row = files->visualRect(FileRow(*browser, QStringLiteral("B.WAV")));
        // For "below", the point is 3 px above the bottom of the viewport, where no file row lies.
        const QPoint at = how == u"double-click"
                              ? row.center()
                              : QPoint(row.center().x(), files->viewport()->height() - 3);
        // A double-click reaches a view as a click and then a double-click.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, at);
    } else {
        // A file is highlighted, but Return pressed in the tree must not take it.
        ClickRow(files, FileRow(*browser, QStringLiteral("c.mp3")));
        Dir1(browser)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Dir1(browser), Qt::Key_Return);
    }
    // Runs pending deferred deletions, so a browser that took a file is already gone at the isNull
    // check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (taken.isEmpty()) {
        QVERIFY(chosen.isEmpty());
        QVERIFY(browser && browser->isVisible());
        // The browser stayed open, so the row deletes it directly and ends.
        delete browser.data();
        return;
    }
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(),
             QDir::toNativeSeparators(m_dir->path()) + QDir::separator() + taken);
    QVERIFY(browser.isNull());
}

void TestSoundBrowser::closingWithoutPath_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("Ok with nothing selected") << 0;
    QTest::newRow("Отмена") << 1;
    QTest::newRow("close picture") << 2;
    QTest::newRow("Ok after the selection went with a new pattern") << 3;
}

void TestSoundBrowser::closingWithoutPath()
{
    QFETCH(int, how);

    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser = new SoundBrowserWindow(messages, platform);
    QSignalSpy chosen(browser.data(), &SoundBrowserWindow::fileChosen);
    QSignalSpy finished(browser.data(), &SoundBrowserWindow::finished);
    browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(browser));
    QTRY_VERIFY(FileRow(*browser, QStringLiteral("a.wav")).isValid());
    // Every row but the first highlights a.wav before closing, so closing never hands over a
    // highlighted file.
    if (how != 0)
        ClickRow(File1(browser), FileRow(*browser, QStringLiteral("a.wav")));

    switch (how) {
    case 0:
        QTest::mouseClick(Command1(browser, 0), Qt::LeftButton);
        break;
    case 1:
        QTest::mouseClick(Command1(browser, 1), Qt::LeftButton);
        break;
    case 2:
        QTest::mouseClick(browser->closePicture(), Qt::LeftButton);
        break;
    case 3:
        Combo1(browser)->setCurrentIndex(3);
        // The change of pattern dropped the selection, but the label still shows the last click;
        // Ok must not take it.
        QCOMPARE(Label1(browser)->text(), QStringLiteral("a.wav")); // the last click stays
        QTest::mouseClick(Command1(browser, 0), Qt::LeftButton);
        break;
    }
    QVERIFY(chosen.isEmpty());
    // finished is checked once more after the deletion, so a second emission during teardown would
    // fail the row.
    QCOMPARE(finished.size(), 1);
    QTRY_VERIFY(browser.isNull());
    QCOMPARE(finished.size(), 1);
}

void TestSoundBrowser::driveNotReady_data()
{
    // Drives are folders of the temporary directory: "A" holds the current folder, "B" is
    // another ready drive, "gone1" and "gone2" are mount points that do not exist (on Windows,
    // drive letters that no drive has).
    QTest::addColumn<QStringList>("drives");
    // chosen: the drive list index picked; driveAfterOk: the index shown after the message is
    // answered (1 in every row); folderAfterOk: the folder shown then; secondMessageDrive: the
    // drive named by a second message, or empty.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("driveAfterOk");
    QTest::addColumn<QString>("folderAfterOk");
    QTest::addColumn<QString>("secondMessageDrive");

    QTest::newRow("second entry is another drive")
        << QStringList{"A", "B", "gone1"} << 2 << 1 << "B" << QString();
    QTest::newRow("second entry is the drive shown")
        << QStringList{"A", "gone1", "B"} << 1 << 1 << "A" << QString();
    // Here the second entry is not ready either, so a second message names it and the folders stay
    // in A.
    QTest::newRow("second entry is not ready either")
        << QStringList{"A", "gone1", "gone2"} << 2 << 1 << "A"
        << "gone1";
}

void TestSoundBrowser::driveNotReady()
{
    QFETCH(QStringList, drives);
    QFETCH(int, chosen);
    QFETCH(int, driveAfterOk);
    QFETCH(QString, folderAfterOk);
    QFETCH(QString, secondMessageDrive);

    const QDir dir(m_dir->path());
    Touch(dir.filePath(QStringLiteral("A/a1.wav")));
    Touch(dir.filePath(QStringLiteral("B/b1.wav")));
    // The current folder is in "A", so "A" is the drive shown at opening.
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("A"))));
#ifdef Q_OS_WIN
    // A path on a drive that is there counts as ready on Windows: the drives not ready are
    // letters that no drive has. The list shows a drive by its letter, the message by its
    // letter in capitals.
    const auto rootOf = [&](const QString &drive) {
        if (drive == QStringLiteral("gone1"))
            return QStringLiteral("K:/");
        if (drive == QStringLiteral("gone2"))
            return QStringLiteral("L:/");
        return dir.filePath(drive);
    };
    // For example, "K:/" is listed as "k:" and named as "K:".
    const auto listedAs = [](const QString &root) { return root.left(2).toLower(); };
    const auto namedAs = [](const QString &root) { return root.left(2).toUpper(); };
#else
    const auto rootOf = [&](const QString &drive) { return dir.filePath(drive); };
    // Elsewhere the list and the message both show the native path.
    const auto listedAs = [](const QString &root) { return QDir::toNativeSeparators(root); };
    const auto namedAs = listedAs;
#endif
    QStringList roots;
    for (const QString &drive : drives)
        roots << rootOf(drive);
    const auto expectedMessage = [&](const QString &drive) {
        return QStringLiteral("Нет доступа к ") + namedAs(rootOf(drive)) +
               QStringLiteral("\n\nУстройство не готово.");
    };

    MessageCatalogue messages;
    FakePlatform platform;
    auto *browser = new SoundBrowserWindow(messages, platform, nullptr,
                                           DriveSource{[roots] { return roots; }, {}});
    browser->show();
    QCOMPARE(Drive1(browser)->currentIndex(), 0);
    QCOMPARE(Drive1(browser)->itemText(chosen), listedAs(roots[chosen]));
    QTRY_COMPARE(browser->listedFiles(), QStringList{"a1.wav"});

    // Picking a drive that is not ready shows a modal message at once.
    Drive1(browser)->setCurrentIndex(chosen);
    QCOMPARE(messages.shownMessage(), Message::DriveNotReady);
    QVERIFY(messages.isWaitingOn(browser));
    QVERIFY(messages.box() && messages.box()->isVisible());
    QCOMPARE(Label1(messages.box())->text(), expectedMessage(drives[chosen]));
    QVERIFY(!browser->isEnabled());
    // The list shows the chosen drive; the tree and the file list stay where they were.
    QCOMPARE(Drive1(browser)->currentIndex(), chosen);
    const QString folderA = QDir::toNativeSeparators(dir.filePath(QStringLiteral("A")));
    QCOMPARE(browser->folder(), folderA);
    QCOMPARE(browser->fileListFolder(), folderA);

    QPointer<MessageBoxWindow> box = messages.box();
    QTest::mouseClick(Command1(box, 0), Qt::LeftButton);
    // The browser moves only after the box is answered, so the test polls.
    QTRY_COMPARE(Drive1(browser)->currentIndex(), driveAfterOk);
    const QString folderAfter = QDir::toNativeSeparators(dir.filePath(folderAfterOk));
    QTRY_COMPARE(browser->folder(), folderAfter);
    QCOMPARE(browser->fileListFolder(), folderAfter);
    // The expected file is the folder name lowercased plus "1.wav", for example "B" → "b1.wav".
    QTRY_COMPARE(browser->listedFiles(),
                 QStringList{folderAfterOk.toLower() + QStringLiteral("1.wav")});
    if (secondMessageDrive.isEmpty()) {
        QTRY_VERIFY(box.isNull());
        QVERIFY(browser->isEnabled());
    } else {
        // A box of its own, not closed by the answer to the first.
        QTRY_VERIFY(messages.box() && messages.box()->isVisible());
        QCOMPARE(Label1(messages.box())->text(), expectedMessage(secondMessageDrive));
        QVERIFY(!browser->isEnabled());
        QTest::mouseClick(Command1(messages.box(), 0), Qt::LeftButton);
        QVERIFY(browser->isEnabled());
    }
    browser->close();
}

void TestSoundBrowser::playAndStop_data()
{
    QTest::addColumn<bool>("byKey"); // Space in the file list, or a click on the button
    QTest::newRow("button") << false;
    QTest::newRow("Space") << true;
}

// The button and Space play the highlighted file and stop it again; the button shows which
// it will do, in its picture and its name.
void TestSoundBrowser::playAndStop()
{
    QFETCH(bool, byKey);
    RecordingSounds sounds;
    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser =
        new SoundBrowserWindow(messages, platform, nullptr, {}, sounds.source());
    browser->show();
    QVERIFY(QTest::qWaitForWindowActive(browser));
    // Holds the button; the checks below read its enabled state, picture and accessible name as
    // playing starts and stops.
    QPushButton *play = cmdPlay(browser);
    QVERIFY(play->isEnabled());
    QCOMPARE(play->geometry(), QRect(228, 243, 25, 25));
    QCOMPARE(play->accessibleName(), QStringLiteral("Прослушать"));
    QVERIFY(ShowsPicture(play, Pictures::PlayerPicture::Play));
    QVERIFY(!browser->player()); // the module is not asked before the first play

    Highlight(*browser, QStringLiteral("B.WAV"));
    const QString file = QDir(m_dir->path()).filePath(QStringLiteral("B.WAV"));
    const auto toggle = [&] {
        if (byKey)
            QTest::keyClick(File1(browser), Qt::Key_Space);
        else
            QTest::mouseClick(play, Qt::LeftButton);
    };
    toggle();
    // The logged path is joined by QDir, with forward slashes, not the native form.
    QCOMPARE(*sounds.log, QStringList{"play " + file});
    QVERIFY(browser->isPlaying());
    QCOMPARE(play->accessibleName(), QStringLiteral("Остановить"));
    QVERIFY(ShowsPicture(play, Pictures::PlayerPicture::Stop));
    QVERIFY(browser->isVisible()); // Space neither takes the file nor closes

    toggle();
    QCOMPARE(*sounds.log, (QStringList{"play " + file, "stop"}));
    QVERIFY(!browser->isPlaying());
    QCOMPARE(play->accessibleName(), QStringLiteral("Прослушать"));
    QVERIFY(ShowsPicture(play, Pictures::PlayerPicture::Play));

    toggle(); // again, on the same player
    QCOMPARE(sounds.log->last(), "play " + file);
    // No "gone" entry, which a discarded player writes (see playingStops), so no player was
    // dropped between plays.
    QCOMPARE(sounds.log->count(QStringLiteral("gone")), 0);
    QVERIFY(messages.shownMessage() == std::nullopt);
    browser->close();
}

void TestSoundBrowser::playingStops_data()
{
    QTest::addColumn<QString>("how");
    // closes: the action ends the browser, so its player must be discarded too.
    QTest::addColumn<bool>("closes");
    QTest::newRow("another file clicked") << "click" << false;
    QTest::newRow("another file by the arrow key") << "arrow" << false;
    QTest::newRow("another pattern") << "pattern" << false;
    QTest::newRow("Ok") << "Ok" << true;
    QTest::newRow("Отмена") << "Отмена" << true;
    QTest::newRow("close picture") << "picClose" << true;
    QTest::newRow("Escape") << "Escape" << true;
}

// Playing is of the highlighted file in an open browser only.
void TestSoundBrowser::playingStops()
{
    QFETCH(QString, how);
    QFETCH(bool, closes);
    RecordingSounds sounds;
    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser =
        new SoundBrowserWindow(messages, platform, nullptr, {}, sounds.source());
    browser->show();
    QVERIFY(QTest::qWaitForWindowActive(browser));
    Highlight(*browser, QStringLiteral("a.wav"));
    QTest::keyClick(File1(browser), Qt::Key_Space);
    QVERIFY(browser->isPlaying());
    QCOMPARE(sounds.log->size(), 1);

    if (how == u"click")
        ClickRow(File1(browser), FileRow(*browser, QStringLiteral("B.WAV")));
    else if (how == u"arrow") { // towards the other file, wherever the collation puts it
        // If the current file is the last row, the other file lies above it; otherwise below.
        const bool last = File1(browser)->currentIndex().row() + 1 ==
                          File1(browser)->model()->rowCount(File1(browser)->rootIndex());
        QTest::keyClick(File1(browser), last ? Qt::Key_Up : Qt::Key_Down);
    } else if (how == u"pattern")
        Combo1(browser)->setCurrentIndex(3);
    else if (how == u"Ok")
        QTest::mouseClick(Command1(browser, 0), Qt::LeftButton);
    else if (how == u"Отмена")
        QTest::mouseClick(Command1(browser, 1), Qt::LeftButton);
    else if (how == u"picClose")
        QTest::mouseClick(browser->closePicture(), Qt::LeftButton);
    else
        QTest::keyClick(File1(browser), Qt::Key_Escape);

    // Entry 1 must be "stop": stopping comes straight after the play, before any "gone".
    QCOMPARE(sounds.log->value(1), QStringLiteral("stop")); // stopped first, whatever follows
    if (closes) {
        QTRY_VERIFY(browser.isNull());
        // Destroying the browser discards its player, which writes "gone" last.
        QCOMPARE(sounds.log->last(), QStringLiteral("gone"));
    } else {
        QVERIFY(!browser->isPlaying());
        // The browser is still alive, so the newest player can still be read.
        QVERIFY(!sounds.last->isPlaying());
        QVERIFY(ShowsPicture(cmdPlay(browser), Pictures::PlayerPicture::Play));
        QCOMPARE(sounds.log->size(), 2); // nothing else played
        browser->close();
    }
}

void TestSoundBrowser::playingEndsByItself_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("message");
    // An empty fault is a normal end; a fault text stands for a stream that did not play and must
    // bring up a message.
    QTest::newRow("end of the file") << QString() << false;
    QTest::newRow("not a sound") << QStringLiteral("Could not determine type of stream") << true;
}

// At the end of the file the button offers to play again; a file that turns out not to play
// says so in the browser.
void TestSoundBrowser::playingEndsByItself()
{
    QFETCH(QString, fault);
    QFETCH(bool, message);
    RecordingSounds sounds;
    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser =
        new SoundBrowserWindow(messages, platform, nullptr, {}, sounds.source());
    browser->show();
    QVERIFY(QTest::qWaitForWindowActive(browser));
    Highlight(*browser, QStringLiteral("a.wav"));
    QTest::mouseClick(cmdPlay(browser), Qt::LeftButton);
    QVERIFY(browser->isPlaying());

    // Ends the playing from the player's side, with the fault text or none.
    sounds.last->end(fault);
    QVERIFY(!browser->isPlaying());
    QVERIFY(ShowsPicture(cmdPlay(browser), Pictures::PlayerPicture::Play));
    QCOMPARE(cmdPlay(browser)->accessibleName(), QStringLiteral("Прослушать"));
    if (message) {
        QCOMPARE(messages.shownMessage(), Message::SoundDoesNotPlay);
        QVERIFY(messages.isWaitingOn(browser));
        QVERIFY(Label1(messages.box())->text().contains(QStringLiteral("\"a.wav\"")));
        QTest::mouseClick(Command1(messages.box(), 0), Qt::LeftButton);
        QVERIFY(browser->isEnabled());
    } else {
        QVERIFY(messages.shownMessage() == std::nullopt);
    }
    // The next press plays again.
    QTest::keyClick(File1(browser), Qt::Key_Space);
    QVERIFY(browser->isPlaying());
    // Two plays of the same file in the log: the first and the one after the end.
    QCOMPARE(sounds.log->count("play " + QDir(m_dir->path()).filePath("a.wav")), 2);
    browser->close();
}

void TestSoundBrowser::fileThatDoesNotPlay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("change"); // after listing: "write" the bytes, "remove", "fifo"
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QStringLiteral("a.wav") << "write" << QByteArray("");
    QTest::newRow("text") << QStringLiteral("a.wav") << "write" << QByteArray("Купить хлеба\r\n");
    QTest::newRow("damaged wave") << QStringLiteral("a.wav") << "write"
                                  << QByteArray("RIFF\xff\xff\x00\x00WAVEfmt \x10\x00", 18);
    // The file is removed after it was listed; the FIFO row also removes it, then puts a link in
    // its place.
    QTest::newRow("removed since listed") << QStringLiteral("B.WAV") << "remove" << QByteArray();
    // A link to a FIFO would block whoever opens it: it is never opened.
    QTest::newRow("a link to a FIFO since listed")
        << QStringLiteral("B.WAV") << "fifo" << QByteArray();
}

// Through the real sound module: a file that does not play says so in the browser, at once or
// as soon as the player finds out, and the button is ready to play again.
void TestSoundBrowser::fileThatDoesNotPlay()
{
    QFETCH(QString, name);
    QFETCH(QString, change);
    QFETCH(QByteArray, bytes);
    // The real sound module, from a path given at build time.
    SoundModule module({QStringLiteral(KLOKKAVARD_SOUND_MODULE)});
    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser =
        new SoundBrowserWindow(messages, platform, nullptr, {},
                               {[&module] { return module.usable(); }, module.playerMaker()});
    browser->show();
    QVERIFY(QTest::qWaitForWindowActive(browser));
    Highlight(*browser, name);
    const QString path = QDir(m_dir->path()).filePath(name);
    const QString fifo = m_dir->filePath(QStringLiteral("fifo"));
    if (change == u"write") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    } else {
        QVERIFY(QFile::remove(path));
    }
    if (change == u"fifo") {
        if (!FifoRescue::make(fifo))
            SKIP_ON_THIS_SYSTEM("no FIFOs on this system");
        QVERIFY(QFile::link(fifo, path));
    }
    FifoRescue rescue({fifo}); // a fault that opens it fails the row instead of hanging it

    QTest::keyClick(File1(browser), Qt::Key_Space);
    // The long timeout allows the real player to find out asynchronously that the file does not
    // play.
    QTRY_COMPARE_WITH_TIMEOUT(messages.shownMessage(), Message::SoundDoesNotPlay, 10000);
    QVERIFY(Label1(messages.box())->text().contains("\"" + name + "\""));
    QVERIFY(!rescue.finish());
    QVERIFY(!browser->isPlaying());
    // There may be no player at all; if one exists, it must not be playing.
    QVERIFY(!browser->player() || !browser->player()->isPlaying());
    QVERIFY(ShowsPicture(cmdPlay(browser), Pictures::PlayerPicture::Play));
    QTest::mouseClick(Command1(messages.box(), 0), Qt::LeftButton);
    QVERIFY(browser->isEnabled());
    QVERIFY(cmdPlay(browser)->isEnabled()); // another file may play
    browser->close();
}

void TestSoundBrowser::withoutSoundModule_data()
{
    QTest::addColumn<QString>("module"); // empty: the program hands no sounds at all
    QTest::addColumn<bool>("presentAtOpening");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no sounds handed")
        << QString() << false << QStringLiteral("в программе нет модуля звука");
    // The first path names no file; the second names a file that exists but is not a loadable
    // module. %DIR% is replaced with the test folder.
    QTest::newRow("module missing") << QStringLiteral("%DIR%/no-module.so") << false
                                    << QStringLiteral("в программе нет модуля звука");
    QTest::newRow("module that does not load")
        << QStringLiteral("%DIR%/a.wav") << true << QStringLiteral("модуль звука не загружается");
}

// Without a sound module the button is disabled and says why; one that fails to load at the
// first play says so at once and disables the button.
void TestSoundBrowser::withoutSoundModule()
{
    QFETCH(QString, module);
    QFETCH(bool, presentAtOpening);
    QFETCH(QString, reason);
    SoundModule sounds({QString(module).replace(QStringLiteral("%DIR%"), m_dir->path())});
    QStringList reports;
    // Collects each reason the module reports; a module that fails to load at the first play must
    // report exactly once.
    sounds.report = [&reports](const QString &why) { reports << why; };
    SoundSource source;
    // An empty module row leaves the source default-constructed, so the browser gets no sounds at
    // all.
    if (!module.isEmpty())
        source = {[&sounds] { return sounds.usable(); }, sounds.playerMaker()};
    MessageCatalogue messages;
    FakePlatform platform;
    QPointer<SoundBrowserWindow> browser =
        new SoundBrowserWindow(messages, platform, nullptr, {}, source);
    browser->show();
    QVERIFY(QTest::qWaitForWindowActive(browser));
    QPushButton *play = cmdPlay(browser);
    // Enabled at opening only when the module file exists; whether it loads is found out at the
    // first play.
    QCOMPARE(play->isEnabled(), presentAtOpening);
    Highlight(*browser, QStringLiteral("B.WAV"));
    QTest::keyClick(File1(browser), Qt::Key_Space);
    if (presentAtOpening) {
        QCOMPARE(messages.shownMessage(), Message::SoundDoesNotPlay);
        QCOMPARE(reports.size(), 1);
        QTest::mouseClick(Command1(messages.box(), 0), Qt::LeftButton);
    }
    // After a failed load the button is disabled, as when there is no module at all.
    QVERIFY(!play->isEnabled());
    // Tooltip: a fixed prefix followed by the row's reason.
    QCOMPARE(play->toolTip(), QStringLiteral("Прослушать нельзя: ") + reason);
    QCOMPARE(play->accessibleName(), QStringLiteral("Прослушать"));
    QVERIFY(!browser->isPlaying());
    // No player is kept after a module is found unusable.
    QVERIFY(!browser->player());

    // Space does nothing more, and the browser goes on choosing files.
    QTest::keyClick(File1(browser), Qt::Key_Space);
    // A second Space brings up no new message.
    QVERIFY(messages.shownMessage() == std::nullopt);
    QCOMPARE(Label1(browser)->text(), QStringLiteral("B.WAV"));
    browser->close();
}

QTEST_MAIN(TestSoundBrowser)
#include "tst_soundbrowser.moc"
