#include "scheduler/alarmwindows/signalwindow.h"

#include "platform/platform.h"
#include "scheduler/alarmwindows/soundmodule.h"
#include "scheduler/sound/soundplayer.h"

#include <QCloseEvent>
#include <QLabel>

SignalWindow::SignalWindow(Platform &platform, SoundModule &sounds, const QString &programDir,
                           QWidget *parent)
    : ChromeWindow(parent), m_sounds(sounds), m_programDir(programDir)
{
    setObjectName(QStringLiteral("frmSignal"));
    setAttribute(Qt::WA_DeleteOnClose);
    setTitle(QStringLiteral("Сообщение"), 3615, 3735);

    Label1 = new QLabel(QStringLiteral("Сообщение"), this);
    Label1->setTextFormat(Qt::PlainText); // the reminder's own text, never markup
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(MessageFont());

    lblLate = new QLabel(this);
    lblLate->setTextFormat(Qt::PlainText);
    lblLate->setFont(MessageFont());
    lblLate->setGeometry(TwRect(240, 5460, 5760, 375));
    lblLate->hide();

    Command2 = MakeWordButton(QStringLiteral("Ok"), TwRect(4320, 4080, 1155, 375), this);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    setDefaultButton(Command2);
    addClosePicture(3960, 360);
    connect(this, &ChromeWindow::closePictureClicked, this, &QWidget::close);

    // The load steps: the main window's look and size, then the controls' places.
    setFixedSize(Tw(7395), Tw(5955));
    Label1->setGeometry(TwRect(240, 600, 6975, 4695));
    Command2->move(Tw(6120), Tw(5460));
    addClosePicture(7020, 80);
    // It comes while the user may be typing in another program: a stray Return must not
    // close it unread, so it never takes the keyboard.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    SetTopmost(this, true);
    platform.keepOutOfTaskList(this);
    CenterOnScreen(this);
}

SignalWindow::~SignalWindow() = default;

void SignalWindow::setMessage(const QString &text, const QTime &due)
{
    Label1->setText(ToDisplayText(text));
    lblLate->setText(
        due.isValid()
            ? QStringLiteral("Должно было сработать в %1").arg(due.toString(QStringLiteral("H:mm")))
            : QString());
    lblLate->setVisible(due.isValid());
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
