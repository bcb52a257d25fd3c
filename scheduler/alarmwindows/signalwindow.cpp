#include "scheduler/alarmwindows/signalwindow.h"

#include "reminders/soundfile.h"
#include "scheduler/alarmwindows/alarmwindow.h"
#include "scheduler/alarmwindows/soundmodule.h"
#include "scheduler/sound/soundplayer.h"

#include <QCloseEvent>
#include <QLabel>

SignalWindow::SignalWindow(Platform &platform, SoundModule &sounds, const QString &programDir,
                           QWidget *parent)
    : ChromeWindow("frmSignal", 7395, 5955, parent), m_sounds(sounds), m_programDir(programDir)
{
    setTitle(QStringLiteral("Сообщение"), 3615, 3735);

    m_message = Named(new QLabel(QStringLiteral("Сообщение"), this), "Label1");
    m_message->setTextFormat(Qt::PlainText); // the reminder's own text, never markup
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setFont(MessageFont());
    m_message->setGeometry(TwRect(240, 600, 6975, 4695));

    m_lateLine = Named(new QLabel(this), "lblLate");
    m_lateLine->setTextFormat(Qt::PlainText);
    m_lateLine->setFont(MessageFont());
    m_lateLine->setGeometry(TwRect(240, 5460, 5760, 375));
    m_lateLine->hide();

    m_okButton = Named(MakeWordButton(QStringLiteral("Ok"), TwRect(6120, 5460, 1155, 375), this),
                       "Command2");
    connect(m_okButton, &QPushButton::clicked, this, &QWidget::close);
    setDefaultButton(m_okButton);
    addClosePicture(7020, 80);
    MakeAlarmWindow(this, platform);
}

SignalWindow::~SignalWindow() = default;

void SignalWindow::setMessage(const QString &text, const QTime &due)
{
    m_message->setText(ToDisplayText(text));
    m_lateLine->setText(due.isValid() ? LateLine(due) : QString());
    m_lateLine->setVisible(due.isValid());
}

QString SignalWindow::LateLine(const QTime &due)
{
    return QStringLiteral("Должно было сработать в %1").arg(due.toString(QStringLiteral("H:mm")));
}

void SignalWindow::playSound(const QString &soundSpec)
{
    const QString file = LocalSoundFile(m_programDir, soundSpec);
    if (file.isEmpty()) {
        stopSound();
        return;
    }
    if (!m_player)
        m_player = m_sounds.createPlayer();
    if (m_player)
        m_player->play(file);
}

void SignalWindow::stopSound()
{
    if (m_player)
        m_player->stop();
}

void SignalWindow::closeEvent(QCloseEvent *event)
{
    stopSound();
    ChromeWindow::closeEvent(event);
}
