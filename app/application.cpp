#include "app/application.h"

#include "app/mainwindow.h"
#include "dialogs/aboutwindow.h"
#include "dialogs/messagecatalogue.h"
#include "platform/platform.h"
#include "reminders/reminderwriters.h"
#include "scheduler/alarmactions.h"
#include "scheduler/clock.h"
#include "scheduler/scheduler.h"
#include "scheduler/windowalarmactions.h"

#include <QCoreApplication>

Application::Application(const QString &programDir, const Clock &clock, Platform &platform,
                         AlarmActions *actions)
    : m_programDir(programDir), m_clock(clock), m_platform(platform)
{
    quitProgram = [] { QCoreApplication::exit(0); };
    if (!actions) {
        m_ownActions = std::make_unique<WindowAlarmActions>(platform);
        actions = m_ownActions.get();
    }
    m_scheduler = std::make_unique<Scheduler>(m_table, m_clock, *actions);
    m_messages = std::make_unique<MessageCatalogue>();
    m_messages->setAction(1, [this] { deleteSelectedReminder(); });
    m_messages->setAction(3, [this] { quitProgram(); });
    m_mainWindow = std::make_unique<MainWindow>(*this);
}

Application::~Application()
{
    delete m_about.data();
}

AboutWindow *Application::aboutWindow() const
{
    return m_about;
}

void Application::Start()
{
    m_mainWindow->Load();
}

void Application::LoadReminders()
{
    m_table = ::LoadReminders(m_programDir);
    m_scheduler->tableReloaded();
    m_mainWindow->fillList();
}

bool Application::writeReminderFromList(int index, bool ticked)
{
    if (index < 0 || index >= m_table.size())
        return false;
    return WriteReminderFromTable(m_programDir, m_table, index, ticked, m_clock.now());
}

void Application::deleteSelectedReminder()
{
    DeleteSelectedReminder(m_programDir, m_table, m_mainWindow->selectedIndex());
    m_scheduler->tableReloaded();
    m_mainWindow->fillList();
}

void Application::OpenEditorForNew() {}

void Application::OpenEditorForEdit(int) {}

void Application::showAbout()
{
    if (!m_about)
        m_about = new AboutWindow;
    CenterOnScreen(m_about);
    m_about->show();
    m_about->raise();
}

void Application::requestExit()
{
    m_messages->MessageOwner = m_mainWindow.get();
    m_messages->ShowMessage(3);
}
