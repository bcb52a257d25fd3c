#pragma once

#include "scheduler/sound/soundplayer.h"

#include <QStringList>

#include <memory>

// A player that plays nothing and records what it is told, as "play <file>", "stop" and
// "gone" (destroyed), into a log that outlives it. end() ends playing as the real player does
// at the end of a file (no fault) or on a file that does not play.
class RecordingPlayer final : public SoundPlayer
{
public:
    explicit RecordingPlayer(std::shared_ptr<QStringList> log) : m_log(std::move(log)) {}
    ~RecordingPlayer() override { *m_log << QStringLiteral("gone"); }

    void play(const QString &localFile) override
    {
        m_file = localFile;
        m_playing = true;
        *m_log << QStringLiteral("play ") + localFile;
    }
    void stop() override
    {
        m_playing = false;
        *m_log << QStringLiteral("stop");
    }
    QString file() const override { return m_file; }
    bool isPlaying() const override { return m_playing; }
    qint64 position() const override { return 0; }
    void setEndHandler(std::function<void(const QString &fault)> ended) override
    {
        m_ended = std::move(ended);
    }

    void end(const QString &fault = QString())
    {
        m_playing = false;
        if (m_ended)
            m_ended(fault);
    }

private:
    std::shared_ptr<QStringList> m_log;
    QString m_file;
    bool m_playing = false;
    std::function<void(const QString &)> m_ended;
};
