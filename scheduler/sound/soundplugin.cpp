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
    MediaSoundPlayer()
    {
        m_player.setAudioOutput(&m_audio);
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player,
                         [this](QMediaPlayer::Error, const QString &why) {
                             end(why.isEmpty() ? QStringLiteral("the file does not play") : why);
                         });
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player,
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia)
                                 end(QString());
                             else if (status == QMediaPlayer::InvalidMedia)
                                 end(QStringLiteral("not a sound that can be played"));
                         });
    }
    ~MediaSoundPlayer() override { m_player.stop(); }

    void play(const QString &localFile) override
    {
        m_player.stop();
        ++m_playing;
        m_file = localFile;
        // Always a file URL: the text is never parsed as a URL of its own.
        m_player.setSource(QUrl::fromLocalFile(localFile));
        m_player.play();
    }
    void stop() override
    {
        m_player.stop();
        ++m_playing;
    }
    QString file() const override { return m_file; }
    bool isPlaying() const override
    {
        return m_player.playbackState() == QMediaPlayer::PlayingState;
    }
    qint64 position() const override { return m_player.position(); }
    void setEndHandler(std::function<void(const QString &fault)> ended) override
    {
        m_ended = std::move(ended);
    }

private:
    // Told once for each play(), later, so that the handler may play again or go away; what
    // the backend says about an earlier file is passed over.
    void end(const QString &fault)
    {
        const quint64 playing = m_playing;
        QMetaObject::invokeMethod(
            &m_player,
            [this, playing, fault] {
                if (playing != m_playing)
                    return;
                ++m_playing;
                m_player.stop();
                if (m_ended)
                    m_ended(fault);
            },
            Qt::QueuedConnection);
    }

    QAudioOutput m_audio;
    QMediaPlayer m_player;
    QString m_file;
    quint64 m_playing = 0; // counts the plays and stops: which play a fault belongs to
    std::function<void(const QString &)> m_ended;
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
