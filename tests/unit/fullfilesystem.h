#pragma once

// File systems mounted for a test on a folder.
//
// A full disk in a folder: a small tmpfs is mounted on it and then filled to the last byte,
// so every later write into it fails with "no space left on device". Mounting needs the
// superuser (the tests run as root in CI); where it is refused, `skipReason` says why, and
// SKIP_UNLESS_MOUNTED skips the test or, where every test must run, fails it.

#include "tests/fakes/skips.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <type_traits>

#ifdef Q_OS_LINUX
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#endif

class FullFileSystem
{
public:
    // What `folder` held is out of sight while the small file system is mounted on it.
    explicit FullFileSystem(const QString &folder) : m_folder(folder)
    {
#ifdef Q_OS_LINUX
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0) {
            skipReason = QStringLiteral("a full disk is a small tmpfs mounted for the test, and "
                                        "mounting needs the superuser: %1")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
#else
        skipReason = QStringLiteral("a full disk is a small tmpfs mounted for the test (Linux)");
#endif
    }

    ~FullFileSystem()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
#endif
    }

    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    bool mounted() const
    {
        return m_mounted;
    }

    // Linux mounts a small file system for a test; other systems have no such mount.
    static constexpr bool kMountsHere =
#ifdef Q_OS_LINUX
        true;
#else
        false;
#endif

    // Takes every byte still free with the hidden file ".filler"; true when the disk is full.
    bool fill() const
    {
        QFile filler(QDir(m_folder).filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) > 0) {
        }
        return filler.error() == QFileDevice::WriteError ||
               filler.error() == QFileDevice::ResourceError;
    }

    QString skipReason;

private:
    QString m_folder;
    bool m_mounted = false;
};

// A FAT file system, as on a USB stick: no hard links and no symbolic links. A small image
// `image` is made with mkfs.vfat and mounted on `folder` by the superuser, through a loop
// device or through FUSE (fusefat); where that cannot be done, `skipReason` says why.
class FatFileSystem
{
public:
    FatFileSystem(const QString &folder, const QString &image) : m_folder(folder)
    {
#ifdef Q_OS_LINUX
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(4 << 20)) {
            skipReason = QStringLiteral("no room for a FAT image: ") + file.errorString();
            return;
        }
        file.close();
        if (!run(QStringLiteral("mkfs.vfat"), {image}))
            return;
        // The kernel's FAT where it has one, else FAT through FUSE.
        m_mounted = run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("vfat"), QStringLiteral("-o"),
                         QStringLiteral("loop"), image, folder}) ||
                    run(QStringLiteral("fusefat"),
                        {QStringLiteral("-o"), QStringLiteral("rw+"), image, folder});
#else
        Q_UNUSED(image);
        skipReason = QStringLiteral("a FAT file system is an image mounted for the test (Linux)");
#endif
    }

    ~FatFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }

    FatFileSystem(const FatFileSystem &) = delete;
    FatFileSystem &operator=(const FatFileSystem &) = delete;

    bool mounted() const
    {
        return m_mounted;
    }

    static constexpr bool kMountsHere = FullFileSystem::kMountsHere;
    QString skipReason;

private:
    bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return true;
        skipReason = QStringLiteral("a FAT file system is mounted from an image, which needs "
                                    "mkfs.vfat (dosfstools), the superuser, and a loop device "
                                    "or fusefat: ") +
                     program + QStringLiteral(": ") +
                     (process.error() == QProcess::FailedToStart
                          ? process.errorString()
                          : QString::fromLocal8Bit(process.readAll()).simplified());
        return false;
    }

    QString m_folder;
    bool m_mounted = false;
};

// Skips the running test unless `disk` (a FullFileSystem or a FatFileSystem) is mounted.
#define SKIP_UNLESS_MOUNTED(disk)                                                                  \
    do {                                                                                           \
        if (!(disk).mounted()) {                                                                   \
            if (std::remove_reference_t<decltype(disk)>::kMountsHere)                              \
                SKIP_UNLESS_CAPABLE((disk).skipReason);                                            \
            SKIP_ON_THIS_SYSTEM((disk).skipReason);                                                \
        }                                                                                          \
    } while (false)
