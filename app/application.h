#pragma once

#include "reminders/editorstate.h"
#include "reminders/remindertable.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class AboutWindow;
struct CopiedReminders;
class EditorWindow;
class FiredStore;
class SoundBrowserWindow;
class AlarmActions;
class Clock;
class MainWindow;
class MessageCatalogue;
class Platform;
class Scheduler;
class QTranslator;
class SoundModule;
class StateStore;
class TrayIcon;

// The program's state and its windows, handed to every window; tests build a fresh one
// with their own clock, platform and actions.
class Application : public QObject
{
    Q_OBJECT
public:
    // `actions` null: the program's own alarm windows carry out what fires.
    Application(const QString &programDir, const Clock &clock, Platform &platform,
                AlarmActions *actions = nullptr);
    ~Application() override;

    // Where Start reads the reminders: at once, or a few files at a time from the event loop,
    // which puts the tray icon up meanwhile (the program's own start; `loaded` tells when they
    // are in).
    enum class Reading
    {
        Now,
        InBackground
    };
    // The start-up sequence: the tray icon, the reminders read and the start-up pass, the
    // tick. The main window is built only when it is first needed. What a killed save left in
    // msg is removed first, unless another program may be saving there (`msgLocked` false:
    // this one does not hold msg's lock).
    void Start(bool msgLocked = true, Reading reading = Reading::Now);
    // The tick, twice a second ("Timer1"): the due check, and every tenth tick the tray icon
    // put up again if the tray has lost it.
    void tick();
    void ShowTrayIcon();
    // The tray icon's tooltip names the next ring: found again once that minute is over, when
    // the scheduler says it may have changed, and at midnight for "сегодня" and "завтра".
    void updateNextRing();

    // Whether the reading at start, a step at a time, is still under way.
    bool readingAtStart() const;
    const QString &programDir() const { return m_programDir; }
    const Clock &clock() const { return m_clock; }
    Platform &platform() { return m_platform; }
    ReminderTable &table() { return m_table; }
    Scheduler &scheduler() { return *m_scheduler; }
    MessageCatalogue &messages() { return *m_messages; }
    // The main window, built on first use: a session that never opens it spends nothing on
    // its list, fonts and pictures.
    MainWindow *mainWindow();
    bool hasMainWindow() const { return m_mainWindow != nullptr; }
    TrayIcon *tray() const { return m_tray; }
    AboutWindow *aboutWindow() const;
    EditorWindow *editorWindow() const;
    EditorState &editorState() { return m_editorState; }

    // Says that the reminders beside the executable were copied into the data folder.
    void tellRemindersCopied(const CopiedReminders &copied);
    // Reads the msg folder into the table and the main list.
    void LoadReminders();
    // Rewrites the file of list line `index` with its check-box state; true exactly when the
    // file was written (see WriteReminderFromTable), and then the table's `Enabled` follows.
    bool writeReminderFromList(int index, bool ticked);
    // Asks whether to delete the reminder of list line `index`. "Да" deletes the file the
    // question named, whatever the list shows by then.
    void askToDelete(int index);

    // Ends the program; tests replace it.
    std::function<void()> quitProgram;

    // The ticks since the tray icon was last looked after.
    int TrayRefreshTicks = 0;

signals:
    // The reminders were read and the start-up pass is done; the tick runs from now on.
    void loaded();

public slots:
    // Shows the main window, as the tray's double-click and "Главное меню" do.
    void showMainWindow();
    void OpenEditorForNew();
    void OpenEditorForEdit(int index);
    void showAbout();
    void requestExit();

private:
    void deleteReminder(const QString &fileName);
    // The main window waits for the editor and for a message box it owns: it is enabled only
    // when neither is open.
    void enableMainWindow();
    // The editor saved or was closed without saving; it goes away next.
    void editorDone(bool saved);
    // The table was loaded anew: the scheduler and the list follow it.
    void tableReloaded();
    EditorWindow *createEditor();
    void openSoundBrowser();
    // The tray icon, the reminders read, the tick; again on every reload after a save. A
    // reload that shows the main window again at once passes keepShown, so a shown window
    // stays mapped.
    void Load(bool keepShown = false);
    // The table is in: the start-up pass, once a start, then the tick.
    void tableIn();
    // One step of the reading at start: the listing, or the next few files; after the last,
    // the table and the start-up pass.
    void readStep();
    // After a save: the main window is loaded again and ends shown and enabled.
    void reloadMainWindow();

    // Qt's own texts in Russian, while this application runs.
    std::unique_ptr<QTranslator> m_qtTexts;
    QString m_programDir;
    const Clock &m_clock;
    QTimer *m_tick = nullptr; // "Timer1"
    // With no tray icon put up 10 s after start-up (no tray on the desktop), the main window
    // is shown, so the user is never left without a way in ("noTrayTimer").
    QTimer *m_noTray = nullptr;
    Platform &m_platform;
    std::unique_ptr<AlarmActions> m_ownActions;
    SoundModule *m_sounds = nullptr; // the alarm windows' module, when they are our own
    ReminderTable m_table;
    EditorState m_editorState;
    std::unique_ptr<FiredStore> m_firedStore;
    std::unique_ptr<StateStore> m_stateStore;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<MessageCatalogue> m_messages;
    TrayIcon *m_tray = nullptr;
    std::unique_ptr<MainWindow> m_mainWindow;
    QPointer<AboutWindow> m_about;
    QPointer<EditorWindow> m_editor;
    QPointer<SoundBrowserWindow> m_browser;
    // What the tooltip was last found by: the scheduler's changes() and the day; and when it
    // is found again as time passes, at the minute it names.
    std::optional<quint64> m_ringChanges;
    QDate m_ringDay;
    QDateTime m_ringAt;
    // The reading at start: each timeout is a step; a load (after a save) ends it.
    QTimer *m_readStep = nullptr;
    bool m_startPassDone = false;
    struct StartRead
    {
        bool removeStale = false; // what a killed save left goes first
        QStringList names;        // msg's reminder files, once listed
        qsizetype next = -1;      // the next name to read; -1 before the listing
        ReminderTable table;
    } m_startRead;
};
