#include "app/application.h"

#include "app/mainwindow.h"
#include "app/programdirectory.h"
#include "app/qttranslation.h"
#include "app/trayicon.h"
#include "chrome/windowchrome.h"
#include "dialogs/aboutwindow.h"
#include "dialogs/messagecatalogue.h"
#include "editor/editorwindow.h"
#include "editor/soundbrowserwindow.h"
#include "platform/platform.h"
#include "reminders/clock.h"
#include "reminders/reminderfile.h"
#include "reminders/reminderwriters.h"
#include "scheduler/alarmactions.h"
#include "scheduler/alarmwindows/windowalarmactions.h"
#include "scheduler/firedstore.h"
#include "scheduler/scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

namespace {

// Files read in one step of the reading at start, about a millisecond: between the steps the
// event loop answers the tray and maps the icon.
constexpr int kFilesPerStep = 16;

} // namespace

Application::Application(const QString &programDir, const Clock &clock, Platform &platform,
                         AlarmActions *actions)
    : m_qtTexts(std::make_unique<QTranslator>()), m_programDir(programDir), m_clock(clock),
      m_platform(platform)
{
    if (LoadQtTranslation(*m_qtTexts))
        QCoreApplication::installTranslator(m_qtTexts.get());
    quitProgram = [] { QCoreApplication::exit(0); };
    WindowAlarmActions *windows = nullptr;
    if (!actions) {
        auto own = std::make_unique<WindowAlarmActions>(platform, programDir);
        m_sounds = &own->soundModule(); // the sound browser plays through it too
        actions = windows = own.get();
        m_ownActions = std::move(own);
    }
    m_firedStore = std::make_unique<FiredStore>(FiredFilePath(programDir));
    m_stateStore = std::make_unique<StateStore>(StateFilePath(programDir));
    m_scheduler = std::make_unique<Scheduler>(m_table, m_clock, *actions, m_firedStore.get(),
                                              m_stateStore.get());
    if (windows)
        windows->setScheduler(m_scheduler.get());
    m_messages = std::make_unique<MessageCatalogue>(&platform);
    // The main window waits for the editor too: a question answered meanwhile leaves it be.
    m_messages->setOwnerGate(
        [this](const QWidget *owner) { return owner != m_mainWindow.get() || !m_editor; });

    m_tray = new TrayIcon(platform.createTrayHost(), this);
    // Queued: the window is built outside the tray icon's mouse handling.
    connect(m_tray, &TrayIcon::showMainWindowRequested, this, &Application::showMainWindow,
            Qt::QueuedConnection);
    connect(m_tray, &TrayIcon::newReminderRequested, this, &Application::OpenEditorForNew);
    connect(m_tray, &TrayIcon::aboutRequested, this, &Application::showAbout);
    connect(m_tray, &TrayIcon::exitRequested, this, &Application::requestExit);

    m_tick = Named(new QTimer(this), "Timer1");
    m_tick->setInterval(500);
    connect(m_tick, &QTimer::timeout, this, &Application::tick);
    m_readStep = new QTimer(this);
    connect(m_readStep, &QTimer::timeout, this, &Application::readStep);
    m_noTray = Named(new QTimer(this), "noTrayTimer");
    m_noTray->setSingleShot(true);
    m_noTray->setInterval(10000);
    connect(m_noTray, &QTimer::timeout, this, [this] {
        if (!m_tray->icon())
            showMainWindow();
    });
}

Application::~Application()
{
    delete m_browser.data();
    delete m_editor.data();
    delete m_about.data();
}

AboutWindow *Application::aboutWindow() const
{
    return m_about;
}

void Application::Start(bool msgLocked, Reading reading)
{
    m_noTray->start();
    if (reading == Reading::Now) {
        // What a save cut short by a kill or a crash left behind.
        if (msgLocked)
            RemoveStaleTemporaryFiles(MsgFolder(m_programDir));
        Load();
        return;
    }
    // An X11 tray's icon is mapped only once the event loop has heard back from the tray: a
    // full msg folder read in one go would keep it waiting.
    ShowTrayIcon();
    m_startRead = {};
    m_startRead.removeStale = msgLocked;
    m_readStep->start();
}

bool Application::readingAtStart() const
{
    return m_readStep->isActive();
}

void Application::readStep()
{
    const QString msg = MsgFolder(m_programDir);
    StartRead &read = m_startRead;
    if (read.next < 0) {
        if (read.removeStale)
            RemoveStaleTemporaryFiles(msg);
        QDir().mkpath(msg);
        read.names = ListReminderFolder(msg);
        read.next = 0;
        return;
    }
    // As LoadReminders reads them, in order.
    for (int n = 0; n < kFilesPerStep && read.next < read.names.size(); ++n)
        AppendReminderFile(read.table, msg, read.names[read.next++]);
    if (read.next < read.names.size())
        return;
    m_readStep->stop();
    m_table = std::exchange(read, {}).table;
    tableReloaded();
    tableIn();
}

void Application::tellRemindersCopied(const CopiedReminders &copied)
{
    const bool all = copied.kept.isEmpty() && copied.failed.isEmpty();
    m_messages->ShowMessage(all ? Message::RemindersCopied : Message::RemindersPartlyCopied,
                            nullptr, QDir::toNativeSeparators(copied.to));
}

void Application::Load(bool keepShown)
{
    // A save during the reading at start: the folder is read whole now.
    m_readStep->stop();
    m_startRead = {};
    if (m_mainWindow)
        m_mainWindow->Load(keepShown);
    ShowTrayIcon();
    LoadReminders();
    tableIn();
}

void Application::tableIn()
{
    // Once a start: a load after a save rings only what was saved (editorDone).
    if (!m_startPassDone)
        m_scheduler->CheckStartupReminders();
    m_startPassDone = true;
    TrayRefreshTicks = 0;
    m_tick->start();
    emit loaded();
}

void Application::tick()
{
    m_scheduler->CheckDueReminders();
    updateNextRing();
    // Every tenth tick, five seconds.
    if (++TrayRefreshTicks >= 10) {
        ShowTrayIcon();
        TrayRefreshTicks = 0;
    }
}

void Application::updateNextRing()
{
    const QDateTime now = m_clock.now();
    if (m_ringChanges == m_scheduler->changes() && m_ringDay == now.date() &&
        (!m_ringAt.isValid() || now < m_ringAt))
        return;
    const std::optional<NextRing> next = m_scheduler->nextRing();
    m_tray->setToolTip(NextRingLine(next, m_table, now));
    m_ringChanges = m_scheduler->changes();
    m_ringDay = now.date();
    // Its minute come, it has rung by now and the next is found; one that is still to ring in
    // this minute is looked at again only after it.
    m_ringAt = !next ? QDateTime() : next->at <= now ? next->at.addSecs(60) : next->at;
}

void Application::ShowTrayIcon()
{
    m_tray->ShowTrayIcon();
}

MainWindow *Application::mainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = std::make_unique<MainWindow>(*this);
        m_mainWindow->Load();
        m_mainWindow->fillList();
    }
    return m_mainWindow.get();
}

void Application::showMainWindow()
{
    mainWindow()->showMainWindow();
}

void Application::LoadReminders()
{
    m_table = ::LoadReminders(m_programDir); // the reading itself, in reminders/
    tableReloaded();
}

void Application::tableReloaded()
{
    m_scheduler->tableReloaded();
    if (m_mainWindow)
        m_mainWindow->fillList();
}

bool Application::writeReminderFromList(int index, bool ticked)
{
    const bool written =
        WriteReminderFromTable(m_programDir, m_table, index, ticked, m_clock.now());
    // The table follows the check box at once, and the scheduler reads the table.
    if (written) {
        m_table.Enabled[index] = ticked;
        m_scheduler->ReminderChanged(index);
    }
    return written;
}

void Application::askToDelete(int index)
{
    if (!m_table.hasRow(index))
        return;
    const QString fileName = m_table.FileName[index];
    m_messages->ShowMessage(Message::ConfirmDelete, m_mainWindow.get(), m_table.ScheduleText[index],
                            [this, fileName] { deleteReminder(fileName); });
}

void Application::deleteReminder(const QString &fileName)
{
    // The table may have been loaded again meanwhile (a save in the editor): the file keeps
    // its name, not its line. A file gone by now is deleted by nobody.
    DeleteSelectedReminder(m_programDir, m_table, int(m_table.FileName.indexOf(fileName)));
    tableReloaded();
}

void Application::enableMainWindow()
{
    if (m_mainWindow)
        m_mainWindow->setEnabled(!m_editor && !m_messages->isWaitingOn(m_mainWindow.get()));
}

void Application::editorDone(bool saved)
{
    m_editor = nullptr; // it closes straight after
    if (!saved) {
        enableMainWindow();
        return;
    }
    const ReminderTable before = m_table;
    const bool starting = !m_startPassDone; // then the load rings what runs at start
    reloadMainWindow();
    if (starting)
        return;
    // The reminder saved, new or changed, is the one row unlike every row before.
    QStringList changed;
    for (int i = 0; i < m_table.size(); ++i) {
        const qsizetype was = before.FileName.indexOf(m_table.FileName[i]);
        if (!before.hasRow(int(was)) || !(before.row(int(was)) == m_table.row(i)))
            changed << m_table.FileName[i];
    }
    // By name: what one rings may lead to a load.
    for (const QString &fileName : changed)
        m_scheduler->ReminderChanged(int(m_table.FileName.indexOf(fileName)));
}

EditorWindow *Application::editorWindow() const
{
    return m_editor;
}

EditorWindow *Application::createEditor()
{
    auto *editor = new EditorWindow(m_editorState, *m_messages, m_programDir, m_clock);
    connect(editor, &EditorWindow::saved, this, [this] { editorDone(true); });
    connect(editor, &EditorWindow::closedWithoutSaving, this, [this] { editorDone(false); });
    connect(editor, &EditorWindow::browseRequested, this, &Application::openSoundBrowser);
    m_editor = editor;
    mainWindow()->setEnabled(false); // until the editor is done
    return editor;
}

void Application::OpenEditorForNew()
{
    // The tray menu stays usable while the editor is open: asked again, the open editor comes
    // forward as it is (EditorWindow::OpenEditorForNew).
    if (!m_editor)
        createEditor();
    m_editor->OpenEditorForNew();
}

void Application::OpenEditorForEdit(int index)
{
    if (m_editor || !m_table.hasRow(index))
        return;
    createEditor()->OpenEditorForEdit(m_table.FileName[index]);
}

void Application::openSoundBrowser()
{
    if (m_browser || !m_editor)
        return;
    SoundSource sounds;
    if (SoundModule *module = m_sounds) {
        sounds.available = [module] { return module->usable(); };
        sounds.createPlayer = module->playerMaker();
    }
    m_browser = new SoundBrowserWindow(*m_messages, m_platform, nullptr, {}, std::move(sounds));
    EditorWindow *editor = m_editor;
    connect(m_browser, &SoundBrowserWindow::fileChosen, editor, &EditorWindow::setSoundPath);
    connect(m_browser, &SoundBrowserWindow::finished, editor,
            [editor] { editor->setEnabled(true); });
    CenterOnScreen(m_browser);
    m_browser->show();
}

void Application::reloadMainWindow()
{
    Load(true);
    showMainWindow();
    enableMainWindow();
}

void Application::showAbout()
{
    if (!m_about) {
        m_about = new AboutWindow;
        m_platform.keepOutOfTaskList(m_about);
    }
    CenterOnScreen(m_about);
    ShowInFront(m_about);
}

void Application::requestExit()
{
    m_messages->ShowMessage(Message::ConfirmExit, mainWindow(), {}, [this] { quitProgram(); });
}
