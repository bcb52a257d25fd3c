#pragma once

#include "chrome/windowchrome.h"

#include <QTime>

#include <memory>

class Platform;
class QLabel;
class SoundModule;
class SoundPlayer;

// `frmSignal`: shows a fired reminder's message, topmost and without taking the focus, and
// owns the player that plays its sound. Closing it ends the sound and destroys it.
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

    // The player ("MP1"), created when a sound is first played, so that a session without
    // sounds never loads the sound module; null before.
    SoundPlayer *player() const { return m_player.get(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_message = nullptr;
    QLabel *m_lateLine = nullptr; // when a reminder fires late, the time it was due
    QPushButton *m_okButton = nullptr;
    SoundModule &m_sounds;
    QString m_programDir;
    std::unique_ptr<SoundPlayer> m_player;
};
