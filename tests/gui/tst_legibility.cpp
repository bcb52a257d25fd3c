// What every window shows must be readable: each text whole in its label or button, with the
// fonts this system has; the unticked boxes of the main list plainly visible; disabled controls
// looking disabled. Run once at the normal scale and once with QT_SCALE_FACTOR=2.

#include "app/mainwindow.h"
#include "buildinfo.h"
#include "dialogs/aboutwindow.h"
#include "dialogs/messageboxwindow.h"
#include "dialogs/messagecatalogue.h"
#include "editor/editorwindow.h"
#include "editor/soundbrowserwindow.h"
#include "scheduler/alarmwindows/shutdownwindow.h"
#include "scheduler/alarmwindows/signalwindow.h"
#include "scheduler/alarmwindows/soundmodule.h"
#include "tests/gui/appfixture.h"
#include "tests/gui/controls.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionButton>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// What a text needs beyond the room its widget gives it; empty when it fits.
QString Overflow(QWidget *widget)
{
    QString text;
    QRect box;
    int flags = 0;
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        // A closing line break or blank shows nothing that could be cut.
        text = label->text();
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        const int margin = label->margin();
        box = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        text = button->text();
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        option.state |= QStyle::State_HasFocus; // the widest border a button shows
        box = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    } else if (auto *combo = qobject_cast<QComboBox *>(widget);
               combo && combo->property("fixedChoices").toBool()) {
        // The widest of its choices, in the field beside the arrow.
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) >
                combo->fontMetrics().horizontalAdvance(text))
                text = combo->itemText(i);
        }
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = text;
        box = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                             QStyle::SC_ComboBoxEditField, combo);
        flags = Qt::AlignLeft | Qt::AlignVCenter;
    }
    if (text.isEmpty() || box.isEmpty())
        return {};
    const QRect needed = widget->fontMetrics().boundingRect(box, flags, text);
    if (needed.width() <= box.width() && needed.height() <= box.height())
        return {};
    return QStringLiteral("%1 \"%2\" (%3 %4 pt): needs %5×%6 px, has %7×%8")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text, widget->font().family())
        .arg(widget->font().pointSizeF())
        .arg(needed.width())
        .arg(needed.height())
        .arg(box.width())
        .arg(box.height());
}

// Every cut text among the labels and buttons a window shows.
QStringList CutTexts(QWidget *window)
{
    QStringList cut;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window))
            continue;
        const QString overflow = Overflow(widget);
        if (!overflow.isEmpty())
            cut << overflow;
    }
    return cut;
}

// WCAG contrast ratio of two colours.
double Contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixels of a widget's rendering inside `rect` (in the widget's own coordinates).
QList<QColor> Pixels(QWidget *widget, const QRect &rect)
{
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect inDevice(
        QPoint(qRound(rect.left() * ratio), qRound(rect.top() * ratio)),
        QPoint(qRound((rect.right() + 1) * ratio) - 1, qRound((rect.bottom() + 1) * ratio) - 1));
    QList<QColor> pixels;
    for (int y = inDevice.top(); y <= inDevice.bottom(); ++y) {
        for (int x = inDevice.left(); x <= inDevice.right(); ++x)
            pixels << image.pixelColor(x, y);
    }
    return pixels;
}

// The colour most pixels have, and the highest contrast of any pixel against it.
struct Look
{
    QColor background;
    double strongest = 1;
};

Look LookOf(QWidget *widget)
{
    const QList<QColor> pixels = Pixels(widget, widget->rect().adjusted(3, 3, -3, -3));
    std::map<QRgb, int> counts;
    for (const QColor &c : pixels)
        ++counts[c.rgb()];
    Look look;
    look.background = QColor::fromRgb(
        std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
            return a.second < b.second;
        })->first);
    for (const QColor &c : pixels)
        look.strongest = std::max(look.strongest, Contrast(c, look.background));
    return look;
}

void MoveOver(QWidget *widget)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

enum class Shown
{
    MainWindow,
    NewEditor,
    EditorEveryMonth,
    SoundBrowser,
    About,
    AboutAddressLit,
    MessageBox,
    Signal,
    Shutdown
};

} // namespace

class TestLegibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextWhole_data();
    void everyTextWhole();
    void uncheckedBoxesVisible();
    void disabledLooksDisabled();
    void focusMarkInLists_data();
    void focusMarkInLists();
    void aboutAddressAtWindowSize();
};

void TestLegibility::initTestCase()
{
    // The second run of this test is the one at twice the scale.
    const int scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                          ? qEnvironmentVariableIntValue("QT_SCALE_FACTOR")
                          : 1;
    QCOMPARE(qApp->devicePixelRatio(), qreal(scale));
    QVERIFY2(!QFontDatabase::families().isEmpty(), "no fonts: no text can be measured");
}

void TestLegibility::everyTextWhole_data()
{
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<int>("message");
    QTest::newRow("main window") << Shown::MainWindow << 0;
    QTest::newRow("editor") << Shown::NewEditor << 0;
    QTest::newRow("editor, every month") << Shown::EditorEveryMonth << 0;
    QTest::newRow("sound browser") << Shown::SoundBrowser << 0;
    QTest::newRow("about") << Shown::About << 0;
    QTest::newRow("about, address lit") << Shown::AboutAddressLit << 0;
    for (int number : {1, 2, 3, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
        QTest::addRow("message %d", number) << Shown::MessageBox << number;
    QTest::newRow("alarm message") << Shown::Signal << 0;
    QTest::newRow("shutdown countdown") << Shown::Shutdown << 0;
}

void TestLegibility::everyTextWhole()
{
    QFETCH(Shown, shown);
    QFETCH(int, message);
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("workingdays"), QString(),
                  QStringLiteral("9:00"));
    Application &app = f.start();
    SoundModule sounds{QStringList()};
    std::unique_ptr<QWidget> own;
    QWidget *window = nullptr;
    QStringList cut;
    switch (shown) {
    case Shown::MainWindow:
        app.mainWindow()->showMainWindow();
        window = app.mainWindow();
        break;
    case Shown::NewEditor:
        app.OpenEditorForNew();
        window = app.editorWindow();
        break;
    case Shown::EditorEveryMonth: {
        app.OpenEditorForNew();
        EditorWindow *editor = app.editorWindow();
        window = editor;
        // Every name the month field shows, and the widest year.
        for (int month = 0; month < 12; ++month) {
            QTest::mousePress(picDownUp(editor, 3), Qt::LeftButton);
            QTest::mouseRelease(picDownUp(editor, 3), Qt::LeftButton);
            cut << CutTexts(window);
        }
        app.editorState().EditYear = 2888;
        QTest::mousePress(picDownUp(editor, 5), Qt::LeftButton);
        QTest::mouseRelease(picDownUp(editor, 5), Qt::LeftButton);
        break;
    }
    case Shown::SoundBrowser:
        own = std::make_unique<SoundBrowserWindow>(app.messages(), f.platform);
        window = own.get();
        break;
    case Shown::About:
    case Shown::AboutAddressLit: {
        auto *about = new AboutWindow;
        own.reset(about);
        window = about;
        if (shown == Shown::AboutAddressLit) {
            MoveOver(Label1(about, 4));
            QVERIFY(about->addressHighlighted());
        }
        break;
    }
    case Shown::MessageBox:
        app.messages().ShowMessage(Message(message), nullptr,
                                   message == 2 ? QStringLiteral("c:")
                                   : message >= 13
                                       ? QStringLiteral("C:\\Users\\Пользователь\\AppData\\Local\\"
                                                        "klokkavard\\msg")
                                       : QStringLiteral("В рабочие дни в 9:00"));
        window = app.messages().box();
        break;
    case Shown::Signal: {
        auto *signal = new SignalWindow(f.platform, sounds, f.dir.path());
        // Late and offering a snooze: every line and control it can show.
        signal->setMessage(QStringLiteral("Купить хлеб"), QTime(23, 55));
        signal->setReminder(QStringLiteral("0"));
        // Its lengths are the program's own words, unlike a list of drives.
        cmbSnooze(signal)->setProperty("fixedChoices", true);
        own.reset(signal);
        window = signal;
        break;
    }
    case Shown::Shutdown:
        own = std::make_unique<ShutdownWindow>(f.platform);
        window = own.get();
        break;
    }
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    cut << CutTexts(window);
    cut.removeDuplicates();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
}

void TestLegibility::uncheckedBoxesVisible()
{
    AppFixture f;
    f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(), QStringLiteral("run"),
                  QString(), false);
    f.addReminder(QStringLiteral("1"), QStringLiteral("always"), QString(), QStringLiteral("9:00"));
    MainWindow *w = f.start().mainWindow();
    w->showMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QListWidget *list = List1(w);
    const QColor listBlue = list->palette().color(QPalette::Base);
    for (int row : {0, 1}) {
        // The box: the row's start, as high as the row and as wide, left of the words.
        const QRect line = list->visualItemRect(list->item(row));
        const QRect box(line.left(), line.top(), line.height() + 4, line.height());
        int plain = 0;
        for (const QColor &c : Pixels(list->viewport(), box))
            plain += Contrast(c, listBlue) >= 3;
        // An outline of a 13-pixel box has some 48 pixels; a faint box has none.
        QVERIFY2(plain >= 30, qPrintable(QStringLiteral("line %1: %2 pixels of its box stand out "
                                                        "3:1 from the list")
                                             .arg(row)
                                             .arg(plain)));
    }
}

void TestLegibility::disabledLooksDisabled()
{
    EditorState state;
    MessageCatalogue messages;
    QTemporaryDir dir;
    FakeClock clock{QDate(2026, 3, 5), QTime(14, 4, 50)};
    QPointer<EditorWindow> editor = new EditorWindow(state, messages, dir.path(), clock);
    editor->OpenEditorForNew();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    std::map<QWidget *, Look> disabled;
    for (QWidget *widget :
         {static_cast<QWidget *>(Text2(editor)), static_cast<QWidget *>(Command2(editor))}) {
        QVERIFY(!widget->isEnabled());
        disabled[widget] = LookOf(widget);
    }
    // "Не показывать" disables the message box.
    QTest::mouseClick(picChMsg(editor, 1), Qt::LeftButton);
    QVERIFY(!Text1(editor)->isEnabled());
    disabled[Text1(editor)] = LookOf(Text1(editor));
    // "Есть" and "Показывать" enable all three.
    QTest::mouseClick(picChSound(editor, 0), Qt::LeftButton);
    QTest::mouseClick(picChMsg(editor, 0), Qt::LeftButton);
    for (const auto &[widget, off] : disabled) {
        QVERIFY(widget->isEnabled());
        const Look on = LookOf(widget);
        const QString name = QString::fromLatin1(widget->metaObject()->className());
        // Greyed: another ground, and the words faint beside the enabled ones.
        QVERIFY2(on.background != off.background,
                 qPrintable(name + QStringLiteral(" keeps its ground when disabled: ") +
                            off.background.name()));
        QVERIFY2(off.strongest < on.strongest / 2,
                 qPrintable(QStringLiteral("%1: text contrast %2 disabled, %3 enabled")
                                .arg(name)
                                .arg(off.strongest)
                                .arg(on.strongest)));
    }
    delete editor.data();
}

QTEST_MAIN(TestLegibility)
void TestLegibility::focusMarkInLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("withLines");
    QTest::newRow("main list") << QStringLiteral("List1") << true;
    QTest::newRow("main list, empty") << QStringLiteral("List1") << false;
    QTest::newRow("folder tree") << QStringLiteral("Dir1") << true;
    QTest::newRow("file list, empty") << QStringLiteral("File1") << false;
}

// A Tab user must see which list has the keyboard: taking the focus marks the list with
// pixels that stand out 3:1 from what was there before, at least a 1-pixel frame's worth,
// also in an empty list.
void TestLegibility::focusMarkInLists()
{
    QFETCH(QString, list);
    QFETCH(bool, withLines);
    AppFixture f;
    if (withLines)
        f.addReminder(QStringLiteral("0"), QStringLiteral("always"), QString(),
                      QStringLiteral("9:00"));
    Application &app = f.start();
    std::unique_ptr<QWidget> own;
    QWidget *window = app.mainWindow();
    if (list == QLatin1String("List1")) {
        app.mainWindow()->showMainWindow();
    } else {
        // The browser starts in the working folder, which holds no sound files.
        own = std::make_unique<SoundBrowserWindow>(app.messages(), f.platform);
        window = own.get();
        window->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    auto *view = window->findChild<QAbstractItemView *>(list);
    QVERIFY(view);
    const int lines = view->model()->rowCount(view->rootIndex());
    QCOMPARE(lines > 0, withLines);

    view->clearFocus();
    QTRY_VERIFY(!view->hasFocus());
    const QImage without = view->grab().toImage();
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view->hasFocus());
    const QImage with = view->grab().toImage();
    QCOMPARE(with.size(), without.size());
    int marked = 0;
    double strongest = 1;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const double contrast = Contrast(with.pixelColor(x, y), without.pixelColor(x, y));
            strongest = std::max(strongest, contrast);
            marked += contrast >= 3;
        }
    }
    const int frame = 2 * (with.width() + with.height());
    qInfo("%s (%d lines): %d pixels change 3:1 on focus (a 1-pixel frame has %d), the strongest "
          "%.1f:1",
          qPrintable(list), lines, marked, frame, strongest);
    QVERIFY2(marked >= frame - 4,
             qPrintable(QStringLiteral("%1 pixels mark the focus at 3:1, the strongest %2:1")
                            .arg(marked)
                            .arg(strongest, 0, 'f', 1)));
}

// The support address is drawn at the window's own size, bold when lit, and whole: its label
// is as wide as its text, in the room left of "Ok".
void TestLegibility::aboutAddressAtWindowSize()
{
    AboutWindow about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QLabel *address = Label1(&about, 4);
    QWidget *ok = Command2(&about);
    for (const bool lit : {false, true}) {
        if (lit) {
            MoveOver(address);
            QVERIFY(about.addressHighlighted());
        }
        QCOMPARE(address->font().pointSizeF(), about.font().pointSizeF());
        QCOMPARE(address->text(), QStringLiteral(KLOKKAVARD_SUPPORT_ADDRESS));
        QVERIFY2(Overflow(address).isEmpty(), qPrintable(Overflow(address)));
    }
    QVERIFY2(address->geometry().right() < ok->geometry().left(),
             qPrintable(QStringLiteral("the address reaches x = %1, \"Ok\" starts at %2")
                            .arg(address->geometry().right())
                            .arg(ok->geometry().left())));
}

#include "tst_legibility.moc"
