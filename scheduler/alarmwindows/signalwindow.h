#pragma once

#include "chrome/windowchrome.h"

#include <QTime>

#include <memory>

class Platform;
class QComboBox;
class QLabel;
class SoundModule;
class SoundPlayer;

// `frmSignal`: shows a fired reminder's message, topmost and without taking the focus, and
// owns the player that plays its sound. Closing it ends the sound and destroys it.
// "Отложить" closes it too and asks for the reminder again after the minutes chosen beside it.
class SignalWindow : public ChromeWindow
{
    Q_OBJECT
public:
    // Relative sound paths are taken relative to programDir; the player comes from `sounds`.
    SignalWindow(Platform &platform, SoundModule &sounds, const QString &programDir,
                 QWidget *parent = nullptr);
    ~SignalWindow() override;

    // `due`, when given, is the time a reminder firing late was due: the window says so.
    void setMessage(const QString &text, const QTime &due = QTime());
    // What the window says below a late reminder's message.
    static QString LateLine(const QTime &due);
    // Only a local regular file is played, never a URL; anything else is silence, and it
    // ends the sound that was playing, as a new sound would.
    void playSound(const QString &soundSpec);
    void stopSound();

    // The reminder shown, by its file name; without one the window offers no snooze.
    void setReminder(const QString &fileName);
    const QString &reminder() const { return m_reminder; }
    // The snooze length offered, one of kSnoozeChoices.
    void setSnoozeMinutes(int minutes);
    int snoozeMinutes() const;
    // The words of a snooze length: "10 мин", "1 час".
    static QString SnoozeWords(int minutes);

    // The player ("MP1"), created when a sound is first played, so that a session without
    // sounds never loads the sound module; null before.
    SoundPlayer *player() const { return m_player.get(); }

signals:
    // "Отложить" was clicked; the window closes next.
    void snoozed(int minutes);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_message = nullptr;
    QLabel *m_lateLine = nullptr; // when a reminder fires late, the time it was due
    QPushButton *m_okButton = nullptr;
    QPushButton *m_snoozeButton = nullptr;
    QComboBox *m_snoozeChoice = nullptr;
    QString m_reminder;
    SoundModule &m_sounds;
    QString m_programDir;
    std::unique_ptr<SoundPlayer> m_player;
};
