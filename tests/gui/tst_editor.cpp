// The reminder editor: opening, the picture check boxes, the spinners, Ok and Отмена.

#include "buildinfo.h"
#include "dialogs/messageboxwindow.h"
#include "dialogs/messagecatalogue.h"
#include "editor/editorwindow.h"
#include "reminders/codepage1251.h"
#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/skips.h"
#include "tests/gui/controls.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <span>

namespace {

// A line of 44 dots that frames the banner and closes the reminder part of a file, as the expected
// files show.
const QString kRule(44, u'.');

// A fresh editor on a temporary program directory, its signals counted.
struct EditorFixture
{
    // Removed with its contents when the fixture goes, so each test starts from an empty program
    // directory.
    QTemporaryDir dir;
    // The clock stands at 05.03.2026 14:04:50: the footer of a saved file carries that moment, the
    // year of a new reminder comes from it, and the questions about moments gone by measure
    // against it.
    FakeClock clock{QDate(2026, 3, 5), QTime(14, 4, 50)};
    // Shared with the editor and kept after it closes; the tests read the values behind the
    // display from it, and some set left-overs in it before opening.
    EditorState state;
    MessageCatalogue messages;
    // A QPointer because the editor deletes itself after Ok or a cancel; isNull tells that it has
    // gone.
    QPointer<EditorWindow> editor;
    // Counts of the saved, closedWithoutSaving and browseRequested signals, raised by the lambdas
    // connected in create().
    int saves = 0;
    int cancels = 0;
    int browses = 0;

    // Deletes an editor still open at the end of a test; for one already gone the pointer is null
    // and delete does nothing.
    ~EditorFixture() { delete editor.data(); }

    EditorWindow *create()
    {
        // The lambdas have no context object, so they stay connected until the editor is
        // destroyed; the fixture outlives every editor it makes.
        editor = new EditorWindow(state, messages, dir.path(), clock);
        QObject::connect(editor, &EditorWindow::saved, [this] { ++saves; });
        QObject::connect(editor, &EditorWindow::closedWithoutSaving, [this] { ++cancels; });
        QObject::connect(editor, &EditorWindow::browseRequested, [this] { ++browses; });
        return editor;
    }
    EditorWindow *openNew()
    {
        // Opened as a new reminder; the fixture's state is reset by the editor, not here.
        create()->OpenEditorForNew();
        return editor;
    }
    EditorWindow *openEdit(const QString &name)
    {
        // Opened on the reminder file of that name in the msg folder, whether or not it exists.
        create()->OpenEditorForEdit(name);
        return editor;
    }

    // The folder where the tests put reminder files, named by number.
    QString msgDir() const { return MsgFolder(dir.path()); }

    // A reminder file of the given lines after the banner, CR LF and code page 1251.
    void writeFile(const QString &name, const QStringList &lines)
    {
        // The folder is made only here or by the editor, so cancelWritesNothing can require that
        // it does not exist.
        QDir().mkpath(msgDir());
        QByteArray bytes;
        for (const QString &line :
             QStringList{kRule, QStringLiteral("Klokka vard v.2.0") + QString(27, u'.'), kRule} +
                 lines)
            bytes += EncodeCp1251(line) + "\r\n";
        QFile file(QDir(msgDir()).filePath(name));
        // On failure QVERIFY returns from this helper only; the failure is recorded and the
        // calling test goes on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray fileBytes(const QString &name) const
    {
        QFile file(QDir(msgDir()).filePath(name));
        // An absent or unreadable file gives empty bytes, the same as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Plain files only; subfolders and the dot entries are left out.
    QStringList files() const { return QDir(msgDir()).entryList(QDir::Files); }

    // Answers Сохранить to each question Ok asks about a reminder that will never ring or
    // never sound, and returns them in the order asked.
    QList<Message> saveAnyway()
    {
        QList<Message> asked;
        // Runs while some message is shown; stops at the first that is none of the three
        // questions, leaving it up, or when no box is left.
        while (const std::optional<Message> shown = messages.shownMessage()) {
            if (*shown != Message::NoSuchDay && *shown != Message::MomentPassed &&
                *shown != Message::SoundFileMissing)
                break;
            asked << *shown;
            // Command1_0 is the first button, Сохранить; its click can bring up the next question
            // at once, which the loop then reads.
            messages.box()->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
        }
        return asked;
    }
    // A sound file in the program directory, named as a reminder names it, relative to that.
    QString soundFile()
    {
        // Four bytes are enough for the file to exist when the editor looks for a missing sound;
        // nothing here needs it to play.
        QFile file(dir.filePath(QStringLiteral("s.wav")));
        if (file.open(QIODevice::WriteOnly))
            file.write("RIFF");
        // Returned as a reminder names it, relative to the program directory.
        return QStringLiteral("s.wav");
    }
};

// Press and release with the given button at the widget's centre, so right and middle clicks reach
// the controls as the left one does.
void Click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(widget, button);
    QTest::mouseRelease(widget, button);
}

// Typed key by key, one character to a key as a keyboard sends it (a character beyond the first
// plane is a surrogate pair); QTest's own typing knows only Latin-1.
void Type(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by its low half is one key of two UTF-16 units; a lone high
        // surrogate at the end is sent alone.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, length);
        // Skips the low half already sent with its pair.
        i += length - 1;
        // Key_unknown with the text: the widget gets a key that types those characters, with no
        // key code for a shortcut to match.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(widget, &release);
    }
}

// The line after `section` in a reminder file's bytes, still in code page 1251.
QByteArray SectionLine(const QByteArray &file, const QByteArray &section)
{
    // The head has CR LF on both sides, so only a whole line reading the section word matches; the
    // first such line is taken.
    const QByteArray head = "\r\n" + section + "\r\n";
    const qsizetype start = file.indexOf(head);
    // A missing section gives a text no saved line equals, so the comparison fails and names the
    // section.
    if (start < 0)
        return "(no " + section + ")";
    const qsizetype from = start + head.size();
    return file.mid(from, file.indexOf("\r\n", from) - from);
}

// The lines after the date and time sections of a file the program wrote.
QStringList Tail(const QString &message, const QString &winMsg, const QString &sound,
                 const QString &hideWin = QStringLiteral("true"),
                 const QString &offComp = QStringLiteral("false"))
{
    // [select] is always "ok" here, the form a saved reminder takes; [end] and the closing rule
    // follow the five values.
    return {QStringLiteral("[select]"),   QStringLiteral("ok"),
            QStringLiteral("[msg]"),      message,
            QStringLiteral("[win_msg]"),  winMsg,
            QStringLiteral("[sound]"),    sound,
            QStringLiteral("[hide_win]"), hideWin,
            QStringLiteral("[off_comp]"), offComp,
            QStringLiteral("[end]"),      kRule};
}

// The five fields ("lblText") and the ten arrows ("picDownUp"), in the order of their names.
QList<EditorField *> Fields(EditorWindow *e)
{
    // lblText_0 to _4 hold day, month, year, minute and hour; the hour has index 4 but stands
    // before the minute.
    QList<EditorField *> fields;
    for (int i = 0; i < 5; ++i)
        fields << lblText(e, i);
    return fields;
}

// Two arrows per field in field order: 0 and 1 the day, 2 and 3 the month, 4 and 5 the year, 6 and
// 7 the minute, 8 and 9 the hour; the up arrows are 0, 3, 5, 6 and 8.
QList<ArrowButton *> Arrows(EditorWindow *e)
{
    QList<ArrowButton *> arrows;
    for (int i = 0; i < 10; ++i)
        arrows << picDownUp(e, i);
    return arrows;
}

// The boxes of a group; a toggle is a group of one.
QList<QAbstractButton *> Boxes(EditorWindow *e, const QString &group)
{
    // Members are found by name and index, as picChDate_3 and the like.
    const auto array = [e](const QString &name, int size) {
        QList<QAbstractButton *> boxes;
        for (int i = 0; i < size; ++i)
            boxes << Control<ChoiceButton>(e, name, i);
        return boxes;
    };
    // Six date choices, four time, two message and two sound; a name matched by none of these
    // falls through to the toggle "off".
    if (group == u"date")
        return array(QStringLiteral("picChDate"), 6);
    if (group == u"time")
        return array(QStringLiteral("picChTime"), 4);
    if (group == u"msg")
        return array(QStringLiteral("picChMsg"), 2);
    if (group == u"sound")
        return array(QStringLiteral("picChSound"), 2);
    if (group == u"hide")
        return {picChHideW(e)};
    return {picChOffC(e)};
}

QLabel *Caption(EditorWindow *e, const QString &group, int member)
{
    if (group == u"date")
        return Control<QLabel>(e, QStringLiteral("lblChDate"), member);
    if (group == u"time")
        return Control<QLabel>(e, QStringLiteral("lblChTime"), member);
    if (group == u"msg")
        return Control<QLabel>(e, QStringLiteral("lblChMsg"), member);
    if (group == u"sound")
        return Control<QLabel>(e, QStringLiteral("lblChSound"), member);
    if (group == u"hide")
        return Control<QLabel>(e, QStringLiteral("lblChHideW"));
    return Control<QLabel>(e, QStringLiteral("lblChOffC"));
}

// Reads the stored flags, not the pictures, so the tests can compare what is kept with what is
// drawn.
QList<bool> Flags(const EditorState &s, const QString &group)
{
    // The span takes each choice array whatever its length.
    const auto list = [](std::span<const bool> flags) {
        return QList<bool>(flags.begin(), flags.end());
    };
    if (group == u"date")
        return list(s.DateChoice);
    if (group == u"time")
        return list(s.TimeChoice);
    if (group == u"msg")
        return list(s.MsgChoice);
    if (group == u"sound")
        return list(s.SoundChoice);
    if (group == u"hide")
        return {s.HideWinChecked};
    return {s.OffCompChecked};
}

// The picture a choice or a toggle shows.
int PictureOf(QAbstractButton *box)
{
    // Toggles are TickBox and group members ChoiceButton; each keeps its own picture index.
    if (auto *tick = qobject_cast<TickBox *>(box))
        return tick->pictureIndex();
    return qobject_cast<ChoiceButton *>(box)->pictureIndex();
}

QList<int> GroupPictures(EditorWindow *e, const QString &group)
{
    QList<int> pictures;
    for (QAbstractButton *box : Boxes(e, group))
        pictures << PictureOf(box);
    return pictures;
}

// What the editor shows, in one line: the fields, the chosen member of each group ("-" for
// none), the toggles, the two boxes with their enabled states, and the values behind.
QString Shown(EditorWindow *e, const EditorState &s)
{
    // Lists every member drawn as chosen, so two chosen at once would show as "0,3" and fail the
    // comparison.
    const auto chosen = [e](const QString &group) {
        QStringList members;
        const QList<int> pictures = GroupPictures(e, group);
        for (int i = 0; i < pictures.size(); ++i) {
            if (pictures[i] == Pictures::CircleChosen)
                members << QString::number(i);
        }
        return members.isEmpty() ? QStringLiteral("-") : members.join(u',');
    };
    const auto on = [](QWidget *w) {
        return w->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
    };
    // CR LF made visible, so a message that ends in a line break differs from one that does not.
    const auto visible = [](QString text) {
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("<CRLF>"));
    };
    // Hour, then minute, joined by a colon as the window shows them; the hour is lblText_4.
    return QStringList{lblText(e, 0)->text(),
                       lblText(e, 1)->text(),
                       lblText(e, 2)->text(),
                       lblText(e, 4)->text() + u':' + lblText(e, 3)->text(),
                       QStringLiteral("date=") + chosen(QStringLiteral("date")),
                       QStringLiteral("time=") + chosen(QStringLiteral("time")),
                       QStringLiteral("msg=") + chosen(QStringLiteral("msg")),
                       QStringLiteral("sound=") + chosen(QStringLiteral("sound")),
                       QStringLiteral("hide=") +
                           QString::number(picChHideW(e)->pictureIndex() == Pictures::BoxTicked),
                       QStringLiteral("off=") +
                           QString::number(picChOffC(e)->pictureIndex() == Pictures::BoxTicked),
                       QStringLiteral("text1=[") + visible(Text1(e)->text()) + u']',
                       on(Text1(e)),
                       QStringLiteral("text2=[") + Text2(e)->text() + u']',
                       on(Text2(e)),
                       QStringLiteral("browse"),
                       on(Command2(e)),
                       QStringLiteral("state=%1.%2.%3 %4:%5")
                           .arg(s.EditDay)
                           .arg(s.EditMonth)
                           .arg(s.EditYear)
                           .arg(s.EditHour)
                           .arg(s.EditMinute)}
        .join(u' ');
}

// Every picture check box agrees with its flag.
bool PicturesMatchState(EditorWindow *e, const EditorState &s)
{
    // Every group, toggles included, is checked member by member.
    for (const QString &group :
         {QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("msg"),
          QStringLiteral("sound"), QStringLiteral("hide"), QStringLiteral("off")}) {
        const QList<bool> flags = Flags(s, group);
        const QList<int> pictures = GroupPictures(e, group);
        // Toggles draw a box, empty or ticked; group members draw a circle.
        const bool toggle = group == u"hide" || group == u"off";
        for (int i = 0; i < flags.size(); ++i) {
            // For the new-reminder defaults DateChoice[0] is set, so picChDate_0 must show
            // CircleChosen and the other five CircleEmpty.
            const int shown = flags[i] ? (toggle ? Pictures::BoxTicked : Pictures::CircleChosen)
                                       : (toggle ? Pictures::BoxEmpty : Pictures::CircleEmpty);
            if (pictures[i] != shown)
                return false;
        }
    }
    return true;
}

// The first dark column of a picture, or its width if it has none.
int FirstDarkColumn(const QImage &picture)
{
    // Column by column, so the first hit is the leftmost dark pixel at any height; grey below 128
    // counts as dark.
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (qGray(picture.pixel(x, y)) < 128)
                return x;
        }
    }
    // The width means no dark pixel at all; captionsClearTheirBoxes compares against it to tell an
    // all-light picture.
    return picture.width();
}

} // namespace

// Each slot makes its own EditorFixture, so directory, state, messages and counts never carry from
// one test into the next.
class TestEditor : public QObject
{
    Q_OBJECT
private slots:
    void newReminderDefaults();
    void newAgainWhileOpenKeepsEverything();
    void pressAndRelease_data();
    void pressAndRelease();
    void groupsSwitchTheirBoxes();
    void arrowsWrapAround_data();
    void arrowsWrapAround();
    void autoRepeatStepsWhileHeld();
    void autoRepeatOnTheClock();
    void openingFiles_data();
    void openingFiles();
    void okOnNewReminderWritesFile();
    void okOnEditedReminderRewritesItsFile();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void okAsksBeforeSavingWhatNeverRings_data();
    void okAsksBeforeSavingWhatNeverRings();
    void fixWritesNothingAndGoesToTheFault_data();
    void fixWritesNothingAndGoesToTheFault();
    void questionsAnswerTheKeys();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void textBoxesCutAtTheirLimit();
    void longValuesFromAFileStayWhole_data();
    void longValuesFromAFileStayWhole();
    void longMessagesOpenQuicklyAndStayWhole_data();
    void longMessagesOpenQuicklyAndStayWhole();
    void joiningTwoWordsIntoALongRunWrapsAnywhere();
    void textBoxesTakeOnlyCodePage1251_data();
    void textBoxesTakeOnlyCodePage1251();
    void keysThatTypeNothingStillWork();
    void designMessageGivesWayToTyping_data();
    void designMessageGivesWayToTyping();
    void tabGoesThroughInReadingOrder();
    void keysStepFocusedField_data();
    void keysStepFocusedField();
    void keysMoveChoice_data();
    void keysMoveChoice();
    void browseHandsOverAndTakesPath();
    void clickGivesTheFocus_data();
    void clickGivesTheFocus();
    void typedDigitsSetAField_data();
    void typedDigitsSetAField();
    void enterIsOkOutsideTheMessage_data();
    void enterIsOkOutsideTheMessage();
    void focusComesBackToBrowse();
    void leavingTheMessageClearsItsSelection();
    void captionsClearTheirBoxes();
    void assistiveToolsReadNamesAndValues();
};

void TestEditor::newReminderDefaults()
{
    EditorFixture f;
    // Left-overs of an earlier opening must not show.
    f.state.EditingExisting = true;
    // Each of these differs from what a new reminder shows, so any one that survives opening
    // changes the compared line.
    f.state.EditDay = 9;
    f.state.EditYear = 1999;
    f.state.DateChoice = {false, false, false, true, false, false};
    f.state.SoundChoice = {true, false};
    f.state.HideWinChecked = false;
    f.state.OffCompChecked = true;
    EditorWindow *e = f.openNew();

    QVERIFY(e->isVisible());
    QCOMPARE(e->objectName(), QStringLiteral("frmSet"));
    QCOMPARE(e->size(), QSize(368, 375));
    QCOMPARE(Label2(e, 0)->text(), QStringLiteral("Новая запись"));
    QCOMPARE(Label2(e, 1)->text(), QStringLiteral("Новая запись"));
    QCOMPARE(e->windowTitle(), QStringLiteral("Новая запись"));
    QVERIFY(e->isDraggable());
    QVERIFY(e->closePicture());
    QCOMPARE(e->closePicture()->pos(), QPoint(342, 5));
    // Opening for a new reminder clears the flag set above.
    QVERIFY(!f.state.EditingExisting);
    // 01 января of the clock's year at 00:00; the sound is off (member 1) and its path shows Нет,
    // disabled with its browse button; the window is to be hidden (hide=1); the message box holds
    // design text ending in CR LF and is enabled.
    QCOMPARE(Shown(e, f.state),
             QStringLiteral("01 января 2026 00:00 date=0 time=0 msg=0 sound=1 hide=1 off=0 "
                            "text1=[Текст сообщения...<CRLF>] on text2=[Нет] off browse off "
                            "state=1.1.2026 0:0"));
    QVERIFY(PicturesMatchState(e, f.state));
    // With nothing held, up arrows draw ArrowUp and down arrows ArrowDown.
    for (int i : {0, 3, 5, 6, 8})
        QCOMPARE(picDownUp(e, i)->pictureIndex(), Pictures::ArrowUp);
    for (int i : {1, 2, 4, 7, 9})
        QCOMPARE(picDownUp(e, i)->pictureIndex(), Pictures::ArrowDown);
    // Circles are 12 px square, the toggle box 13 px and each arrow 11 by 10.
    QCOMPARE(picChDate(e, 0)->size(), QSize(12, 12));
    QCOMPARE(picChHideW(e)->size(), QSize(13, 13));
    QCOMPARE(picDownUp(e, 0)->size(), QSize(11, 10));
    // The hour stands before the minute, though its label has the higher index.
    QVERIFY(lblText(e, 4)->x() < lblText(e, 3)->x());
    // No arrow stays held from opening.
    for (ArrowButton *arrow : Arrows(e))
        QVERIFY(!arrow->isDown());
}

void TestEditor::newAgainWhileOpenKeepsEverything()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();
    // One day up makes 02 января, and Есть is chosen for the sound.
    Click(picDownUp(e, 0));
    Click(lblChSound(e, 0));
    Text1(e)->setText(QStringLiteral("half typed"));
    // Everything the window shows, taken before the second opening.
    const QString before = Shown(e, f.state);

    e->OpenEditorForNew(); // "Новая запись" from the tray menu once more
    QVERIFY(e->isVisible());
    QCOMPARE(Shown(e, f.state), before);
    // Shows the click took effect, so the equality is not between two sets of defaults.
    QVERIFY(before.startsWith(QStringLiteral("02 января")));
}

void TestEditor::pressAndRelease_data()
{
    // pressedPicture is the picture index while the button is down, groupAfter the indices of the
    // whole group after the release; every mouse button acts alike.
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("member");
    QTest::addColumn<bool>("onCaption");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("pressedPicture");
    QTest::addColumn<QList<int>>("groupAfter");

    // From the new-reminder defaults.
    QTest::newRow("chosen date member, box, left")
        << "date" << 0 << false << Qt::LeftButton << 3 << QList<int>{2, 0, 0, 0, 0, 0};
    QTest::newRow("chosen date member, caption, right")
        << "date" << 0 << true << Qt::RightButton << 3 << QList<int>{2, 0, 0, 0, 0, 0};
    QTest::newRow("unchosen date member, box, right")
        << "date" << 4 << false << Qt::RightButton << 1 << QList<int>{0, 0, 0, 0, 2, 0};
    QTest::newRow("unchosen date member, caption, middle")
        << "date" << 5 << true << Qt::MiddleButton << 1 << QList<int>{0, 0, 0, 0, 0, 2};
    QTest::newRow("unchosen time member, caption, left")
        << "time" << 3 << true << Qt::LeftButton << 1 << QList<int>{0, 0, 0, 2};
    QTest::newRow("chosen message member, caption, right")
        << "msg" << 0 << true << Qt::RightButton << 3 << QList<int>{2, 0};
    QTest::newRow("unchosen sound member, box, right")
        << "sound" << 0 << false << Qt::RightButton << 1 << QList<int>{2, 0};
    QTest::newRow("ticked toggle, caption, right")
        << "hide" << 0 << true << Qt::RightButton << 9 << QList<int>{10};
    QTest::newRow("unticked toggle, box, left")
        << "off" << 0 << false << Qt::LeftButton << 11 << QList<int>{8};
}

void TestEditor::pressAndRelease()
{
    QFETCH(QString, group);
    QFETCH(int, member);
    QFETCH(bool, onCaption);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, pressedPicture);
    QFETCH(QList<int>, groupAfter);

    EditorFixture f;
    EditorWindow *e = f.openNew();
    // Press and release both go to one widget, box or caption, with no move between them.
    QWidget *target = onCaption ? static_cast<QWidget *>(Caption(e, group, member))
                                : static_cast<QWidget *>(Boxes(e, group)[member]);
    const QList<bool> flagsBefore = Flags(f.state, group);

    QTest::mousePress(target, button);
    // The pressed picture shows on the box at once, even when its caption took the press.
    QCOMPARE(PictureOf(Boxes(e, group)[member]), pressedPicture);
    QCOMPARE(Flags(f.state, group), flagsBefore); // a press changes nothing yet

    QTest::mouseRelease(target, button);
    // After the release the whole group is redrawn, and every picture agrees with its flag.
    QCOMPARE(GroupPictures(e, group), groupAfter);
    QVERIFY(PicturesMatchState(e, f.state));
}

void TestEditor::groupsSwitchTheirBoxes()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();

    Click(lblChSound(e, 0)); // "Есть"
    QVERIFY(Text2(e)->isEnabled());
    QVERIFY(Command2(e)->isEnabled());
    // Enabling the sound path keeps its text Нет; it is not cleared.
    QCOMPARE(Text2(e)->text(), QStringLiteral("Нет"));
    Click(picChSound(e, 0), Qt::RightButton); // chosen again: nothing changes
    QVERIFY(Text2(e)->isEnabled());
    // A path typed, then the sound switched off: the box and browse button are disabled but the
    // path stays.
    Text2(e)->setText(QStringLiteral("/music/ring.wav"));
    Click(picChSound(e, 1));
    QVERIFY(!Text2(e)->isEnabled());
    QVERIFY(!Command2(e)->isEnabled());
    QCOMPARE(Text2(e)->text(), QStringLiteral("/music/ring.wav"));

    Click(picChMsg(e, 1)); // "Не показывать"
    QVERIFY(!Text1(e)->isEnabled());
    // The message box keeps its text while disabled.
    QCOMPARE(Text1(e)->text(), QStringLiteral("Текст сообщения...\r\n"));
    Click(lblChMsg(e, 0), Qt::RightButton);
    QVERIFY(Text1(e)->isEnabled());

    // No date or time choice takes a spinner away.
    for (QWidget *choice :
         {static_cast<QWidget *>(picChDate(e, 3)), static_cast<QWidget *>(picChDate(e, 5)),
          static_cast<QWidget *>(picChTime(e, 3))}) {
        // Whichever date or time choice is made, every field and arrow stays enabled and visible.
        Click(choice);
        for (EditorField *field : Fields(e))
            QVERIFY(field->isEnabled() && field->isVisible());
        for (ArrowButton *arrow : Arrows(e))
            QVERIFY(arrow->isEnabled() && arrow->isVisible());
    }
    // Up once from 00 gives 01 even with time member 3, При запуске, chosen.
    Click(picDownUp(e, 8));
    QCOMPARE(lblText(e, 4)->text(), QStringLiteral("01"));
}

void TestEditor::arrowsWrapAround_data()
{
    QTest::addColumn<int>("arrow");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("shown"); // "?" : the label is not written

    // Day 1 to 31, month 1 to 12, year 1700 to 3000, minute 0 to 59, hour 0 to 23; a step past
    // either end wraps to the other.
    QTest::newRow("day up wraps") << 0 << "day" << 31 << 1 << "01";
    QTest::newRow("day down wraps") << 1 << "day" << 1 << 31 << "31";
    QTest::newRow("day up") << 0 << "day" << 9 << 10 << "10";
    QTest::newRow("day up to the top") << 0 << "day" << 30 << 31 << "31";
    // Above the top, up goes to the bottom, not to 41.
    QTest::newRow("day 40 up wraps") << 0 << "day" << 40 << 1 << "01";
    // Down from above the top walks back by one instead of jumping to the top.
    QTest::newRow("day 40 down walks back") << 1 << "day" << 40 << 39 << "39";
    // Below the bottom, up gives 1.
    QTest::newRow("day 0 up") << 0 << "day" << 0 << 1 << "01";
    QTest::newRow("month up wraps") << 3 << "month" << 12 << 1 << "января";
    QTest::newRow("month down wraps") << 2 << "month" << 1 << 12 << "декабря";
    QTest::newRow("month 13 up wraps") << 3 << "month" << 13 << 1 << "января";
    // 14 has no month name, so the label keeps the "?" the test wrote into it.
    QTest::newRow("month 15 down keeps label") << 2 << "month" << 15 << 14 << "?";
    QTest::newRow("year up wraps") << 5 << "year" << 3000 << 1700 << "1700";
    QTest::newRow("year down wraps") << 4 << "year" << 1700 << 3000 << "3000";
    QTest::newRow("year up") << 5 << "year" << 2026 << 2027 << "2027";
    QTest::newRow("minute up wraps") << 6 << "minute" << 59 << 0 << "00";
    QTest::newRow("minute down wraps") << 7 << "minute" << 0 << 59 << "59";
    QTest::newRow("minute up") << 6 << "minute" << 5 << 6 << "06";
    QTest::newRow("hour up wraps") << 8 << "hour" << 23 << 0 << "00";
    QTest::newRow("hour down wraps") << 9 << "hour" << 0 << 23 << "23";
    QTest::newRow("hour down") << 9 << "hour" << 10 << 9 << "09";
    QTest::newRow("hour down to the bottom") << 9 << "hour" << 1 << 0 << "00";
    QTest::newRow("year down to the bottom") << 4 << "year" << 1701 << 1700 << "1700";
}

void TestEditor::arrowsWrapAround()
{
    QFETCH(int, arrow);
    QFETCH(QString, field);
    QFETCH(int, start);
    QFETCH(int, expected);
    QFETCH(QString, shown);

    EditorFixture f;
    EditorWindow *e = f.openNew();
    // Each field name maps to its state member and its label index; minute is label 3 and hour
    // label 4.
    const std::map<QString, std::pair<qint16 EditorState::*, int>> fields{
        {QStringLiteral("day"), {&EditorState::EditDay, 0}},
        {QStringLiteral("month"), {&EditorState::EditMonth, 1}},
        {QStringLiteral("year"), {&EditorState::EditYear, 2}},
        {QStringLiteral("minute"), {&EditorState::EditMinute, 3}},
        {QStringLiteral("hour"), {&EditorState::EditHour, 4}}};
    EditorState &s = f.state;
    // Values in mid-range, so a carry into a neighbour would show.
    s.EditDay = 15;
    s.EditMonth = 6;
    s.EditYear = 2026;
    s.EditHour = 12;
    s.EditMinute = 30;
    // A copy taken before the step, to prove the other fields stay untouched.
    const EditorState others = s;
    const auto [member, label] = fields.at(field);
    s.*member = qint16(start);
    // Every label set to "?", so only a label the step writes can change.
    for (EditorField *l : Fields(e))
        l->setText(QStringLiteral("?"));

    // The up arrows are 0, 3, 5, 6 and 8.
    const bool up = QList<int>{0, 3, 5, 6, 8}.contains(arrow);
    // The arrow shows its held picture from the press until the release.
    QTest::mousePress(picDownUp(e, arrow), Qt::LeftButton);
    QCOMPARE(picDownUp(e, arrow)->pictureIndex(),
             up ? Pictures::ArrowUpHeld : Pictures::ArrowDownHeld);
    QTest::mouseRelease(picDownUp(e, arrow), Qt::LeftButton);
    QCOMPARE(picDownUp(e, arrow)->pictureIndex(), up ? Pictures::ArrowUp : Pictures::ArrowDown);

    QCOMPARE(int(s.*member), expected);
    for (const auto &[name, place] : fields) {
        if (name != field)
            QCOMPARE(s.*(place.first), others.*(place.first)); // no carry into the next field
        // Only the stepped field's label is written; where shown is "?", none is.
        QCOMPARE(lblText(e, place.second)->text(),
                 place.second == label ? shown : QStringLiteral("?"));
    }
}

void TestEditor::autoRepeatStepsWhileHeld()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();
    // Every arrow repeats its step every 250 ms while held, with no acceleration.
    for (ArrowButton *arrow : Arrows(e)) {
        QVERIFY(arrow->autoRepeat());
        QCOMPARE(arrow->autoRepeatDelay(), 250);
        QCOMPARE(arrow->autoRepeatInterval(), 250);
    }

    QElapsedTimer held;
    held.start();
    // The month starts at 1; the press steps it to 2 at once, then every 250 ms.
    QTest::mousePress(picDownUp(e, 3), Qt::LeftButton); // month up
    QCOMPARE(f.state.EditMonth, 2);
    // From 2 to 11 takes nine repeats, the first at 250 ms and each 250 ms later: about 2,250 ms,
    // so at least 2,000 ms proves no acceleration.
    QTRY_COMPARE_WITH_TIMEOUT(f.state.EditMonth, 11, 10000);
    QVERIFY2(held.elapsed() >= 2000, qPrintable(QString::number(held.elapsed())));
    QCOMPARE(lblText(e, 1)->text(), QStringLiteral("ноября"));
    QCOMPARE(picDownUp(e, 3)->pictureIndex(), Pictures::ArrowUpHeld);
    // The month's repeats carry into neither the year nor the hour.
    QCOMPARE(f.state.EditYear, 2026);
    QCOMPARE(f.state.EditHour, 0);

    QTest::mouseRelease(picDownUp(e, 3), Qt::LeftButton);
    QCOMPARE(picDownUp(e, 3)->pictureIndex(), Pictures::ArrowUp);
    // Whatever value the release left; 600 ms covers two more intervals, enough for a stray repeat
    // to show.
    const qint16 released = f.state.EditMonth;
    QTest::qWait(600);
    QCOMPARE(f.state.EditMonth, released);
}

void TestEditor::autoRepeatOnTheClock()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();

    // A short click is one step and nothing follows it.
    Click(picDownUp(e, 6));
    QCOMPARE(f.state.EditMinute, 1);
    // 400 ms is past the 250 ms repeat delay, so a repeat after a released click would have shown.
    QTest::qWait(400);
    QCOMPARE(f.state.EditMinute, 1);

    // Held, the value keeps stepping; released, it stops at once.
    QTest::mousePress(picDownUp(e, 0), Qt::LeftButton);
    QCOMPARE(f.state.EditDay, 2);
    // At least two repeats while held; the long timeout only bounds the wait.
    QTRY_VERIFY_WITH_TIMEOUT(f.state.EditDay >= 4, 10000);
    QTest::mouseRelease(picDownUp(e, 0), Qt::LeftButton);
    const qint16 released = f.state.EditDay;
    QVERIFY(!picDownUp(e, 0)->isDown());
    QTest::qWait(600);
    QCOMPARE(f.state.EditDay, released);
    // The label shows the released day padded to two digits: 5 as "05".
    QCOMPARE(lblText(e, 0)->text(), QStringLiteral("%1").arg(released, 2, 10, QChar(u'0')));
}

void TestEditor::openingFiles_data()
{
    // An empty list writes no file at all.
    QTest::addColumn<QStringList>("lines"); // after the banner; empty: no file at all
    QTest::addColumn<QString>("shown");

    const QString d = QStringLiteral("[date]");
    const QString t = QStringLiteral("[time]");
    const QString off = QStringLiteral("off");
    const QString yes = QStringLiteral("true");
    const QString no = QStringLiteral("false");

    // With "off" for the sound, sound member 1 is chosen and the path box is empty, not Нет as for
    // a new reminder.
    QTest::newRow("fixed date, two-digit hour")
        << QStringList{d, "25.12.2027", t, "14:30"} + Tail("Позвонить", yes, off)
        << "25 декабря 2027 14:30 date=0 time=0 msg=0 sound=1 hide=1 off=0 text1=[Позвонить] on "
           "text2=[] off browse off state=25.12.2027 14:30";
    // A one-digit hour "9:05" shows as 09; the year, absent from the file, is the clock's 2026;
    // hide_win "false" leaves the toggle clear.
    QTest::newRow("day and month, one-digit hour")
        << QStringList{d, "day&month", "08.03", t, "9:05"} + Tail("x", yes, off, no)
        << "08 марта 2026 09:05 date=1 time=0 msg=0 sound=1 hide=0 off=0 text1=[x] on text2=[] "
           "off browse off state=8.3.2026 9:5";
    // only_day takes one number for the day and only_hour one for the hour; the other fields keep
    // their defaults.
    QTest::newRow("only day, only hour")
        << QStringList{d, "only_day", "15", t, "only_hour", "7"} + Tail("x", yes, off)
        << "15 января 2026 07:00 date=2 time=1 msg=0 sound=1 hide=1 off=0 text1=[x] on text2=[] "
           "off browse off state=15.1.2026 7:0";
    // always and run are date member 3 and time member 3, and set no numbers.
    QTest::newRow("every day, at start")
        << QStringList{d, "always", t, "run"} + Tail("x", yes, off)
        << "01 января 2026 00:00 date=3 time=3 msg=0 sound=1 hide=1 off=0 text1=[x] on text2=[] "
           "off browse off state=1.1.2026 0:0";
    QTest::newRow("working days, only minute")
        << QStringList{d, "workingdays", t, "only_min", "5"} + Tail("x", yes, off)
        << "01 января 2026 00:05 date=4 time=2 msg=0 sound=1 hide=1 off=0 text1=[x] on text2=[] "
           "off browse off state=1.1.2026 0:5";
    // <br> in the message becomes CR LF in the box; win_msg false chooses message member 1 and
    // disables the box.
    QTest::newRow("weekend, message of two lines not shown")
        << QStringList{d, "weekend", t, "0:00"} + Tail("two<br>words", no, off)
        << "01 января 2026 00:00 date=5 time=0 msg=1 sound=1 hide=1 off=0 "
           "text1=[two<CRLF>words] off text2=[] off browse off state=1.1.2026 0:0";
    // Flag words are matched without regard to case; a path chooses sound member 0 and enables the
    // path box and browse button.
    QTest::newRow("sound file, exact flag words")
        << QStringList{d, "always", t, "run"} + Tail("x", "TRUE", "/home/u/ring.wav", "True", yes)
        << "01 января 2026 00:00 date=3 time=3 msg=1 sound=0 hide=0 off=1 text1=[x] off "
           "text2=[/home/u/ring.wav] on browse on state=1.1.2026 0:0";
    // The line after [msg] is taken as the message even when it reads as a section word.
    QTest::newRow("message that reads as a section word")
        << QStringList{d, "always", t, "run"} + Tail("[end]", yes, "/s.wav")
        << "01 января 2026 00:00 date=3 time=3 msg=0 sound=0 hide=1 off=0 text1=[[end]] on "
           "text2=[/s.wav] on browse on state=1.1.2026 0:0";
    // Numbers are stored as read: hour 30 and month 13 reach the state, month 13 has no name so
    // the label keeps января, and "ab" gives no day, leaving 1.
    QTest::newRow("values out of range and no numbers")
        << QStringList{d, "day&month", "ab.13", t, "only_hour", "30"} + Tail("x", yes, off)
        << "01 января 2026 30:00 date=1 time=1 msg=0 sound=1 hide=1 off=0 text1=[x] on text2=[] "
           "off browse off state=1.13.2026 30:0";
    // Without [end] the message, sound and toggles are not taken: nothing is chosen in those
    // groups and both toggles are clear, while date and time still load.
    QTest::newRow("no [end]")
        << QStringList{d, "day&month", "08.03", t, "8:00", "[select]", "ok"}
        << "08 марта 2026 08:00 date=1 time=0 msg=- sound=- hide=0 off=0 text1=[] on text2=[] "
           "off browse off state=8.3.2026 8:0";
    // No file: nothing is chosen anywhere and both toggles are clear, though the state held a date
    // choice and a ticked hide before opening.
    QTest::newRow("no file")
        << QStringList{}
        << "01 января 2026 00:00 date=- time=- msg=- sound=- hide=0 off=0 text1=[] on text2=[] "
           "off browse off state=1.1.2026 0:0";
}

void TestEditor::openingFiles()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, shown);

    EditorFixture f;
    f.state.DateChoice[0] = true; // left from an earlier opening
    f.state.HideWinChecked = true;
    // An empty row writes no file, so the editor opens on a name that does not exist.
    if (!lines.isEmpty())
        f.writeFile(QStringLiteral("7"), lines);
    EditorWindow *e = f.openEdit(QStringLiteral("7"));

    QVERIFY(e->isVisible());
    // EditingExisting is set even when the file is missing.
    QVERIFY(f.state.EditingExisting);
    QCOMPARE(Label2(e, 0)->text(), QStringLiteral("Редактирование записи"));
    QCOMPARE(Label2(e, 1)->text(), QStringLiteral("Редактирование записи"));
    QCOMPARE(Shown(e, f.state), shown);
    QVERIFY(PicturesMatchState(e, f.state));
}

void TestEditor::okOnNewReminderWritesFile()
{
    EditorFixture f;
    // An existing file 0 makes the new reminder take the next number, 1.
    f.writeFile(QStringLiteral("0"), {});
    EditorWindow *e = f.openNew();
    // Seven steps up from 1 make the day 8, two month steps make March, eight hour steps make 08.
    for (int i = 0; i < 7; ++i)
        Click(picDownUp(e, 0));
    Click(picDownUp(e, 3));
    Click(picDownUp(e, 3));
    for (int i = 0; i < 8; ++i)
        Click(picDownUp(e, 8));
    Click(lblChDate(e, 1)); // "День, месяц"
    e->activateWindow();
    // Focus and select all, so the typing replaces the design text.
    Text1(e)->setFocus();
    Text1(e)->selectAll();
    Type(Text1(e), QStringLiteral("Купить цветы"));
    // Return in the message box breaks the line instead of pressing Ok.
    QTest::keyClick(Text1(e), Qt::Key_Return);
    Type(Text1(e), QStringLiteral("к 8 марта"));
    QCOMPARE(lblText(e, 0)->text() + u' ' + lblText(e, 1)->text() + u' ' + lblText(e, 4)->text(),
             QStringLiteral("08 марта 08"));

    Click(Command1(e, 0));
    // saved fires once and closedWithoutSaving never; the editor then deletes itself.
    QCOMPARE(f.saves, 1);
    QCOMPARE(f.cancels, 0);
    QTRY_VERIFY(f.editor.isNull());
    QCOMPARE(f.files(), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));

    // The whole file byte for byte: banner, sections in a fixed order, the line break written as
    // <br>, a rule, the clock's moment padded with 26 dots, a rule, an empty line, the notice and
    // the support address.
    QByteArray expected;
    for (const QString &line :
         QStringList{kRule,
                     QStringLiteral("Klokka vard v.2.0") + QString(27, u'.'),
                     kRule,
                     "[date]",
                     "day&month",
                     "08.03",
                     "[time]",
                     "8:00",
                     "[select]",
                     "ok",
                     "[msg]",
                     "Купить цветы<br>к 8 марта",
                     "[win_msg]",
                     "true",
                     "[sound]",
                     "off",
                     "[hide_win]",
                     "true",
                     "[off_comp]",
                     "false",
                     "[end]",
                     kRule,
                     QStringLiteral("05.03.2026 14:04:50 ") + QString(26, u'.'),
                     kRule,
                     QString(),
                     QStringLiteral(KLOKKAVARD_NOTICE),
                     QStringLiteral(KLOKKAVARD_SUPPORT_ADDRESS)})
        expected += EncodeCp1251(line) + "\r\n";
    QCOMPARE(f.fileBytes(QStringLiteral("1")), expected);
}

void TestEditor::okOnEditedReminderRewritesItsFile()
{
    EditorFixture f;
    f.writeFile(QStringLiteral("0"), {});
    // [select] is "-" in the file, the date is always and the sound the s.wav made in the program
    // directory, so Ok asks nothing before saving.
    QStringList lines{"[date]",     "always", "[time]",     "9:05", "[select]", "-",
                      "[msg]",      "tea",    "[win_msg]",  "true", "[sound]",  f.soundFile(),
                      "[hide_win]", "false",  "[off_comp]", "true", "[end]",    kRule};
    f.writeFile(QStringLiteral("3"), lines);
    EditorWindow *e = f.openEdit(QStringLiteral("3"));
    Click(picDownUp(e, 8)); // 10 o'clock
    Click(Command1(e, 0));

    QCOMPARE(f.saves, 1);
    QTRY_VERIFY(f.editor.isNull());
    QCOMPARE(f.files(), (QStringList{QStringLiteral("0"), QStringLiteral("3")}));
    // Compared as one run of lines, with only the hour and [select] changed; the footer is not
    // compared.
    const QString text = DecodeCp1251(f.fileBytes(QStringLiteral("3")));
    lines[3] = QStringLiteral("10:05");
    lines[5] = QStringLiteral("ok"); // saving switches the reminder on
    QVERIFY2(text.contains(lines.join(QStringLiteral("\r\n"))), qPrintable(text));
}

void TestEditor::failedSaveKeepsEverything_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("new reminder") << false;
    QTest::newRow("edited reminder") << true;
}

void TestEditor::failedSaveKeepsEverything()
{
    QFETCH(bool, editing);

    EditorFixture f;
    EditorWindow *e = nullptr;
    // Editing opens file 0; a new reminder in an empty folder would also be saved as 0.
    if (editing) {
        f.writeFile(QStringLiteral("0"),
                    QStringList{"[date]", "always", "[time]", "run"} + Tail("x", "true", "off"));
        e = f.openEdit(QStringLiteral("0"));
    } else {
        e = f.openNew();
    }
    // A file where the folder should be: nothing can be written into it.
    QVERIFY(QDir(f.msgDir()).removeRecursively());
    {
        // An empty file by the folder's name; the scope closes it before the save is tried.
        QFile blocker(f.msgDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    Click(picDownUp(e, 0));
    Click(lblChDate(e, 3)); // "Ежедневно": no question before the save
    Click(picChSound(e, 0));
    // A message and a sound file that exists, so nothing but the write itself can fail.
    Text1(e)->setText(QStringLiteral("do not lose me"));
    Text2(e)->setText(f.soundFile());
    // What the window shows before Ok, to compare after the error.
    const QString before = Shown(e, f.state);

    Click(Command1(e, 0));
    // Neither signal fires; the window stays, disabled by the error box.
    QCOMPARE(f.saves, 0);
    QCOMPARE(f.cancels, 0);
    QVERIFY(e->isVisible());
    QCOMPARE(f.messages.shownMessage(), Message::SaveFailed);
    QVERIFY(f.messages.isWaitingOn(e));
    QVERIFY(!e->isEnabled());
    MessageBoxWindow *box = f.messages.box();
    QVERIFY(box && box->isVisible());
    QCOMPARE(Label2(box, 0)->text(), QStringLiteral("Ошибка"));
    QCOMPARE(Label1(box)->text(), QStringLiteral("Не удалось сохранить запись. Проверьте, доступна "
                                                 "ли папка msg для записи."));

    // Ok on the error frees the editor with everything typed still in place.
    Click(Command1(box, 0));
    QVERIFY(e->isEnabled());
    QVERIFY(e->isVisible());
    QCOMPARE(Shown(e, f.state), before);

    // With the folder usable again, the same Ok saves what was typed.
    QVERIFY(QFile::remove(f.msgDir()));
    QVERIFY(QDir().mkpath(f.msgDir()));
    Click(Command1(e, 0));
    QCOMPARE(f.saves, 1);
    // The same name 0 in both cases.
    QCOMPARE(f.files(), QStringList{QStringLiteral("0")});
    QVERIFY(DecodeCp1251(f.fileBytes(QStringLiteral("0")))
                .contains(QStringLiteral("[msg]\r\ndo not lose me\r\n")));
}

namespace {

// Reminders that will never ring or never sound, as a file holds them (the date and time
// lines; none: a new reminder as it opens, 01 января 0:00 of this year), and what Ok asks
// about them in turn, each question with the control at fault. The clock reads 05.03.2026
// 14:04:50; "<dir>" is the program directory.
// With `fine`, also reminders that are asked nothing about.
void AddDoubtfulRows(bool fine)
{
    // faults names, for each question in turn, the control that must take the keyboard after
    // Исправить at that question.
    QTest::addColumn<QStringList>("dateAndTime");
    QTest::addColumn<QString>("sound");
    QTest::addColumn<QList<Message>>("asked");
    QTest::addColumn<QStringList>("faults");

    const QList<Message> past{Message::MomentPassed};
    const QList<Message> noDay{Message::NoSuchDay};
    const QList<Message> noSound{Message::SoundFileMissing};
    const QStringList fixedToday{"[date]", "05.03.2026", "[time]"};
    // A new reminder is 01.01.2026 00:00, before the clock's 05.03, so past; the month is at
    // fault.
    QTest::newRow("new reminder, 01 января gone by")
        << QStringList() << "off" << past << QStringList{"lblText_1"};
    // 14:03 today against the clock's 14:04: the minute is at fault.
    QTest::newRow("today, a minute ago")
        << fixedToday + QStringList{"14:03"} << "off" << past << QStringList{"lblText_3"};
    // 13:59: the hour is at fault, though the minute is larger than the clock's.
    QTest::newRow("today, an hour ago")
        << fixedToday + QStringList{"13:59"} << "off" << past << QStringList{"lblText_4"};
    // Yesterday at start-up: the day is at fault.
    QTest::newRow("yesterday, at start-up") << QStringList{"[date]", "04.03.2026", "[time]", "run"}
                                            << "off" << past << QStringList{"lblText_0"};
    // The last minute of last year: the year is at fault.
    QTest::newRow("last year") << QStringList{"[date]", "31.12.2025", "[time]", "23:59"} << "off"
                               << past << QStringList{"lblText_2"};
    // April has 30 days.
    QTest::newRow("31 апреля") << QStringList{"[date]", "31.04.2026", "[time]", "9:00"} << "off"
                               << noDay << QStringList{"lblText_0"};
    // 2027 is no leap year.
    QTest::newRow("29 февраля 2027") << QStringList{"[date]", "29.02.2027", "[time]", "9:00"}
                                     << "off" << noDay << QStringList{"lblText_0"};
    // 30 February never exists, whatever the year.
    QTest::newRow("30 февраля every year")
        << QStringList{"[date]", "day&month", "30.02", "[time]", "only_hour", "9"} << "off" << noDay
        << QStringList{"lblText_0"};
    // An empty sound path: no file chosen.
    QTest::newRow("Есть without a path") << QStringList{"[date]", "always", "[time]", "9:00"} << ""
                                         << noSound << QStringList{"Text2"};
    QTest::newRow("a missing sound file") << QStringList{"[date]", "always", "[time]", "9:00"}
                                          << "<dir>/gone.wav" << noSound << QStringList{"Text2"};
    // A folder exists at that path but is no sound file.
    QTest::newRow("a folder for a sound file") << QStringList{"[date]", "always", "[time]", "9:00"}
                                               << "<dir>" << noSound << QStringList{"Text2"};
    // Both problems, asked in order: the moment first, then the sound.
    QTest::newRow("gone by and silent, one after the other")
        << fixedToday + QStringList{"14:03"} << "<dir>/gone.wav" << past + noSound
        << QStringList{"lblText_3", "Text2"};
    if (!fine)
        return;
    // 29 February every year rings in leap years, so nothing is asked.
    QTest::newRow("fine: 29 февраля every year")
        << QStringList{"[date]", "day&month", "29.02", "[time]", "9:00"} << "off"
        << QList<Message>() << QStringList();
    // The clock's own minute has not yet gone by, and a relative name found in the program
    // directory counts as present.
    QTest::newRow("fine: today, this minute")
        << fixedToday + QStringList{"14:04"} << "s.wav" << QList<Message>() << QStringList();
    // only_hour 14 today is the clock's own hour.
    QTest::newRow("fine: today, this hour")
        << QStringList{"[date]", "05.03.2026", "[time]", "only_hour", "14"} << "<dir>/s.wav"
        << QList<Message>() << QStringList();
    // Every day at 0:00 never lies in the past.
    QTest::newRow("fine: every day, numbers gone by")
        << QStringList{"[date]", "always", "[time]", "0:00"} << "off" << QList<Message>()
        << QStringList();
}

// Opens the editor on the row's reminder, in msg/0, or on a new one; returns the file's bytes.
EditorWindow *OpenDoubtful(EditorFixture &f, const QStringList &dateAndTime, QString sound,
                           QByteArray *before)
{
    // Makes s.wav, so rows that name it find a file.
    f.soundFile();
    // "<dir>" becomes the program directory's absolute path.
    sound.replace(QStringLiteral("<dir>"), f.dir.path());
    if (dateAndTime.isEmpty()) {
        *before = QByteArray();
        return f.openNew();
    }
    // The message x, to be shown, with the row's sound.
    f.writeFile(QStringLiteral("0"), dateAndTime + Tail(QStringLiteral("x"), "true", sound));
    *before = f.fileBytes(QStringLiteral("0"));
    return f.openEdit(QStringLiteral("0"));
}

} // namespace

// Each question names why, offers Сохранить and Исправить by their names, and keeps the
// reminder unwritten until the last Сохранить; a reminder that is fine is saved at once.
void TestEditor::okAsksBeforeSavingWhatNeverRings()
{
    QFETCH(QStringList, dateAndTime);
    QFETCH(QString, sound);
    QFETCH(QList<Message>, asked);

    // The reason each question gives, before the line that asks whether to save.
    const QMap<Message, QString> why{
        {Message::NoSuchDay, "Эта запись никогда не сработает: такого дня нет в календаре."},
        {Message::MomentPassed, "Эта запись больше никогда не сработает: дата и время уже прошли."},
        {Message::SoundFileMissing,
         "Эта запись сработает без звука: файл звука не выбран или не найден."}};
    EditorFixture f;
    QByteArray before;
    EditorWindow *e = OpenDoubtful(f, dateAndTime, sound, &before);
    Click(Command1(e, 0));
    for (Message question : asked) {
        QCOMPARE(f.messages.shownMessage(), question);
        QVERIFY(f.messages.isWaitingOn(e));
        QVERIFY(!e->isEnabled());
        MessageBoxWindow *box = f.messages.box();
        QCOMPARE(Label2(box, 0)->text(), QStringLiteral("Klokkavard"));
        // The box text is the reason, a line break, then the question.
        QCOMPARE(Label1(box)->text(), why[question] + QStringLiteral("\nСохранить всё равно?"));
        const QString names[2] = {QStringLiteral("Сохранить"), QStringLiteral("Исправить")};
        for (int i = 0; i < 2; ++i) {
            QVERIFY(Command1(box, i)->isVisible());
            // The buttons are read by their accessible names, as an assistive tool reads them.
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(Command1(box, i));
            QVERIFY(button);
            QCOMPARE(button->text(QAccessible::Name), names[i]);
        }
        QCOMPARE(f.saves, 0);
        // Nothing is written while any question is open.
        QCOMPARE(f.fileBytes(QStringLiteral("0")), before);
        Click(Command1(box, 0));
    }
    // After the last Сохранить no box remains and the save happened once.
    QCOMPARE(f.messages.shownMessage(), std::nullopt);
    QCOMPARE(f.saves, 1);
    QTRY_VERIFY(f.editor.isNull());
    QCOMPARE(f.files(), QStringList{QStringLiteral("0")});
    // The file was rewritten, for a row that asks nothing as for one that asks.
    QVERIFY(f.fileBytes(QStringLiteral("0")) != before);
}

void TestEditor::okAsksBeforeSavingWhatNeverRings_data()
{
    AddDoubtfulRows(true);
}

void TestEditor::fixWritesNothingAndGoesToTheFault_data()
{
    AddDoubtfulRows(false);
}

// Исправить, at any question, goes back to the editor with the keyboard on what is at fault.
void TestEditor::fixWritesNothingAndGoesToTheFault()
{
    QFETCH(QStringList, dateAndTime);
    QFETCH(QString, sound);
    QFETCH(QList<Message>, asked);
    QFETCH(QStringList, faults);

    // A fresh fixture for each question: Сохранить to those before it, then Исправить at this one.
    for (int at = 0; at < asked.size(); ++at) {
        EditorFixture f;
        QByteArray before;
        EditorWindow *e = OpenDoubtful(f, dateAndTime, sound, &before);
        QVERIFY(QTest::qWaitForWindowActive(e));
        Command1(e, 1)->setFocus(); // anywhere but the control at fault
        Click(Command1(e, 0));
        for (int i = 0; i < at; ++i)
            Click(Command1(f.messages.box(), 0));
        QCOMPARE(f.messages.shownMessage(), asked[at]);
        Click(Command1(f.messages.box(), 1));

        QCOMPARE(f.messages.shownMessage(), std::nullopt);
        QCOMPARE(f.saves, 0);
        QCOMPARE(f.cancels, 0);
        QVERIFY(e->isVisible() && e->isEnabled());
        QCOMPARE(f.fileBytes(QStringLiteral("0")), before);
        // A new reminder writes no file; an edited one keeps its single file.
        QCOMPARE(f.files().size(), dateAndTime.isEmpty() ? 0 : 1);
        QVERIFY(QTest::qWaitForWindowActive(e));
        // QTRY because the focus moves once the editor is active again.
        QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(e, faults[at]));
    }
}

// The question is answered by keys as every question of the program: Enter and Escape mean
// Исправить, the safe answer; Tab and Space reach Сохранить.
void TestEditor::questionsAnswerTheKeys()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(e));
    // Both keys are tried in turn on the same editor; each time the new reminder's moment is gone
    // by.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(e, Qt::Key_Return); // Ok
        QCOMPARE(f.messages.shownMessage(), Message::MomentPassed);
        MessageBoxWindow *box = f.messages.box();
        QVERIFY(QTest::qWaitForWindowActive(box));
        // The box opens with Исправить, the second button, focused.
        QCOMPARE(QApplication::focusWidget(), Command1(box, 1));
        QTest::keyClick(QApplication::focusWidget(), key);
        QCOMPARE(f.messages.shownMessage(), std::nullopt);
        QCOMPARE(f.saves, 0);
        // The window manager gives the editor the keyboard back; the month is where it goes.
        QCOMPARE(e->focusWidget(), lblText(e, 1));
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
        // Once active again, the month field really holds the keyboard.
        QTRY_COMPARE(QApplication::focusWidget(), lblText(e, 1));
    }
    QTest::keyClick(e, Qt::Key_Return);
    MessageBoxWindow *box = f.messages.box();
    QVERIFY(QTest::qWaitForWindowActive(box));
    // Tab moves from Исправить to Сохранить; Space presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Command1(box, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.saves, 1);
    QCOMPARE(f.files().size(), 1);
}

void TestEditor::cancelWritesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Отмена") << "cancel";
    QTest::newRow("close picture") << "picture";
    QTest::newRow("window manager") << "close";
}

void TestEditor::cancelWritesNothing()
{
    QFETCH(QString, how);

    EditorFixture f;
    EditorWindow *e = f.openNew();
    Click(picDownUp(e, 0));
    if (how == u"cancel")
        Click(Command1(e, 1));
    else if (how == u"picture")
        Click(e->closePicture());
    else
        e->close();

    QCOMPARE(f.cancels, 1);
    QCOMPARE(f.saves, 0);
    QTRY_VERIFY(f.editor.isNull());
    // No msg folder at all: a cancel creates nothing on disk.
    QVERIFY(!QFileInfo::exists(f.msgDir()));
    QCOMPARE(f.state.EditDay, 2); // kept until the next opening
}

void TestEditor::textBoxesCutAtTheirLimit()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QClipboard *clipboard = QGuiApplication::clipboard();

    Text1(e)->selectAll();
    clipboard->setText(QString(1500, u'a'));
    Text1(e)->paste();
    // A paste of 1,500 characters keeps the first 1,024.
    QCOMPARE(Text1(e)->text(), QString(1024, u'a'));

    // A line break counts as its two characters CR LF.
    Text1(e)->selectAll();
    clipboard->setText(QString(1020, u'x') + QStringLiteral("\r\nyyyy"));
    Text1(e)->paste();
    // 1,020 + 2 for CR LF + 2 = 1,024, so yyyy is cut to yy.
    QCOMPARE(Text1(e)->text(), QString(1020, u'x') + QStringLiteral("\r\nyy"));
    Text1(e)->setFocus();
    Text1(e)->moveCursor(QTextCursor::End);
    // At the limit neither a letter nor Return adds anything.
    QTest::keyClick(Text1(e), Qt::Key_Z);
    QTest::keyClick(Text1(e), Qt::Key_Return);
    QCOMPARE(Text1(e)->text().size(), 1024);
    // Backspace removes one y, making room for exactly one z.
    QTest::keyClick(Text1(e), Qt::Key_Backspace);
    QTest::keyClick(Text1(e), Qt::Key_Z);
    QCOMPARE(Text1(e)->text(), QString(1020, u'x') + QStringLiteral("\r\nyz"));

    Click(picChSound(e, 0));
    Text2(e)->selectAll();
    clipboard->setText(QString(2000, u'p'));
    Text2(e)->paste();
    // The sound path has the same limit of 1,024.
    QCOMPARE(Text2(e)->text(), QString(1024, u'p'));
    // The limit is for typing: a path handed over by the browser is taken whole.
    e->setSoundPath(QString(1100, u'q'));
    QCOMPARE(Text2(e)->text(), QString(1100, u'q'));
}

void TestEditor::longValuesFromAFileStayWhole_data()
{
    QTest::addColumn<QString>("sound");
    QTest::addColumn<QString>("message");
    // 8 + 1,497 + 4 = 1,509 characters.
    const QString longPath = QStringLiteral("/музыка/") + QString(1497, u'p') + ".wav";
    QTest::newRow("sound path of 1,509 characters") << longPath << "x";
    QTest::newRow("message of 1,500 characters") << "/s.wav" << QString(1500, u'm');
}

// A value read from a file is shown and saved whole, and typing does not make it longer.
void TestEditor::longValuesFromAFileStayWhole()
{
    QFETCH(QString, sound);
    QFETCH(QString, message);

    EditorFixture f;
    f.writeFile(QStringLiteral("0"),
                QStringList{"[date]", "always", "[time]", "run"} + Tail(message, "true", sound));
    EditorWindow *e = f.openEdit(QStringLiteral("0"));
    QCOMPARE(Text2(e)->text(), sound);
    QCOMPARE(Text1(e)->text(), message);

    // Ctrl+End to the end of each box, then two more characters.
    for (QWidget *box : {static_cast<QWidget *>(Text1(e)), static_cast<QWidget *>(Text2(e))}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        Type(box, QStringLiteral("zz"));
    }
    // Over 1,024 characters typing adds nothing; at or under it both z go in.
    const auto typedInto = [](const QString &value) {
        return value.size() > 1024 ? value.size() : value.size() + 2;
    };
    QCOMPARE(Text2(e)->text().size(), typedInto(sound));
    QCOMPARE(Text1(e)->text().size(), typedInto(message));

    Click(Command1(e, 0));
    // In both rows the sound file is not found, so that is the only question.
    QCOMPARE(f.saveAnyway(), QList<Message>{Message::SoundFileMissing});
    QCOMPARE(f.saves, 1);
    const QString saved = DecodeCp1251(f.fileBytes(QStringLiteral("0")));
    QVERIFY(saved.contains(QStringLiteral("\r\n[sound]\r\n") + Text2(e)->text() + "\r\n"));
    QVERIFY(saved.contains(QStringLiteral("\r\n[msg]\r\n") + Text1(e)->text() + "\r\n"));
    // Their first thousand characters show the long value itself was saved, not only what the box
    // held.
    QVERIFY(saved.contains(sound.left(1000)) && saved.contains(message.left(1000)));
}

void TestEditor::longMessagesOpenQuicklyAndStayWhole_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("wrapsAtWords");
    // 150,000 times six characters: exactly 900,000.
    QString words;
    while (words.size() < 900'000)
        words += QStringLiteral("слово ");
    QByteArray everyByte;
    // All 254 bytes but CR and LF, decoded from code page 1251.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            everyByte += char(b);
    }
    // A run of 900,000 x cannot wrap at a word, so the box wraps anywhere.
    QTest::newRow("one word of 900,000 x")
        << QStringLiteral("Начало ") + QString(900'000, u'x') + QStringLiteral(" КОНЕЦ") << false;
    QTest::newRow("900 KiB of Ж") << QString(900 * 1024, QChar(0x0416)) << false;
    QTest::newRow("900,000 characters in words") << words << true;
    QTest::newRow("a word as long as typing makes it") << QString(1024, u'x') << true;
    QTest::newRow("every byte but CR and LF") << DecodeCp1251(everyByte) << true;
}

// Laid out at word boundaries, a word longer than a line is looked through again for every
// line it takes: the time grows with the square of its length. However long the message the
// reader takes, the editor opens and saves it quickly, and Ok without an edit writes it back
// byte for byte.
void TestEditor::longMessagesOpenQuicklyAndStayWhole()
{
    QFETCH(QString, message);
    QFETCH(bool, wrapsAtWords);
    EditorFixture f;
    f.writeFile(QStringLiteral("0"),
                QStringList{"[date]", "always", "[time]", "run"} + Tail(message, "true", "off"));
    // One byte per character in code page 1251, so the line's length equals the message's.
    const QByteArray line = SectionLine(f.fileBytes(QStringLiteral("0")), "[msg]");
    QCOMPARE(line.size(), message.size());

    // std::clock counts this process's processor time, so waiting in the event loop costs little
    // of the 10 s.
    const std::clock_t start = std::clock();
    EditorWindow *e = f.openEdit(QStringLiteral("0"));
    QApplication::processEvents();
    // repaint lays the text out now, not at some later paint.
    Text1(e)->repaint(); // lays the message out
    // QVERIFY prints no values on failure, unlike QCOMPARE with a message this long.
    QVERIFY(Text1(e)->text() == message);
    // Ordinary words still wrap at their ends; a message with a longer run wraps anywhere.
    QCOMPARE(Text1(e)->wordWrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere, wrapsAtWords);
    Click(Command1(e, 0));
    QTRY_VERIFY(f.editor.isNull());
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    QVERIFY2(seconds < 10, qPrintable(QStringLiteral("open and Ok took %1 s").arg(seconds)));

    QCOMPARE(f.saves, 1);
    // Ok without an edit writes the line back byte for byte.
    QVERIFY(SectionLine(f.fileBytes(QStringLiteral("0")), "[msg]") == line);
}

void TestEditor::joiningTwoWordsIntoALongRunWrapsAnywhere()
{
    EditorFixture f;
    // Two words of 1,000 characters, each within the typing limit.
    const QString word(1000, u'x');
    f.writeFile(QStringLiteral("0"), QStringList{"[date]", "always", "[time]", "run"} +
                                         Tail(word + u' ' + word, "true", "off"));
    EditorWindow *e = f.openEdit(QStringLiteral("0"));
    MessageTextBox *box = Text1(e);
    QCOMPARE(box->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    box->setFocus();
    QTextCursor cursor = box->textCursor();
    // Just after the blank: the word is 1,000 long, so position 1,001.
    cursor.setPosition(int(word.size()) + 1);
    box->setTextCursor(cursor);
    QTest::keyClick(box, Qt::Key_Backspace);
    // Backspace removes the blank; the joined run of 2,000 has no boundary, so the box now wraps
    // anywhere.
    QCOMPARE(box->text(), word + word);
    QCOMPARE(box->wordWrapMode(), QTextOption::WrapAnywhere);
}

void TestEditor::textBoxesTakeOnlyCodePage1251_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept");

    // What code page 1251 cannot hold is dropped: é and the two Han characters go, their
    // neighbours and blanks stay.
    QTest::newRow("message, typed") << "Text1"
                                    << "type"
                                    << "Café 漢字 ok"
                                    << "Caf  ok";
    // The emoji is dropped from a paste; €, № and CR LF are kept.
    QTest::newRow("message, pasted") << "Text1"
                                     << "paste"
                                     << "Привет 😀 мир\r\n€ №5"
                                     << "Привет  мир\r\n€ №5";
    // An input method's commit string is filtered the same way.
    QTest::newRow("message, input method") << "Text1"
                                           << "ime"
                                           << "日本 да"
                                           << " да";
    QTest::newRow("sound path, typed") << "Text2"
                                       << "type"
                                       << "/музыка/café-é.wav"
                                       << "/музыка/caf-.wav";
    QTest::newRow("sound path, pasted") << "Text2"
                                        << "paste"
                                        << "/a/😀ёлка ™.wav"
                                        << "/a/ёлка ™.wav";
    QTest::newRow("sound path, input method") << "Text2"
                                              << "ime"
                                              << "/ä/б.wav"
                                              << "//б.wav";
    // Characters beyond the first plane, format characters (right-to-left mark, zero-width
    // space, right-to-left override) and one of the first plane, typed between A and B.
    const std::pair<const char *, QString> strangers[] = {
        {"U+1F600", QStringLiteral("😀")},     {"U+1D11E", QStringLiteral("𝄞")},
        {"U+200F", QStringLiteral("\u200F")}, {"U+200B", QStringLiteral("\u200B")},
        {"U+202E", QStringLiteral("\u202E")}, {"U+4E2D", QStringLiteral("中")}};
    // Each character tried in both boxes, typed and by input method: 24 rows.
    for (const auto &[name, stranger] : strangers) {
        for (const char *box : {"Text1", "Text2"}) {
            for (const char *how : {"type", "ime"}) {
                // addRow takes a printf format, so the row title is built from the names.
                QTest::addRow("%s, %s, A %s B", box, how, name)
                    << box << how << QStringLiteral("A") + stranger + u'B' << "AB";
            }
        }
    }
}

// What code page 1251 cannot hold would be saved as "?": the text boxes do not take it,
// however it comes, and the rest of the input stays.
void TestEditor::textBoxesTakeOnlyCodePage1251()
{
    QFETCH(QString, box);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, kept);

    EditorFixture f;
    EditorWindow *e = f.openNew();
    // Есть, so the sound path box is enabled.
    Click(picChSound(e, 0));
    QWidget *target = box == u"Text1" ? static_cast<QWidget *>(Text1(e)) : Text2(e);
    // Both boxes emptied, so kept is their whole content.
    Text1(e)->setText(QString());
    Text2(e)->setText(QString());
    target->setFocus();
    if (how == u"paste") {
        QGuiApplication::clipboard()->setText(input);
        if (box == u"Text1")
            Text1(e)->paste();
        else
            Text2(e)->paste();
    } else if (how == u"ime") {
        // A commit string with no preedit, as an input method sends when it finishes its input.
        QInputMethodEvent event;
        event.setCommitString(input);
        QApplication::sendEvent(target, &event);
    } else {
        Type(target, input);
    }
    QCOMPARE(box == u"Text1" ? Text1(e)->text() : Text2(e)->text(), kept);

    Click(Command1(e, 0));
    // A new reminder's moment is gone by and it has no sound file: both are asked and answered
    // Сохранить.
    QCOMPARE(f.saveAnyway(), (QList<Message>{Message::MomentPassed, Message::SoundFileMissing}));
    QCOMPARE(f.saves, 1);
    const QByteArray saved = f.fileBytes(f.files().value(0));
    // The saved line is the kept text encoded, the message first passed through MessageToLine as
    // the [msg] section holds it.
    QCOMPARE(SectionLine(saved, box == u"Text1" ? "[msg]" : "[sound]"),
             EncodeCp1251(box == u"Text1" ? MessageToLine(kept) : kept));
}

// The keys that type no character of their own still work in the message box, around what it
// does not take.
void TestEditor::keysThatTypeNothingStillWork()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(e));
    MessageTextBox *box = Text1(e);
    // Reached by Tab, the box selects its design text, which the first typing replaces.
    box->setFocus(Qt::TabFocusReason);
    Type(box, QStringLiteral("AC"));
    QTest::keyClick(box, Qt::Key_Left);
    // The emoji and the zero-width space are refused; B goes between A and C.
    Type(box, QStringLiteral("😀B\u200B"));
    QCOMPARE(box->text(), QStringLiteral("ABC"));
    QTest::keyClick(box, Qt::Key_Return);
    // Return puts CR LF at the cursor.
    QCOMPARE(box->text(), QStringLiteral("AB\r\nC"));
    QTest::keyClick(box, Qt::Key_Backspace);
    // The first Backspace removes the whole CR LF, the second the B.
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("AC"));
    // Ctrl+A selects everything, and typing replaces it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    Type(box, QStringLiteral("z"));
    QCOMPARE(box->text(), QStringLiteral("z"));
    // Tab leaves the box instead of typing a tab character.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    QCOMPARE(box->text(), QStringLiteral("z"));
}

void TestEditor::designMessageGivesWayToTyping_data()
{
    QTest::addColumn<bool>("edited");  // an existing reminder whose message is "Позвонить"
    QTest::addColumn<bool>("clicked"); // the box reached by the mouse, else by Tab
    QTest::addColumn<bool>("again");   // typed, left and come back to before the last words
    QTest::addColumn<QString>("expected");
    // In a new reminder the design text gives way however the box is reached.
    QTest::newRow("new, Tab") << false << false << false << QStringLiteral("Купить хлеб");
    QTest::newRow("new, click") << false << true << false << QStringLiteral("Купить хлеб");
    QTest::newRow("new, come back") << false << false << true << QStringLiteral("Купить хлеб");
    // The cursor stays where Tab or the click put it, and the message stays whole.
    QTest::newRow("edited, Tab") << true << false << false
                                 << QStringLiteral("Купить хлебПозвонить");
    QTest::newRow("edited, click")
        << true << true << false << QStringLiteral("ПозвонитьКупить хлеб");
}

void TestEditor::designMessageGivesWayToTyping()
{
    QFETCH(bool, edited);
    QFETCH(bool, clicked);
    QFETCH(bool, again);
    QFETCH(QString, expected);
    EditorFixture f;
    // A file holding only a message; the rows for a new reminder open no file.
    f.writeFile(QStringLiteral("0"),
                {QStringLiteral("[msg]"), QStringLiteral("Позвонить"), QStringLiteral("[end]")});
    EditorWindow *e = edited ? f.openEdit(QStringLiteral("0")) : f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(e));
    const auto reach = [&] {
        if (clicked) {
            // At the end of the first line, where a click leaves the cursor.
            QTest::mouseClick(Text1(e)->viewport(), Qt::LeftButton, {},
                              QPoint(Text1(e)->viewport()->width() - 4, 6));
        } else {
            Text1(e)->setFocus(Qt::TabFocusReason);
        }
        QVERIFY(Text1(e)->hasFocus());
    };
    reach();
    if (again) {
        Type(Text1(e), QStringLiteral("Купить"));
        // The focus leaves by Tab to the sound path, then comes back the same way as before.
        Text2(e)->setFocus(Qt::TabFocusReason);
        reach();
        Type(Text1(e), QStringLiteral(" хлеб"));
    } else {
        Type(Text1(e), QStringLiteral("Купить хлеб"));
    }
    QCOMPARE(Text1(e)->text(), expected);
}

void TestEditor::tabGoesThroughInReadingOrder()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(e));
    // Each stop and what shows its focus: a field itself, a choice its caption.
    const QList<std::pair<QWidget *, QWidget *>> stops{
        {lblText(e, 0), lblText(e, 0)},
        {lblText(e, 1), lblText(e, 1)},
        {lblText(e, 2), lblText(e, 2)},
        {lblText(e, 4), lblText(e, 4)},
        {lblText(e, 3), lblText(e, 3)},
        {picChDate(e, 0), lblChDate(e, 0)},
        {picChTime(e, 0), lblChTime(e, 0)},
        {picChMsg(e, 0), lblChMsg(e, 0)},
        {Text1(e), Text1(e)},
        {picChSound(e, 1), lblChSound(e, 1)},
        {picChHideW(e), lblChHideW(e)},
        {picChOffC(e), lblChOffC(e)},
        {Command1(e, 0), Command1(e, 0)},
        {Command1(e, 1), Command1(e, 1)},
    };
    // The window opens with the first field focused.
    QTRY_COMPARE(QApplication::focusWidget(), lblText(e, 0));
    // One more than the stops: the last Tab wraps round to the first.
    for (qsizetype i = 0; i <= stops.size(); ++i) {
        const auto [stop, mark] = stops[i % stops.size()];
        QCOMPARE(QApplication::focusWidget(), stop);
        // The mark's picture before Tab; after it the picture must differ, proving the focus was
        // drawn.
        const QImage focused = mark->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(mark->grab().toImage() != focused,
                 qPrintable(QStringLiteral("stop %1 shows no focus mark").arg(i)));
    }
    // After the loop the focus is on the second stop; Backtab returns to the first, and once more
    // wraps to Отмена.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), lblText(e, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), Command1(e, 1));
}

void TestEditor::keysStepFocusedField_data()
{
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("shown");
    // The same wrap-around as the arrows, Page Up and Page Down as ten of their steps.
    QTest::newRow("day up wraps") << 0 << 31 << int(Qt::Key_Up) << 1 << "01";
    QTest::newRow("day down wraps") << 0 << 1 << int(Qt::Key_Down) << 31 << "31";
    QTest::newRow("day 40 down walks back") << 0 << 40 << int(Qt::Key_Down) << 39 << "39";
    // 25 + 10 steps: 26 up to 31, then 1 up to 4.
    QTest::newRow("day page up wraps") << 0 << 25 << int(Qt::Key_PageUp) << 4 << "04";
    QTest::newRow("month up wraps") << 1 << 12 << int(Qt::Key_Up) << 1 << "января";
    QTest::newRow("month down") << 1 << 3 << int(Qt::Key_Down) << 2 << "февраля";
    // The month's Page Up steps by one only: 3 to 4.
    QTest::newRow("month page up by one") << 1 << 3 << int(Qt::Key_PageUp) << 4 << "апреля";
    QTest::newRow("month page down wraps") << 1 << 1 << int(Qt::Key_PageDown) << 12 << "декабря";
    QTest::newRow("year up wraps") << 2 << 3000 << int(Qt::Key_Up) << 1700 << "1700";
    // 2995 + 10 steps: 2996 up to 3000, then 1700 up to 1704.
    QTest::newRow("year page up wraps") << 2 << 2995 << int(Qt::Key_PageUp) << 1704 << "1704";
    QTest::newRow("year page down") << 2 << 2026 << int(Qt::Key_PageDown) << 2016 << "2016";
    QTest::newRow("minute up wraps") << 3 << 59 << int(Qt::Key_Up) << 0 << "00";
    // 5 − 10 steps: 4 down to 0, then 59 down to 55.
    QTest::newRow("minute page down wraps") << 3 << 5 << int(Qt::Key_PageDown) << 55 << "55";
    QTest::newRow("hour down wraps") << 4 << 0 << int(Qt::Key_Down) << 23 << "23";
    // 20 + 10 steps: 21 up to 23, then 0 up to 6.
    QTest::newRow("hour page up wraps") << 4 << 20 << int(Qt::Key_PageUp) << 6 << "06";
    // Right leaves the value as it was; start equals expected, so the label is not checked.
    QTest::newRow("other keys do nothing") << 4 << 20 << int(Qt::Key_Right) << 20 << "20";
}

void TestEditor::keysStepFocusedField()
{
    QFETCH(int, label);
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    QFETCH(QString, shown);
    EditorFixture f;
    EditorWindow *e = f.openNew();
    // Indexed by label number: the minute is 3, the hour 4.
    const std::array<qint16 EditorState::*, 5> fields{
        &EditorState::EditDay, &EditorState::EditMonth, &EditorState::EditYear,
        &EditorState::EditMinute, &EditorState::EditHour};
    f.state.*fields[label] = qint16(start);
    lblText(e, label)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(lblText(e, label), Qt::Key(key));
    QCOMPARE(int(f.state.*fields[label]), expected);
    if (start != expected) // the label is written only by a step
        QCOMPARE(lblText(e, label)->text(), shown);
}

void TestEditor::keysMoveChoice_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown"); // as Shown() gives it, after the key
    // The defaults a new reminder shows, from which every row's line is derived.
    const QString start = QStringLiteral("01 января 2026 00:00 date=0 time=0 msg=0 sound=1 "
                                         "hide=1 off=0 text1=[Текст сообщения...<CRLF>] on "
                                         "text2=[Нет] off browse off state=1.1.2026 0:0");
    const auto after = [&](const QString &from, const QString &to) {
        return QString(start).replace(from, to);
    };
    QTest::newRow("date right") << "date" << int(Qt::Key_Right) << after("date=0", "date=1");
    // Up from the first date member wraps to the last, 5.
    QTest::newRow("date up wraps") << "date" << int(Qt::Key_Up) << after("date=0", "date=5");
    QTest::newRow("time down") << "time" << int(Qt::Key_Down) << after("time=0", "time=1");
    // Left from time member 0 wraps to 3.
    QTest::newRow("time left wraps") << "time" << int(Qt::Key_Left) << after("time=0", "time=3");
    // Choosing message member 1 disables the message box.
    QTest::newRow("message off") << "msg" << int(Qt::Key_Right)
                                 << after("msg=0", "msg=1")
                                        .replace(QStringLiteral("<CRLF>] on"),
                                                 QStringLiteral("<CRLF>] off"));
    // Left from sound member 1 chooses 0, Есть, enabling the path and browse button.
    QTest::newRow("sound on") << "sound" << int(Qt::Key_Left)
                              << after("sound=1", "sound=0")
                                     .replace(QStringLiteral("[Нет] off browse off"),
                                              QStringLiteral("[Нет] on browse on"));
    // Space on the member already chosen changes nothing.
    QTest::newRow("space on the chosen one") << "date" << int(Qt::Key_Space) << start;
    QTest::newRow("space on a toggle") << "hide" << int(Qt::Key_Space) << after("hide=1", "hide=0");
    QTest::newRow("space on the other") << "off" << int(Qt::Key_Space) << after("off=0", "off=1");
    // Arrow keys do nothing on a toggle.
    QTest::newRow("arrows leave a toggle") << "off" << int(Qt::Key_Down) << start;
}

void TestEditor::keysMoveChoice()
{
    QFETCH(QString, group);
    QFETCH(int, key);
    QFETCH(QString, shown);
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(e));
    const QList<QAbstractButton *> boxes = Boxes(e, group);
    // Tab reaches the group at its chosen member.
    const auto stop = std::find_if(boxes.begin(), boxes.end(), [](QAbstractButton *b) {
        return b->focusPolicy() & Qt::TabFocus;
    });
    QVERIFY(stop != boxes.end());
    (*stop)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(*stop, Qt::Key(key));
    QCOMPARE(Shown(e, f.state), shown);
    QVERIFY(PicturesMatchState(e, f.state));
    // The focus goes with the choice, and Tab still makes one stop of the group.
    const QList<bool> flags = Flags(f.state, group);
    // Toggles are groups of one and skip these checks.
    if (boxes.size() > 1) {
        QCOMPARE(QApplication::focusWidget(), boxes[flags.indexOf(true)]);
        for (qsizetype i = 0; i < boxes.size(); ++i)
            QCOMPARE(bool(boxes[i]->focusPolicy() & Qt::TabFocus), flags[i]);
    }
    // With Есть chosen, Tab goes on to the sound path and then to the browse button.
    if (group == u"sound" && flags[0]) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Text2(e));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Command2(e));
    }
}

void TestEditor::browseHandsOverAndTakesPath()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();
    Click(picChSound(e, 0));
    Click(Command2(e));
    QCOMPARE(f.browses, 1);
    QVERIFY(!e->isEnabled()); // until the browser is back
    // The path handed back is written into the sound path box.
    e->setSoundPath(QStringLiteral("/music/ring.wav"));
    QCOMPARE(Text2(e)->text(), QStringLiteral("/music/ring.wav"));
}

// A click moves the keyboard to what it clicked: a field, one of its arrows (its field), a
// choice; the keys then act there and nowhere else.
void TestEditor::clickGivesTheFocus_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("hourAfterUp");
    QTest::newRow("hour field") << "lblText_4"
                                << "lblText_4" << 1;
    QTest::newRow("hour arrow") << "picDownUp_8"
                                << "lblText_4" << 2; // the click steps too
    QTest::newRow("date choice") << "picChDate_3"
                                 << "picChDate_3" << 0;
    // A caption click gives the focus to its box.
    QTest::newRow("date caption") << "lblChDate_4"
                                  << "picChDate_4" << 0;
    QTest::newRow("toggle") << "picChOffC"
                            << "picChOffC" << 0;
}

void TestEditor::clickGivesTheFocus()
{
    QFETCH(QString, clicked);
    QFETCH(QString, focused);
    QFETCH(int, hourAfterUp);
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(e));
    // The focus starts on the year, so an Up that landed there would move it from 2026.
    Control<QWidget>(e, QStringLiteral("lblText_2"))->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(Control<QWidget>(e, clicked), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(e, focused));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(f.state.EditYear, 2026);
    // The hour goes 0 to 1 for the field, 0 to 1 to 2 for the arrow (the click and the Up); the
    // other rows leave it at 0.
    QCOMPARE(int(f.state.EditHour), hourAfterUp);
}

void TestEditor::typedDigitsSetAField_data()
{
    QTest::addColumn<int>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("shown"); // once the focus has left
    QTest::newRow("day") << 0 << "25" << 25 << "25";
    QTest::newRow("day, one digit") << 0 << "7" << 7 << "07";
    // The 4 is taken; 45 is above any month's top, and the day ends as 4.
    QTest::newRow("day beyond the month's top") << 0 << "45" << 4 << "04";
    QTest::newRow("month") << 1 << "11" << 11 << "ноября";
    QTest::newRow("year") << 2 << "2031" << 2031 << "2031";
    // 1234 lies below 1700, so the year stays 2026.
    QTest::newRow("year out of range") << 2 << "1234" << 2026 << "2026";
    QTest::newRow("hour") << 4 << "19" << 19 << "19";
    // The letter is ignored; 5 becomes the minute.
    QTest::newRow("minute, letters") << 3 << "x5" << 5 << "05";
}

void TestEditor::typedDigitsSetAField()
{
    QFETCH(int, label);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    QFETCH(QString, shown);
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(e));
    const std::array<qint16 EditorState::*, 5> fields{
        &EditorState::EditDay, &EditorState::EditMonth, &EditorState::EditYear,
        &EditorState::EditMinute, &EditorState::EditHour};
    QWidget *field = Control<QWidget>(e, QStringLiteral("lblText"), label);
    field->setFocus(Qt::TabFocusReason);
    // keyClicks types key by key, enough for digits and x.
    QTest::keyClicks(field, typed);
    QCOMPARE(int(f.state.*fields[label]), expected);
    // Undone, the text and the value go back together.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // When undo leaves a text that is no number, only the redo is checked.
    bool number = false;
    const int undone = field->property("text").toString().toInt(&number);
    if (number)
        QCOMPARE(int(f.state.*fields[label]), undone);
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(int(f.state.*fields[label]), expected);
    QTest::keyClick(field, Qt::Key_Tab);
    // After Tab the field shows the value in its own form: padded, or the month's name.
    QCOMPARE(Control<QWidget>(e, QStringLiteral("lblText"), label)->property("text").toString(),
             shown);
}

// Enter is Ok wherever the focus is, but in the message box, where it breaks the line, and on
// a word button, which takes it for itself.
void TestEditor::enterIsOkOutsideTheMessage_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("saves");
    QTest::newRow("a field") << "lblText_2" << 1;
    QTest::newRow("a choice") << "picChDate_0" << 1;
    QTest::newRow("a toggle") << "picChHideW" << 1;
    QTest::newRow("the sound path") << "Text2" << 1;
    QTest::newRow("the message") << "Text1" << 0;
    // Отмена takes Enter for itself: no save, and no question either.
    QTest::newRow("Отмена") << "Command1_1" << 0;
}

void TestEditor::enterIsOkOutsideTheMessage()
{
    QFETCH(QString, focused);
    QFETCH(int, saves);
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(e));
    Click(picChSound(e, 0)); // "Есть", so the sound path takes the focus
    QWidget *target = Control<QWidget>(e, focused);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);
    // The date gone by and the missing sound are asked about first.
    QCOMPARE(f.saveAnyway().size(), saves * 2);
    QCOMPARE(f.saves, saves);
    QCOMPARE(f.files().size(), saves);
}

void TestEditor::focusComesBackToBrowse()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(e));
    Click(picChSound(e, 0));
    Command2(e)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Command2(e), Qt::Key_Space);
    QCOMPARE(f.browses, 1);
    QVERIFY(!e->isEnabled());
    e->setEnabled(true); // the browser closed, whichever way
    // Enabled again, the window gives the focus back to the browse button.
    QCOMPARE(QApplication::focusWidget(), Command2(e));
}

void TestEditor::leavingTheMessageClearsItsSelection()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QVERIFY(QTest::qWaitForWindowActive(e));
    Text1(e)->setFocus(Qt::TabFocusReason);
    QVERIFY(Text1(e)->textCursor().hasSelection()); // the design text, to be typed over
    QTest::keyClick(Text1(e), Qt::Key_Tab);
    QVERIFY(!Text1(e)->hasFocus());
    QVERIFY(!Text1(e)->textCursor().hasSelection());
    // Coming back, the design text is selected again, still to be typed over.
    Text1(e)->setFocus(Qt::BacktabFocusReason);
    QVERIFY(Text1(e)->textCursor().hasSelection()); // still the design text
}

// The first dark column of a caption's words lies clear of its box.
void TestEditor::captionsClearTheirBoxes()
{
    EditorFixture f;
    EditorWindow *e = f.openNew();
    QVERIFY(QTest::qWaitForWindowExposed(e));
    // Without fonts (the offscreen platform under Wine) every character, blanks too, is drawn
    // as a box: there is no gap to measure.
    QLabel blanks(QStringLiteral("   "));
    blanks.setFont(Control<QLabel>(e, QStringLiteral("lblChDate"), 0)->font());
    blanks.adjustSize();
    const QImage blankPicture = blanks.grab().toImage();
    // A dark column in three blanks means blanks are drawn as visible boxes.
    if (FirstDarkColumn(blankPicture) < blankPicture.width())
        SKIP_ON_THIS_SYSTEM("this platform draws blanks as boxes: it has no fonts");
    QStringList gaps;
    int narrowest = INT_MAX;
    for (QLabel *caption : e->findChildren<QLabel *>()) {
        if (!caption->objectName().startsWith(QStringLiteral("lblCh")))
            continue;
        QString boxName = caption->objectName();
        // lblChX becomes picChX: the box the caption belongs to.
        boxName.replace(0, 3, QStringLiteral("pic"));
        const QWidget *box = Control<QWidget>(e, boxName);
        const QImage words = caption->grab().toImage();
        const int first = FirstDarkColumn(words);
        // Both in window coordinates; the grabbed column is in device pixels, so it is divided by
        // the ratio. A caption at x 30 with its first dark column 8 at ratio 1, beside a box at x
        // 14 and 12 wide: gap 30 + 8 − 26 = 12.
        const int gap =
            caption->x() + int(first / words.devicePixelRatio()) - (box->x() + box->width());
        gaps << QStringLiteral("%1=%2").arg(caption->objectName()).arg(gap);
        narrowest = std::min(narrowest, gap);
    }
    // 16 captions: six date, four time, two message, two sound and the two toggles.
    QCOMPARE(gaps.size(), 16);
    // Every caption's words stand at least 4 px clear of its box.
    QVERIFY2(narrowest >= 4, qPrintable(gaps.join(u' ')));
}

void TestEditor::assistiveToolsReadNamesAndValues()
{
    EditorFixture f;
    // Month 3 set before opening; a new reminder resets it, so the month reads января.
    f.state.EditMonth = 3;
    EditorWindow *e = f.openNew();
    QCOMPARE(QAccessible::queryAccessibleInterface(e)->text(QAccessible::Name),
             QStringLiteral("Новая запись"));
    const QStringList names{QStringLiteral("День"), QStringLiteral("Месяц"), QStringLiteral("Год"),
                            QStringLiteral("Минуты"), QStringLiteral("Часы")};
    for (int i = 0; i < 5; ++i) {
        QWidget *field = Control<QWidget>(e, QStringLiteral("lblText"), i);
        QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(field);
        QVERIFY(a11y);
        QCOMPARE(a11y->text(QAccessible::Name), names[i]);
        // The value an assistive tool reads equals what the field shows.
        QCOMPARE(a11y->text(QAccessible::Value), field->property("text").toString());
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(Control<QWidget>(e, QStringLiteral("lblText_1")))
                 ->text(QAccessible::Value),
             QStringLiteral("января"));
    const QList<std::pair<const char *, QString>> named{
        {"picChDate_0", QStringLiteral("День, месяц, год")},
        {"picChDate_5", QStringLiteral("Выходные дни")},
        {"picChTime_3", QStringLiteral("При запуске")},
        {"picChMsg_1", QStringLiteral("Не показывать")},
        {"picChSound_0", QStringLiteral("Есть")},
        {"picChHideW", QStringLiteral("Свернуть все окна")},
        {"picChOffC", QStringLiteral("Выключить компьютер")},
        {"Text1", QStringLiteral("Текст")},
        {"Text2", QStringLiteral("Звук")},
        {"picDownUp_8", QStringLiteral("Часы больше")},
        {"picDownUp_2", QStringLiteral("Месяц меньше")}};
    for (const auto &[name, caption] : named) {
        QAccessibleInterface *a11y =
            QAccessible::queryAccessibleInterface(Control<QWidget>(e, QString::fromLatin1(name)));
        QCOMPARE(a11y->text(QAccessible::Name), caption);
    }
    QAccessibleInterface *chosen = QAccessible::queryAccessibleInterface(picChDate(e, 0));
    // Choices read as radio buttons and toggles as check boxes, each with its checked state.
    QCOMPARE(chosen->role(), QAccessible::RadioButton);
    QVERIFY(chosen->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(picChDate(e, 1))->state().checked);
    QAccessibleInterface *toggle = QAccessible::queryAccessibleInterface(picChHideW(e));
    QCOMPARE(toggle->role(), QAccessible::CheckBox);
    QVERIFY(toggle->state().checked);
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
