// Times the first sound of a fresh process as the program plays it: the sound module loaded,
// a player made, and the output under way (the player's position past zero); then a second
// sound in the same process. Prints one line, in milliseconds from the first sound's start:
// "load <module loaded> player <player made> first <output under way> second <the second
// sound's own time>", or says why it could not.
// Usage: sound_bench MODULE SOUND_FILE
#include "reminders/soundfile.h"
#include "scheduler/alarmwindows/soundmodule.h"
#include "scheduler/sound/soundplayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

// Milliseconds from `since` until the player's output is under way, or -1 after 5 s.
double UntilPlaying(SoundPlayer &player, const QElapsedTimer &since)
{
    QElapsedTimer limit;
    limit.start();
    while (player.position() <= 0 && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return player.position() > 0 ? double(since.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_bench MODULE SOUND_FILE\n");
        return 2;
    }
    const QString sound = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    SoundModule module({QString::fromLocal8Bit(argv[1])});

    QElapsedTimer first;
    first.start();
    const QString file = LocalSoundFile(QString(), sound);
    if (file.isEmpty() || !module.load())
        return 1; // the module said why
    const double loaded = double(first.nsecsElapsed()) / 1e6;
    std::unique_ptr<SoundPlayer> player = module.createPlayer();
    const double made = double(first.nsecsElapsed()) / 1e6;
    player->play(file);
    const double firstMs = UntilPlaying(*player, first);
    player->stop();

    QElapsedTimer second;
    second.start();
    std::unique_ptr<SoundPlayer> again = module.createPlayer();
    again->play(LocalSoundFile(QString(), sound));
    const double secondMs = UntilPlaying(*again, second);
    if (firstMs < 0 || secondMs < 0) {
        std::fprintf(stderr, "sound_bench: the output did not start within 5 s\n");
        return 1;
    }
    std::printf("load %.1f player %.1f first %.1f second %.1f\n", loaded, made, firstMs, secondMs);
    return 0;
}
