// The sound module: the player on Qt Multimedia (GStreamer on Linux, Media Foundation on
// Windows), loaded by the program when it first plays a sound.

#include "scheduler/sound/soundplayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

namespace {

class MediaSoundPlayer final : public SoundPlayer
{
public:
    MediaSoundPlayer() { m_player.setAudioOutput(&m_audio); }
    ~MediaSoundPlayer() override { m_player.stop(); }

    void play(const QString &localFile) override
    {
        m_player.stop();
        m_file = localFile;
        // Always a file URL: the text is never parsed as a URL of its own.
        m_player.setSource(QUrl::fromLocalFile(localFile));
        m_player.play();
    }
    void stop() override { m_player.stop(); }
    QString file() const override { return m_file; }
    bool isPlaying() const override
    {
        return m_player.playbackState() == QMediaPlayer::PlayingState;
    }
    qint64 position() const override { return m_player.position(); }

private:
    QAudioOutput m_audio;
    QMediaPlayer m_player;
    QString m_file;
};

} // namespace

class MediaSoundModule final : public QObject, public SoundPlayerFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KLOKKAVARD_SOUND_PLAYER_IID)
    Q_INTERFACES(SoundPlayerFactory)
public:
    std::unique_ptr<SoundPlayer> createPlayer() override
    {
        return std::make_unique<MediaSoundPlayer>();
    }
};

#include "soundplugin.moc"
