#pragma once

#include "scheduler/sound/soundplayer.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <memory>

// What each player of the sound module shares: the end of playing is told once for each
// play(), later, from the program's thread, so that the handler may play again or go away;
// what the back end says about an earlier file is passed over.
class SoundPlayerBase : public SoundPlayer
{
public:
    void setEndHandler(std::function<void(const QString &fault)> ended) override
    {
        m_ended = std::move(ended);
    }

protected:
    // A new play() or stop(): what comes after is about a file of its own.
    quint64 nextPlay() { return ++m_plays; }
    quint64 currentPlay() const { return m_plays; }
    // May be called from any thread; `play` is the play the report belongs to.
    void end(quint64 play, const QString &fault)
    {
        QMetaObject::invokeMethod(
            m_context.get(),
            [this, play, fault] {
                if (play != m_plays)
                    return;
                ++m_plays;
                stopPlaying();
                if (m_ended)
                    m_ended(fault);
            },
            Qt::QueuedConnection);
    }
    // Stops the back end without telling anyone.
    virtual void stopPlaying() = 0;

private:
    // Reports still queued go with it when the player goes.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::atomic<quint64> m_plays = 0; // counts the plays and stops
    std::function<void(const QString &)> m_ended;
};

// The player of this platform's back end.
std::unique_ptr<SoundPlayer> MakeSoundPlayer();
