/*
 * Shows a fired reminder's message, an optional line with the time it was due, and its sound. Ok
 * closes the window, and a snooze choice appears only while a reminder file is set. Snoozing emits
 * `snoozed` with the chosen minutes and then closes. Every close stops the sound, and the player
 * is made on the first playable sound and kept for later ones.
 */
#include "scheduler/alarmwindows/signalwindow.h"

#include "reminders/soundfile.h"
#include "resources/pictures.h"
#include "scheduler/alarmwindows/alarmwindow.h"
#include "scheduler/alarmwindows/soundmodule.h"
#include "scheduler/snoozes.h"
#include "scheduler/sound/soundplayer.h"

#include <QCloseEvent>
#include <QComboBox>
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
    m_message->setGeometry(TwRect(240, 600, 6975, 4320));

    m_lateLine = Named(new QLabel(this), "lblLate");
    m_lateLine->setTextFormat(Qt::PlainText);
    m_lateLine->setFont(MessageFont());
    m_lateLine->setGeometry(TwRect(240, 4980, 6975, 375));
    m_lateLine->hide();

    m_snoozeButton =
        Named(MakeWordButton(QStringLiteral("Отложить"), TwRect(240, 5460, 1155, 375), this),
              "cmdSnooze");
    m_snoozeChoice = Named(new QComboBox(this), "cmbSnooze"); // not editable: no typing
    // Each item's data holds its minutes, which snoozeMinutes reads back instead of parsing the
    // words.
    for (const int minutes : kSnoozeChoices)
        m_snoozeChoice->addItem(SnoozeWords(minutes), minutes);
    m_snoozeChoice->setGeometry(TwRect(1515, 5460, 1095, 375));
    m_snoozeChoice->setFont(m_snoozeButton->font());
    m_snoozeChoice->setAccessibleName(QStringLiteral("Отложить на"));
    m_snoozeChoice->setStyleSheet(
        QStringLiteral("QComboBox { background: %1; color: black; border: 1px solid %2;"
                       " padding-left: 4px; }"
                       "QComboBox:focus { border: 2px solid %3; }")
            .arg(Pictures::ButtonYellow.name(), Pictures::ButtonEdge.name(),
                 Pictures::FocusGreen.name()));
    setSnoozeMinutes(kDefaultSnoozeMinutes);
    // An empty name hides the snooze controls until a reminder's file is set.
    setReminder(QString());
    connect(m_snoozeButton, &QPushButton::clicked, this, [this] {
        // The minutes are read before close; closing also stops the sound.
        emit snoozed(snoozeMinutes());
        close();
    });

    m_okButton = Named(MakeWordButton(QStringLiteral("Ok"), TwRect(6120, 5460, 1155, 375), this),
                       "Command2");
    connect(m_okButton, &QPushButton::clicked, this, &QWidget::close);
    // Return and Enter press Ok once the window's key guard lets keys through.
    setDefaultButton(m_okButton);
    // The keyboard starts on Ok, as before there was a snooze; Tab goes on to the snooze.
    setTabOrder(m_okButton, m_snoozeButton);
    setTabOrder(m_snoozeButton, m_snoozeChoice);
    m_okButton->setFocus();
    addClosePicture(7020, 80);
    MakeAlarmWindow(this, platform);
}

SignalWindow::~SignalWindow() = default;

void SignalWindow::setMessage(const QString &text, const QTime &due)
{
    m_message->setText(ToDisplayText(text));
    // A valid due of 9:05 shows "Должно было сработать в 9:05"; an invalid one empties and hides
    // the line.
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
    // When there is no local regular file to play, whatever is playing stops, so an earlier
    // reminder's sound does not go on under this one.
    if (file.isEmpty()) {
        stopSound();
        return;
    }
    // Made once on first use and then reused; if the module gives no player, nothing plays.
    if (!m_player)
        m_player = m_sounds.createPlayer();
    if (m_player)
        m_player->play(file);
}

void SignalWindow::setReminder(const QString &fileName)
{
    m_reminder = fileName;
    m_snoozeButton->setVisible(!fileName.isEmpty());
    m_snoozeChoice->setVisible(!fileName.isEmpty());
}

void SignalWindow::setSnoozeMinutes(int minutes)
{
    const int index = m_snoozeChoice->findData(minutes);
    // A value not among the choices falls back to the default minutes.
    m_snoozeChoice->setCurrentIndex(index >= 0 ? index
                                               : m_snoozeChoice->findData(kDefaultSnoozeMinutes));
}

int SignalWindow::snoozeMinutes() const
{
    return m_snoozeChoice->currentData().toInt();
}

QString SignalWindow::SnoozeWords(int minutes)
{
    // 60 reads as "1 час"; any other value reads as minutes, so 15 becomes "15 мин".
    return minutes == 60 ? QStringLiteral("1 час") : QStringLiteral("%1 мин").arg(minutes);
}

void SignalWindow::stopSound()
{
    if (m_player)
        m_player->stop();
}

void SignalWindow::closeEvent(QCloseEvent *event)
{
    // Every way of closing passes through here, so each of them silences the sound.
    stopSound();
    ChromeWindow::closeEvent(event);
}
