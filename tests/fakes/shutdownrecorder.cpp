// Stands in for the shutdown request where a test must see it started, on every system:
//   shutdown_recorder FOLDER [ARGUMENTS...]
// adds "start:<count>:<arguments>" to FOLDER/started, waits until FOLDER/go exists (at most
// 5 s), then adds "done" to FOLDER/finished. A start that waited for it, or killed it, shows.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <QCoreApplication>

namespace {

bool Append(const QString &path, const QString &line)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(line.toUtf8() + '\n') > 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return 2;
    const QDir dir(args.takeFirst());
    if (!Append(dir.filePath(QStringLiteral("started")),
                QStringLiteral("start:%1:%2").arg(args.size()).arg(args.join(u' '))))
        return 1;
    for (int i = 0; i < 100 && !QFile::exists(dir.filePath(QStringLiteral("go"))); ++i)
        QThread::msleep(50);
    return Append(dir.filePath(QStringLiteral("finished")), QStringLiteral("done")) ? 0 : 1;
}
