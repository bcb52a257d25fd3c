// The player on Qt Multimedia, for Windows (Media Foundation).

#include "scheduler/sound/soundplayerbase.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace {

// Plays through QMediaPlayer and ties each report from it to the play it belongs to, using the
// counter kept by SoundPlayerBase, so that a late signal about an earlier file is dropped.
class QtMediaPlayer final : public SoundPlayerBase
{
public:
    QtMediaPlayer()
    {
        // m_audio is declared before m_player, so it is destroyed after the player that plays into
        // it.
        m_player.setAudioOutput(&m_audio);
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error, const QString &why) {
                             // currentPlay() is read when the signal fires; end() drops the report
                             // if play() or stop() has moved the counter by then. An empty reason
                             // gets a text of its own, because an empty fault would read as the
                             // end of the file.
                             end(currentPlay(),
                                 why.isEmpty() ? QStringLiteral("the file does not play") : why);
                         });
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus status) {
                             // Only these two statuses end a play; loading, buffering and the rest
                             // are passed over.
                             if (status == QMediaPlayer::EndOfMedia)
                                 end(currentPlay(), QString());
                             else if (status == QMediaPlayer::InvalidMedia)
                                 end(currentPlay(),
                                     QStringLiteral("not a sound that can be played"));
                         });
    }
    ~QtMediaPlayer() override { m_player.stop(); }

    void play(const QString &localFile) override
    {
        // Stopping before nextPlay() means any report the old file raises while stopping still
        // carries the old number, and is passed over.
        m_player.stop();
        nextPlay();
        m_file = localFile;
        // Always a file URL: the text is never parsed as a URL of its own.
        m_player.setSource(QUrl::fromLocalFile(localFile));
        m_player.play();
    }
    void stop() override
    {
        m_player.stop();
        nextPlay();
    }
    QString file() const override { return m_file; }
    bool isPlaying() const override
    {
        return m_player.playbackState() == QMediaPlayer::PlayingState;
    }
    qint64 position() const override { return m_player.position(); }

private:
    // Called by the base after a matching report, which has already moved the counter itself.
    void stopPlaying() override { m_player.stop(); }

    QAudioOutput m_audio;
    QMediaPlayer m_player;
    QString m_file;
};

} // namespace

std::unique_ptr<SoundPlayer> MakeSoundPlayer()
{
    return std::make_unique<QtMediaPlayer>();
}
