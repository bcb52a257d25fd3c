#pragma once

#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

// A player of local sound files. The one implementation lives in the sound module, built
// apart from the program and loaded when the first sound plays, so that the media framework
// costs nothing to a session that plays no sound.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Plays a local file from its start, in place of what was playing. The caller has made
    // sure that it is a regular file: the player never sees a URL, a device or a FIFO.
    virtual void play(const QString &localFile) = 0;
    virtual void stop() = 0;
    // The file last handed to play(), and whether it is playing now.
    virtual QString file() const = 0;
    virtual bool isPlaying() const = 0;
    // How far into the file the output has come, in milliseconds.
    virtual qint64 position() const = 0;
    // Called when playing ends by itself: `fault` is empty at the end of the file, or says
    // why the file does not play (not a sound, damaged, no decoder). Neither stop() nor a new
    // play() calls it.
    virtual void setEndHandler(std::function<void(const QString &fault)> ended) = 0;
};

// What the sound module offers to the program.
class SoundPlayerFactory
{
public:
    virtual ~SoundPlayerFactory() = default;
    virtual std::unique_ptr<SoundPlayer> createPlayer() = 0;
};

#define KLOKKAVARD_SOUND_PLAYER_IID "org.klokkavard.SoundPlayerFactory/2"
Q_DECLARE_INTERFACE(SoundPlayerFactory, KLOKKAVARD_SOUND_PLAYER_IID)
