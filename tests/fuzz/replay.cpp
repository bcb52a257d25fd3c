// Replays kept inputs through the fuzz entry function without fuzzing: the seed corpus and
// every input that once broke the reader. Arguments name other files or folders instead.

#include "tests/fuzz/readerfuzz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList places;
    for (int i = 1; i < argc; ++i)
        places << QString::fromLocal8Bit(argv[i]);
    const bool kept = places.isEmpty();
    if (kept)
        places = {QStringLiteral(KLOKKAVARD_FUZZ_CORPUS), QStringLiteral(KLOKKAVARD_FUZZ_CRASHES)};

    QStringList files;
    for (const QString &place : places) {
        const QFileInfo info(place);
        if (kept && !info.exists())
            continue; // no crash input kept yet
        if (!info.isDir()) {
            files << place;
            continue;
        }
        const QDir dir(place);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            files << dir.filePath(name);
    }
    // An empty or missing corpus must not pass as a clean run.
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs in %s\n", qPrintable(places.join(u' ')));
        return 1;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::printf("%s\n", qPrintable(path));
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                               std::size_t(bytes.size()));
    }
    std::printf("replayed %lld inputs\n", static_cast<long long>(files.size()));
    return 0;
}
