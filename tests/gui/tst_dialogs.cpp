// The message catalogue in its box, and the About window.

#include "dialogs/aboutwindow.h"
#include "dialogs/messageboxwindow.h"
#include "dialogs/messagecatalogue.h"
#include "tests/gui/controls.h"

#include "buildinfo.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QtTest>

// Receives what the program hands to the desktop for "mailto:" links.
class MailCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to the catcher, in arrival order; the tests count them and read the first
    // one's text.
    QList<QUrl> urls;
public slots:
    // The slot name matches the string passed to QDesktopServices::setUrlHandler, which calls it
    // by name with each mailto URL instead of starting a mail program.
    void open(const QUrl &url) { urls << url; }
};

// A mouse movement with no button down, delivered to one widget.
static void MoveOver(QWidget *widget)
{
    // The centre of the widget in its own coordinates; the global position is mapped from the same
    // point so the two agree.
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the window's hover state has already changed when this
    // returns; only this move is sent, with no Enter or Leave around it.
    QApplication::sendEvent(widget, &move);
}

// Each slot builds its own MessageCatalogue or AboutWindow, so no box, owner or window carries
// over from one test into the next.
class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void catalogue_data();
    void catalogue();
    void ownerDisabledUntilAnswered_data();
    void ownerDisabledUntilAnswered();
    void closingByWindowManagerFreesOwner();
    void laterRequestReplacesEarlier();
    void messageRightAfterAnswerIsShown();
    void nextMessageForAnotherOwnerFreesTheFirst();
    void messageTextIsPlain();
    void longWindowsPathWrapsInsideTheBox();
    void keyboard_data();
    void keyboard();

    void aboutWindowLayoutAndHover();
    void aboutClosesByItsPicture();
    void aboutLinkOpensMailAndCloses();
    void aboutLinkWantsPressAndReleaseOnIt_data();
    void aboutLinkWantsPressAndReleaseOnIt();
};

// Rows are named by the message's number and meaning; the texts hold CR LF as the catalogue gives
// them, and catalogue() turns them into LF before comparing with what the label shows.
void TestDialogs::catalogue_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("1 delete") << Message::ConfirmDelete << QStringLiteral("08 марта в 8:00")
                              << QStringLiteral("Klokkavard")
                              << QStringLiteral("Вы действительно хотите удалить запись: \"08 "
                                                "марта в 8:00\"?")
                              << QStringList{QStringLiteral("Да"), QStringLiteral("Нет")};
    // The subject "a:" is expected as "A:" inside the text, so a drive letter is shown
    // upper-cased; messageRightAfterAnswerIsShown shows "/media/cd" kept as given.
    QTest::newRow("2 drive") << Message::DriveNotReady << QStringLiteral("a:")
                             << QStringLiteral("Ошибка")
                             << QStringLiteral("Нет доступа к A:\r\n\r\nУстройство не готово.")
                             << QStringList{QStringLiteral("Ok")};
    // An empty subject: this message names nothing, and its text has no place for one.
    QTest::newRow("3 exit") << Message::ConfirmExit << QString() << QStringLiteral("Klokkavard")
                            << QStringLiteral("Вы действительно хотите выйти из программы?")
                            << QStringList{QStringLiteral("Да"), QStringLiteral("Нет")};
    QTest::newRow("9 nothing to delete")
        << Message::NothingToDelete << QString() << QStringLiteral("Ошибка")
        << QStringLiteral("Удаление невозможно, т.к. запись для удаления не выбрана.")
        << QStringList{QStringLiteral("Ok")};
    QTest::newRow("10 nothing to edit")
        << Message::NothingToEdit << QString() << QStringLiteral("Ошибка")
        << QStringLiteral("Невозможно редактировать запись, т.к. запись для редактирования не "
                          "выбрана.")
        << QStringList{QStringLiteral("Ok")};
    QTest::newRow("12 path that cannot be stored")
        << Message::PathNotStorable << QString() << QStringLiteral("Ошибка")
        << QStringLiteral("Невозможно выбрать этот файл, т.к. в его имени или пути есть знаки, "
                          "которые нельзя сохранить в записи.")
        << QStringList{QStringLiteral("Ok")};
    QTest::newRow("13 sound that does not play")
        << Message::SoundDoesNotPlay << QStringLiteral("сигнал.wav") << QStringLiteral("Ошибка")
        << QStringLiteral("Не удаётся воспроизвести файл \"сигнал.wav\".\r\n\r\nВозможно, это не "
                          "звуковой файл, он повреждён или в системе нет нужного звукового модуля.")
        << QStringList{QStringLiteral("Ok")};
    // The three questions asked before a save share these answers, Сохранить first and Исправить
    // second.
    const QStringList saveOrFix{QStringLiteral("Сохранить"), QStringLiteral("Исправить")};
    QTest::newRow("14 no such day")
        << Message::NoSuchDay << QString() << QStringLiteral("Klokkavard")
        << QStringLiteral("Эта запись никогда не сработает: такого дня нет в календаре.\r\n"
                          "Сохранить всё равно?")
        << saveOrFix;
    QTest::newRow("15 moment passed")
        << Message::MomentPassed << QString() << QStringLiteral("Klokkavard")
        << QStringLiteral("Эта запись больше никогда не сработает: дата и время уже прошли.\r\n"
                          "Сохранить всё равно?")
        << saveOrFix;
    QTest::newRow("16 sound file missing")
        << Message::SoundFileMissing << QString() << QStringLiteral("Klokkavard")
        << QStringLiteral("Эта запись сработает без звука: файл звука не выбран или не найден.\r\n"
                          "Сохранить всё равно?")
        << saveOrFix;
}

// Each row shows its message to an owner that is never shown, then checks the title, both title
// labels, the text, the picture, the stays-on-top flag, the fixed 356 by 148 size and where the
// buttons stand.
void TestDialogs::catalogue()
{
    QFETCH(Message, message);
    QFETCH(QString, subject);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, buttons);

    MessageCatalogue messages;
    QWidget owner;
    // The box is expected visible even though its owner has not been shown.
    messages.ShowMessage(message, &owner, subject);
    MessageBoxWindow *box = messages.box();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(messages.shownMessage(), message);
    QCOMPARE(box->windowTitle(), title);
    // Both title labels carry the same title as the window itself.
    QCOMPARE(Label2(box, 0)->text(), title);
    QCOMPARE(Label2(box, 1)->text(), title);
    // QFETCH gives a local copy, so replacing CR LF by LF in place touches only this row's
    // expected text.
    QCOMPARE(Label1(box)->text(), text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QVERIFY(imgTMsg(box)->isVisible());
    QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(box->size(), QSize(356, 148));
    // One-button messages show "Ok" at the right-hand place.
    QCOMPARE(Command1(box, 0)->text(), buttons[0]);
    // With two buttons the first stands at x 192 and the second at 272; a lone button takes 272,
    // the place of the second, so Ok lines up where Нет would be.
    QCOMPARE(Command1(box, 0)->pos(), QPoint(buttons.size() == 2 ? 192 : 272, 112));
    // The second button exists in every box but is hidden when the message has one answer.
    QCOMPARE(Command1(box, 1)->isVisible(), buttons.size() == 2);
    if (buttons.size() == 2) {
        QCOMPARE(Command1(box, 1)->text(), buttons[1]);
        QCOMPARE(Command1(box, 1)->pos(), QPoint(272, 112));
    }
}

// button is the index clicked (0 for Да or Ok); actionsRun is how often the action must have run;
// ownerEnabledAfter is false only where Да to the exit question is expected to leave the owner
// disabled.
void TestDialogs::ownerDisabledUntilAnswered_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<bool>("withAction");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("actionsRun");
    QTest::addColumn<bool>("ownerEnabledAfter");

    QTest::newRow("1 yes deletes") << Message::ConfirmDelete << true << 0 << 1 << true;
    QTest::newRow("1 no does nothing") << Message::ConfirmDelete << true << 1 << 0 << true;
    QTest::newRow("3 no keeps running") << Message::ConfirmExit << true << 1 << 0 << true;
    QTest::newRow("3 yes ends at once") << Message::ConfirmExit << true << 0 << 1 << false;
    // A one-button message gets no action: withAction false passes nullptr.
    QTest::newRow("9 ok") << Message::NothingToDelete << false << 0 << 0 << true;
}

void TestDialogs::ownerDisabledUntilAnswered()
{
    QFETCH(Message, message);
    QFETCH(bool, withAction);
    QFETCH(int, button);
    QFETCH(int, actionsRun);
    QFETCH(bool, ownerEnabledAfter);

    MessageCatalogue messages;
    int runs = 0;
    QWidget owner;
    owner.show();
    messages.ShowMessage(message, &owner, {},
                         withAction ? std::function<void()>([&runs] { ++runs; }) : nullptr);
    // The owner is disabled as soon as the box shows, before any answer.
    QVERIFY(!owner.isEnabled());

    // A QPointer, since the box is expected to delete itself after the answer and the later isNull
    // check must not read a freed object.
    QPointer<MessageBoxWindow> box = messages.box();
    QTest::mouseClick(Command1(box, button), Qt::LeftButton);
    QCOMPARE(runs, actionsRun);
    QCOMPARE(owner.isEnabled(), ownerEnabledAfter);
    // Where the owner is given back the box must also be gone; QTRY keeps the event loop running
    // so the deferred deletion can happen. After a confirmed exit neither is checked.
    if (ownerEnabledAfter)
        QTRY_VERIFY(box.isNull()); // unloaded
}

void TestDialogs::closingByWindowManagerFreesOwner()
{
    MessageCatalogue messages;
    int runs = 0;
    QWidget owner;
    messages.ShowMessage(Message::ConfirmDelete, &owner, QStringLiteral("x"), [&runs] { ++runs; });
    QPointer<MessageBoxWindow> box = messages.box();
    // close() as the window manager's close button does it: no button of the box is clicked.
    box->close();
    QCOMPARE(runs, 0); // as "Нет": nothing is deleted
    QVERIFY(owner.isEnabled());
    // The box is deleted later, so the check polls the event loop.
    QTRY_VERIFY(box.isNull());
}

// A second ShowMessage while a box is up reuses that box and moves the disabling from the first
// owner to the second.
void TestDialogs::laterRequestReplacesEarlier()
{
    MessageCatalogue messages;
    QWidget first, second;
    messages.ShowMessage(Message::NothingToDelete, &first);
    MessageBoxWindow *box = messages.box();
    messages.ShowMessage(Message::ConfirmExit, &second);
    QCOMPARE(messages.box(), box); // one box
    QCOMPARE(messages.shownMessage(), Message::ConfirmExit);
    QVERIFY(first.isEnabled()); // not left disabled by a box that no longer asks it
    QVERIFY(!second.isEnabled());
}

void TestDialogs::messageRightAfterAnswerIsShown()
{
    // An action may ask for the next message at once, before Qt has deleted the old box.
    MessageCatalogue messages;
    // No owner: nullptr is accepted, and the action asks for another message from inside the
    // answer to this one.
    messages.ShowMessage(Message::DriveNotReady, nullptr, QStringLiteral("d:"), [&messages] {
        messages.ShowMessage(Message::DriveNotReady, nullptr, QStringLiteral("/media/cd"));
    });
    QCOMPARE(Label1(messages.box())->text(),
             QStringLiteral("Нет доступа к D:\n\nУстройство не готово."));
    // Ok runs the action, which asks for the second DriveNotReady while the first box is still
    // being answered.
    QTest::mouseClick(Command1(messages.box(), 0), Qt::LeftButton);
    // Right after the click the catalogue must still report a box, not the answered one as already
    // gone.
    QVERIFY(messages.box());
    // Runs every pending deferred deletion; whatever the answered box scheduled is done, and the
    // catalogue's box must still be alive, visible and holding the second text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(messages.box() && messages.box()->isVisible());
    QCOMPARE(Label1(messages.box())->text(),
             QStringLiteral("Нет доступа к /media/cd\n\nУстройство не готово."));
}

// An answer whose action asks another window something gives the answered window back.
void TestDialogs::nextMessageForAnotherOwnerFreesTheFirst()
{
    // Two owners: the action of the first answer shows a message owned by the second.
    MessageCatalogue messages;
    QWidget first, second;
    messages.ShowMessage(Message::DriveNotReady, &first, QStringLiteral("d:"),
                         [&] { messages.ShowMessage(Message::NothingToDelete, &second); });
    QTest::mouseClick(Command1(messages.box(), 0), Qt::LeftButton);
    // The second message now holds the box and disables second, while first, whose question was
    // answered, is enabled again.
    QCOMPARE(messages.shownMessage(), Message::NothingToDelete);
    QVERIFY(messages.box() && messages.box()->isVisible());
    QVERIFY(!second.isEnabled());
    QVERIFY(first.isEnabled());
}

void TestDialogs::messageTextIsPlain()
{
    MessageCatalogue messages;
    // Markup and an entity as the subject.
    messages.ShowMessage(Message::ConfirmDelete, nullptr, QStringLiteral("<b>bold</b> &amp;"));
    // A plain-text label shows the subject as typed, not as bold text and an ampersand.
    QCOMPARE(Label1(messages.box())->textFormat(), Qt::PlainText);
    QVERIFY(Label1(messages.box())->text().contains(QStringLiteral("<b>bold</b> &amp;")));
}

// A Windows path has no blank, and Qt breaks no line after a backslash: unhelped, a long one
// ran past the box's edge. It wraps inside the box and still reads as it is.
void TestDialogs::longWindowsPathWrapsInsideTheBox()
{
    // A path of many letters and no blank, long enough to exceed the label's width on one line.
    const QString path = QStringLiteral(
        "C:\\Users\\Александра_Константинопольская\\AppData\\Local\\klokkavard\\msg");
    MessageCatalogue messages;
    // RemindersCopied takes the path as its subject.
    messages.ShowMessage(Message::RemindersCopied, nullptr, path);
    const QLabel *text = Label1(messages.box());
    // boundingRect with TextWordWrap, in a rectangle as wide as the label and far taller than
    // needed, gives the size the text takes once wrapped with the label's own alignment.
    const QRect laidOut = text->fontMetrics().boundingRect(
        QRect(0, 0, text->width(), 10000), int(text->alignment()) | Qt::TextWordWrap, text->text());
    // The wrapped text must fit the width; on failure both widths are printed.
    QVERIFY2(
        laidOut.width() <= text->width(),
        qPrintable(QStringLiteral("%1 px wide in %2").arg(laidOut.width()).arg(text->width())));
    QVERIFY(laidOut.height() <= text->height());
    // Any zero-width spaces (U+200B) put in as break points are removed first, so the path must
    // read whole between them.
    QVERIFY(QString(text->text()).remove(QChar(0x200b)).contains(path));
    // const_cast because queryAccessibleInterface takes a non-const QObject.
    const QString read =
        QAccessible::queryAccessibleInterface(const_cast<QLabel *>(text))->text(QAccessible::Name);
    // What an assistive tool reads is the plain path, with no break mark in it.
    QVERIFY2(read.contains(path) && !read.contains(QChar(0x200b)), qPrintable(read));
}

// actionsRun is 1 only where the key chooses the button that carries the action: Enter on a
// one-button message.
void TestDialogs::keyboard_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("actionsRun");

    // Enter means "Нет" where there is a choice, so a stray Enter never deletes or exits.
    QTest::newRow("1 Enter") << Message::ConfirmDelete << int(Qt::Key_Return) << 0;
    QTest::newRow("3 Enter") << Message::ConfirmExit << int(Qt::Key_Enter) << 0;
    // Escape on a question also means Нет.
    QTest::newRow("3 Escape") << Message::ConfirmExit << int(Qt::Key_Escape) << 0;
    QTest::newRow("2 Enter is Ok") << Message::DriveNotReady << int(Qt::Key_Return) << 1;
    // Escape closes the one-button message without running its action, as closing by the window
    // manager does.
    QTest::newRow("2 Escape closes") << Message::DriveNotReady << int(Qt::Key_Escape) << 0;
}

void TestDialogs::keyboard()
{
    QFETCH(Message, message);
    QFETCH(int, key);
    QFETCH(int, actionsRun);

    MessageCatalogue messages;
    int runs = 0;
    QWidget owner;
    // Every row passes an action, so a count of 0 shows the key chose an answer that runs none.
    messages.ShowMessage(message, &owner, {}, [&runs] { ++runs; });
    QPointer<MessageBoxWindow> box = messages.box();
    // The key goes to the box itself, not to one of its buttons.
    QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(runs, actionsRun);
    // Whatever the key, the owner is freed and the box deleted later.
    QVERIFY(owner.isEnabled());
    QTRY_VERIFY(box.isNull());
}

void TestDialogs::aboutWindowLayoutAndHover()
{
    AboutWindow about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(about.size(), QSize(395, 263));
    QVERIFY(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(about.isDraggable());
    QCOMPARE(about.closePicture()->toolTip(), QStringLiteral("Закрыть окно"));
    QCOMPARE(Label1(&about, 0)->text(), QStringLiteral("Klokka vard v.2.00.0001"));
    // The address line is underlined like a link, and its tooltip puts Пишите before the address.
    QCOMPARE(Label1(&about, 4)->text(), QStringLiteral(KLOKKAVARD_SUPPORT_ADDRESS));
    QCOMPARE(Label1(&about, 4)->toolTip(), QStringLiteral("Пишите: " KLOKKAVARD_SUPPORT_ADDRESS));
    QVERIFY(Label1(&about, 4)->font().underline());

    QVERIFY(!about.addressHighlighted());
    MoveOver(Label1(&about, 4));
    QVERIFY(about.addressHighlighted());
    QCOMPARE(Label1(&about, 4)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // The "Ok" button does not reset it; another text line does.
    MoveOver(Command2(&about));
    QVERIFY(about.addressHighlighted());
    // Another text line resets the highlight, and the address goes back to black.
    MoveOver(Label1(&about, 1));
    QVERIFY(!about.addressHighlighted());
    QCOMPARE(Label1(&about, 4)->palette().color(QPalette::WindowText), QColor(Qt::black));
    MoveOver(Label1(&about, 4));
    MoveOver(&about); // the background
    QVERIFY(!about.addressHighlighted());
}

void TestDialogs::aboutClosesByItsPicture()
{
    // Made on the heap and watched by a QPointer: closing is expected to delete the window.
    QPointer<AboutWindow> about = new AboutWindow;
    about->show();
    QTest::mouseClick(about->closePicture(), Qt::LeftButton);
    QTRY_VERIFY(about.isNull()); // closed, and gone with it
}

void TestDialogs::aboutLinkOpensMailAndCloses()
{
    // The catcher takes the place of the desktop's mail handler, so no mail program starts; it is
    // unset again before the results are checked.
    MailCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    for (int line : {4, 0}) {
        QPointer<AboutWindow> about = new AboutWindow;
        about->show();
        QTest::mouseClick(Label1(about, line), Qt::LeftButton);
        QTRY_VERIFY(about.isNull());
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    // One URL per click; the first is checked whole: mailto with a Subject query whose blank is
    // encoded as %20.
    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(catcher.urls[0].toString(QUrl::FullyEncoded),
             QStringLiteral("mailto:" KLOKKAVARD_SUPPORT_ADDRESS "?Subject=Klokkavard%20v.2.x"));
}

void TestDialogs::aboutLinkWantsPressAndReleaseOnIt_data()
{
    QTest::addColumn<int>("pressed");  // the line pressed, or -1 for none
    QTest::addColumn<int>("released"); // the line the pointer is over at the release, or -1
    QTest::addColumn<bool>("opens");
    QTest::newRow("on the address") << 4 << 4 << true;
    QTest::newRow("dragged off the window") << 4 << -1 << false;
    QTest::newRow("dragged to another line") << 0 << 4 << false;
    // A release with no press before it opens nothing.
    QTest::newRow("a release with no press") << -1 << 4 << false;
}

void TestDialogs::aboutLinkWantsPressAndReleaseOnIt()
{
    QFETCH(int, pressed);
    QFETCH(int, released);
    QFETCH(bool, opens);
    MailCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    QPointer<AboutWindow> about = new AboutWindow;
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // The release goes to the line that had the press, wherever the pointer is by then.
    QLabel *grabbed = Label1(about, pressed >= 0 ? pressed : released);
    // The release point in the grabbed line's coordinates: the centre of the release line mapped
    // from the window, or a point 40 px beyond the window's top-right corner.
    const QPoint end = released >= 0
                           ? grabbed->mapFrom(about, Label1(about, released)->geometry().center())
                           : QPoint(about->width() + 40, -40);
    if (pressed >= 0)
        QTest::mousePress(grabbed, Qt::LeftButton);
    // The release goes to the grabbed line but carries the end position, as a grabbed mouse
    // delivers it.
    QTest::mouseRelease(grabbed, Qt::LeftButton, {}, end);
    // Runs the deferred deletion a successful link schedules, so isNull tells whether the window
    // closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(catcher.urls.size(), opens ? 1 : 0);
    // The window closes exactly when mail opened.
    QCOMPARE(about.isNull(), opens);
    // Deletes a window that stayed open; where it already went, the pointer is null and delete
    // does nothing.
    delete about.data();
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
