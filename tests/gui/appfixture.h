/*
 * Gives each test a temporary program directory holding reminder files in the program's own
 * format, then starts an Application on it with a clock that stands still, a platform that only
 * records and alarm actions that are logged. Tests add reminders before start(), drive the app,
 * then read the files back and look at what the fakes recorded.
 */
#pragma once

// A fresh application on a temporary program directory, with a settable clock, a fake
// platform and recorded alarm actions.

#include "app/application.h"
#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/fakeplatform.h"
#include "tests/fakes/recordingactions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

struct AppFixture
{
    QTemporaryDir dir;
    // Set through FakeClock's constructor, so this moment is in UTC.
    FakeClock clock{QDate(2026, 3, 5), QTime(14, 4, 50)};
    FakePlatform platform;
    RecordingActions actions;
    std::unique_ptr<Application> app;
    // start() points quitProgram here, so a quit is only counted and the test process keeps
    // running.
    int quits = 0;

    QString msgDir() const { return MsgFolder(dir.path()); }

    // A reminder file written as the program writes one.
    void addReminder(const QString &name, const QString &dateLine, const QString &dateValue,
                     const QString &timeLine, const QString &timeValue = QString(),
                     bool enabled = true, const QString &message = QStringLiteral("text"))
    {
        QDir().mkpath(msgDir());
        ReminderLines lines;
        lines.dateLine = dateLine;
        lines.dateValue = dateValue;
        lines.timeLine = timeLine;
        lines.timeValue = timeValue;
        lines.enabled = enabled;
        lines.message = message;
        // Each reminder made here shows its message window and plays no sound.
        lines.winMsg = true;
        lines.sound = QStringLiteral("off");
        QFile file(QDir(msgDir()).filePath(name));
        // When the file cannot be opened, nothing is written and nothing reports it.
        if (file.open(QIODevice::WriteOnly))
            file.write(ComposeReminderFile(lines, QDateTime(QDate(2002, 12, 13), QTime(15, 4, 5))));
    }

    QByteArray fileBytes(const QString &name) const
    {
        QFile file(QDir(msgDir()).filePath(name));
        // A missing file gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Application &start(Application::Reading reading = Application::Reading::Now)
    {
        // A second start() replaces the app, so the first Application is destroyed here.
        app = std::make_unique<Application>(dir.path(), clock, platform, &actions);
        app->quitProgram = [this] { ++quits; };
        app->Start(true, reading);
        return *app;
    }
};
