#pragma once

#include "app/windowchrome.h"

#include <QTime>

class Platform;
class QAudioOutput;
class QLabel;
class QMediaPlayer;

// `frmSignal`: shows a fired reminder's message, topmost and without taking the focus, and
// owns the player `MP1` that plays its sound. Closing it ends the sound and destroys it.
class SignalWindow : public ChromeWindow
{
    Q_OBJECT
public:
    explicit SignalWindow(Platform &platform, QWidget *parent = nullptr);
    ~SignalWindow() override;

    // `due`, when given, is the time a reminder firing late was due: the window says so.
    void setMessage(const QString &text, const QTime &due = QTime());
    // The sound text is always a local file, never a URL; what cannot be played is silence.
    void playSound(const QString &soundSpec);
    void stopSound();

    QLabel *Label1 = nullptr;
    QLabel *lblLate = nullptr;
    QPushButton *Command2 = nullptr;
    // Created when a sound is first played, so a system without decoders runs the rest.
    QMediaPlayer *MP1() const { return m_player; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
};
