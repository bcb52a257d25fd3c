#pragma once

#include <QPluginLoader>
#include <QStringList>

#include <functional>
#include <memory>

class SoundPlayer;
class SoundPlayerFactory;

// The sound module, loaded when the first player is asked for: the program itself does not
// link the media framework, so it starts small and fast.
class SoundModule
{
public:
    // moduleFiles: where the module may be, in the order they are tried.
    explicit SoundModule(QStringList moduleFiles);
    ~SoundModule();

    // Beside the executable (a build, an unpacked program, Windows), then where an
    // installation puts it.
    static QStringList ProgramModuleFiles();

    // The first of the module files that exists, or empty.
    QString moduleFile() const;

    // Whether a player may be had: a module file is there and has not failed to load. Does
    // not load it.
    bool usable() const { return !m_failed && !moduleFile().isEmpty(); }
    // Loads the module once; false when it cannot be loaded, which is reported once.
    bool load();
    // A new player, the module loaded first; null when it cannot be loaded.
    std::unique_ptr<SoundPlayer> createPlayer();
    // createPlayer() as a function, for a window that knows players but not this module.
    std::function<std::unique_ptr<SoundPlayer>()> playerMaker();

    // Says why sounds are unavailable; by default one line on standard error.
    std::function<void(const QString &why)> report;

private:
    QStringList m_files;
    QPluginLoader m_loader;
    SoundPlayerFactory *m_factory = nullptr;
    bool m_failed = false;
};
