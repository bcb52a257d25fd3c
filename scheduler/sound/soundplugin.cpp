// The sound module: what the program loads (through SoundModule in the alarm windows) when it
// first plays a sound. The player behind it is GStreamer's own on Linux and Qt Multimedia's
// (Media Foundation) on Windows.

#include "scheduler/sound/soundplayerbase.h"

#include <QObject>

class SoundPlayerModule final : public QObject, public SoundPlayerFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KLOKKAVARD_SOUND_PLAYER_IID)
    Q_INTERFACES(SoundPlayerFactory)
public:
    std::unique_ptr<SoundPlayer> createPlayer() override { return MakeSoundPlayer(); }
};

#include "soundplugin.moc"
