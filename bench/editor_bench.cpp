// The editor on a reminder with a long message: the time to open it on screen, and to close it
// with Отмена or Ok. Wall time and processor time, for one-word and many-word messages.
//
// Usage: editor_bench [kind:size ...], kind "word" ("Начало " + x... + " КОНЕЦ"), "zhe" (Ж...),
// "words" (of five letters) or "runs" (of 1,024 Ж); size in thousands of characters. With no
// arguments, every kind at 20, 100, 300 and 900.

#include "dialogs/messagecatalogue.h"
#include "editor/editorwindow.h"
#include "reminders/clock.h"
#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

QString LongMessage(const QString &kind, int size)
{
    if (kind == u"zhe")
        return QString(size, QChar(0x0416));
    if (kind == u"words" || kind == u"runs") {
        // Words of 5 letters, or runs of 1,024 Ж, one space between them.
        const QString word =
            kind == u"words" ? QStringLiteral("слово ") : QString(1024, QChar(0x0416)) + u' ';
        QString text;
        while (text.size() < size)
            text += word;
        return text.left(size);
    }
    return QStringLiteral("Начало ") + QString(size, u'x') + QStringLiteral(" КОНЕЦ");
}

struct Figures
{
    double wallMs = 0;
    double cpuMs = 0;
};

template <typename Step> Figures Measure(Step step)
{
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpu = std::clock();
    step();
    return {double(wall.nsecsElapsed()) / 1e6,
            double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC};
}

void Settle(QWidget *window)
{
    QApplication::processEvents();
    if (window)
        window->repaint();
    QApplication::processEvents();
}

// Opens the editor on the file, then ends it by Ok or Отмена; false when Ok did not save.
bool Run(const QString &programDir, const QString &kind, int size, bool ok)
{
    EditorState state;
    MessageCatalogue messages;
    const SystemClock systemClock;
    QPointer<EditorWindow> editor = new EditorWindow(state, messages, programDir, systemClock);
    const Figures open = Measure([&] {
        editor->OpenEditorForEdit(QStringLiteral("0"));
        Settle(editor);
    });
    // What the window system sends after the window is up (placing, activating) comes in the
    // second after.
    const Figures after = Measure([] {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    });
    bool saved = false;
    QObject::connect(editor, &EditorWindow::saved, [&saved] { saved = true; });
    auto *button = editor->findChild<QWidget *>(ok ? QStringLiteral("Command1_0")
                                                   : QStringLiteral("Command1_1"));
    const Figures close = Measure([&] {
        if (button)
            QMetaObject::invokeMethod(button, "click");
        Settle(nullptr);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    std::printf("%-5s %4dk  open %7.0f ms wall %7.0f ms cpu, next second %5.0f ms cpu;  %-6s %7.0f "
                "ms wall %7.0f ms cpu\n",
                qPrintable(kind), size / 1000, open.wallMs, open.cpuMs, after.cpuMs,
                ok ? "Ok" : "Отмена", close.wallMs, close.cpuMs);
    std::fflush(stdout);
    delete editor.data();
    return !ok || saved;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList cases = app.arguments().mid(1);
    if (cases.isEmpty()) {
        for (const char *kind : {"word", "zhe", "words"}) {
            for (int size : {20, 100, 300, 900})
                cases << QStringLiteral("%1:%2").arg(QLatin1String(kind)).arg(size);
        }
    }
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir().mkpath(MsgFolder(dir.path())))
        return 1;
    bool good = true;
    for (const QString &c : cases) {
        const QString kind = c.section(u':', 0, 0);
        const int size = c.section(u':', 1, 1).toInt() * 1000;
        ReminderLines lines;
        lines.dateLine = QStringLiteral("always");
        lines.timeLine = QStringLiteral("run");
        lines.enabled = true;
        lines.message = LongMessage(kind, size);
        lines.sound = QStringLiteral("off");
        const QString path = QDir(MsgFolder(dir.path())).filePath(QStringLiteral("0"));
        const QByteArray bytes = ComposeReminderFile(lines, QDateTime::currentDateTime());
        for (bool ok : {false, true}) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return 1;
            file.close();
            good = Run(dir.path(), kind, size, ok) && good;
        }
    }
    return good ? 0 : 1;
}
