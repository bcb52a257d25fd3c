#pragma once

#include "chrome/windowchrome.h"

#include <QTime>

#include <memory>

class Platform;
class QLabel;
class SoundModule;
class SoundPlayer;

// `frmSignal`: shows a fired reminder's message, topmost and without taking the focus, and
// owns the player `MP1` that plays its sound. Closing it ends the sound and destroys it.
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
    // Only a local regular file is played, never a URL; anything else is silence, and it
    // ends the sound that was playing, as a new sound would.
    void playSound(const QString &soundSpec);
    void stopSound();

    QLabel *Label1 = nullptr;
    QLabel *lblLate = nullptr;
    QPushButton *Command2 = nullptr;
    // Created when a sound is first played, so a system without decoders runs the rest.
    SoundPlayer *MP1() const { return m_player.get(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    SoundModule &m_sounds;
    QString m_programDir;
    std::unique_ptr<SoundPlayer> m_player;
};
