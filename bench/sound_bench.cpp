// Times the first sound of a fresh process as the program plays it: the sound module loaded,
// a player made, and the output under way (the player's position past zero); then a second
// sound in the same process. Prints one line, in milliseconds from the first sound's start:
// "load <module loaded> player <player made> first <output under way> second <the second
// sound's own time>", or says why it could not.
// With PLAYS, plays the file that many times instead, each with a player of its own, until its
// output is under way or it ends by a fault, and prints "plays <n> started <n> failed <n>
// stalled <n> hung <n>": failed when it ended by a fault (no sound server, say), stalled when
// neither came within 5 s, hung when play() itself had not returned after 10 s (then the line
// is printed as it stands and the process ends with status 3).
// Usage: sound_bench MODULE SOUND_FILE [PLAYS]
#include "reminders/soundfile.h"
#include "scheduler/alarmwindows/soundmodule.h"
#include "scheduler/sound/soundplayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

enum class Outcome
{
    Started,
    Failed,
    Stalled
};

// Waits, at most 5 s, until the player's output is under way (started) or its play ends by a
// fault (no sound server, say: failed); neither is stalled.
Outcome AwaitOutput(SoundPlayer &player)
{
    bool ended = false;
    player.setEndHandler([&ended](const QString &) { ended = true; });
    QElapsedTimer limit;
    limit.start();
    while (player.position() <= 0 && !ended && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    player.setEndHandler({});
    if (player.position() > 0)
        return Outcome::Started;
    return ended ? Outcome::Failed : Outcome::Stalled;
}

// Milliseconds from `since` until the player's output is under way, or -1.
double UntilPlaying(SoundPlayer &player, const QElapsedTimer &since)
{
    return AwaitOutput(player) == Outcome::Started ? double(since.nsecsElapsed()) / 1e6 : -1;
}

int ManyPlays(SoundModule &module, const QString &file, int plays)
{
    std::atomic<int> started = 0, failed = 0, stalled = 0, done = 0;
    std::atomic<bool> inPlay = false, finished = false;
    std::atomic<qint64> playSince = 0;
    const auto print = [&](int hung) {
        std::printf("plays %d started %d failed %d stalled %d hung %d\n", done.load(),
                    started.load(), failed.load(), stalled.load(), hung);
        std::fflush(stdout);
    };
    QElapsedTimer clock;
    clock.start();
    // The main thread may never come back from play(): another thread watches it.
    std::thread watchdog([&] {
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (inPlay && clock.elapsed() - playSince > 10000) {
                print(1);
                std::_Exit(3);
            }
        }
    });
    for (int i = 0; i < plays; ++i) {
        std::unique_ptr<SoundPlayer> player = module.createPlayer();
        playSince = clock.elapsed();
        inPlay = true;
        player->play(file);
        inPlay = false;
        switch (AwaitOutput(*player)) {
        case Outcome::Started:
            ++started;
            break;
        case Outcome::Failed:
            ++failed;
            break;
        case Outcome::Stalled:
            ++stalled;
            break;
        }
        player->stop();
        ++done;
    }
    finished = true;
    watchdog.join();
    print(0);
    return stalled ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: sound_bench MODULE SOUND_FILE [PLAYS]\n");
        return 2;
    }
    const QString sound = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    SoundModule module({QString::fromLocal8Bit(argv[1])});
    if (argc == 4) {
        const QString file = LocalSoundFile(QString(), sound);
        if (file.isEmpty() || !module.load())
            return 1;
        return ManyPlays(module, file, std::atoi(argv[3]));
    }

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
