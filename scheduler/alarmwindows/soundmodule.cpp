/*
 * Finds the sound module among the candidate files, loads it through QPluginLoader only when a
 * player is first wanted, and hands out players made by its factory. load() is the one place that
 * tries to load, and it keeps the factory or the failure, so the reason is reported once.
 * createPlayer() and playerMaker() both go through load().
 */
#include "scheduler/alarmwindows/soundmodule.h"

#include "platform/parentconsole.h"
#include "scheduler/sound/soundplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

SoundModule::SoundModule(QStringList moduleFiles) : m_files(std::move(moduleFiles))
{
    // Resolved now: the module is loaded much later, whatever the current folder is then.
    for (QString &file : m_files)
        file = QFileInfo(file).absoluteFilePath();
    // Any caller may replace this before the first load() to send the reason elsewhere.
    report = [](const QString &why) {
        ParentConsole().print(stderr, QStringLiteral("klokkavard: %1\n").arg(why));
    };
}

SoundModule::~SoundModule() = default; // the module stays loaded: players may outlive us

QStringList SoundModule::ProgramModuleFiles()
{
    const QDir exeDir(QCoreApplication::applicationDirPath());
    return {exeDir.filePath(QStringLiteral(KLOKKAVARD_SOUND_MODULE_NAME)),
            QDir::cleanPath(exeDir.filePath(QStringLiteral(KLOKKAVARD_SOUND_MODULE_INSTALLED)))};
}

QString SoundModule::moduleFile() const
{
    for (const QString &file : m_files) {
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

bool SoundModule::load()
{
    // A factory or a failure ends the tries. With no file present, the first call reports and sets
    // m_failed, and later calls return false silently.
    if (!m_factory && !m_failed) {
        const QString file = moduleFile();
        if (file.isEmpty()) {
            report(QStringLiteral("sounds are unavailable: no sound module at %1")
                       .arg(QDir::toNativeSeparators(m_files.join(QStringLiteral(" or ")))));
        } else {
            m_loader.setFileName(file);
            m_factory = qobject_cast<SoundPlayerFactory *>(m_loader.instance());
            if (!m_factory)
                report(QStringLiteral("sounds are unavailable: %1").arg(m_loader.errorString()));
        }
        m_failed = !m_factory;
    }
    return m_factory;
}

std::unique_ptr<SoundPlayer> SoundModule::createPlayer()
{
    return load() ? m_factory->createPlayer() : nullptr;
}

std::function<std::unique_ptr<SoundPlayer>()> SoundModule::playerMaker()
{
    // The function holds this module's address, so the module must outlive every copy of it.
    return [this] { return createPlayer(); };
}

