#include "editor/editorwindow.h"

#include "dialogs/messagecatalogue.h"
#include "reminders/clock.h"
#include "reminders/filewords.h"
#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"
#include "reminders/reminderwriters.h"
#include "reminders/schedulewording.h"
#include "resources/pictures.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

using enum Pictures::EditorPictureSlot;

// The label indices of the five fields.
enum Field
{
    Day = 0,
    Month = 1,
    Year = 2,
    Minute = 3,
    Hour = 4
};

struct Arrow
{
    qint16 EditorState::*field;
    Field label;
    int step;
    int bottom;
    int top;
    int leftTwips;
    int topTwips;
};

// Indexed like `picDownUp`: the pairs are not numbered alike.
const Arrow kArrows[10] = {
    {&EditorState::EditDay, Day, +1, 1, 31, 660, 840},
    {&EditorState::EditDay, Day, -1, 1, 31, 660, 975},
    {&EditorState::EditMonth, Month, -1, 1, 12, 1770, 975},
    {&EditorState::EditMonth, Month, +1, 1, 12, 1770, 840},
    {&EditorState::EditYear, Year, -1, 1700, 3000, 2520, 975},
    {&EditorState::EditYear, Year, +1, 1700, 3000, 2520, 840},
    {&EditorState::EditMinute, Minute, +1, 0, 59, 4665, 840},
    {&EditorState::EditMinute, Minute, -1, 0, 59, 4665, 960},
    {&EditorState::EditHour, Hour, +1, 0, 23, 4185, 840},
    {&EditorState::EditHour, Hour, -1, 0, 23, 4185, 975},
};

void PaintFrame(QPainter &p, const QRect &r, const QString &heading)
{
    p.setPen(Pictures::FrameGrey);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawRect(r.adjusted(1, 1, 0, 0));
    const QFontMetrics metrics(p.font());
    const QRect text(r.left() + 8, r.top() - metrics.height() / 2,
                     metrics.horizontalAdvance(heading) + 6, metrics.height());
    p.fillRect(text, Pictures::EditorBeige);
    p.setPen(Qt::black);
    p.drawText(text, Qt::AlignCenter, heading);
}

} // namespace

EditorWindow::EditorWindow(EditorState &state, MessageCatalogue &messages,
                           const QString &programDir, const Clock &clock, QWidget *parent)
    : ChromeWindow(parent), m_state(state), m_messages(messages), m_programDir(programDir),
      m_clock(clock)
{
    setObjectName(QStringLiteral("frmSet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Tw(5520), Tw(5625));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Pictures::EditorBeige);
    setPalette(pal);
    setTitle(QStringLiteral("Новая запись"));
    enableDragging(5535);
    addClosePicture(5130, 80);
    connect(this, &ChromeWindow::closePictureClicked, this, &QWidget::close);

    buildFields();
    buildArrows();
    buildCheckBoxes();
    buildTexts();
    buildButtons();
    m_arrowTimer = Named(new QTimer(this), "Timer1");
    m_arrowTimer->setInterval(250);
    connect(m_arrowTimer, &QTimer::timeout, this, &EditorWindow::stepHeldArrows);
    placeInTabOrder();
    Load();
}

// The five fields ("lblText"), black on white in a single border.
void EditorWindow::buildFields()
{
    const QRect places[5] = {TwRect(285, 840, 375, 285), TwRect(795, 840, 975, 285),
                             TwRect(1905, 840, 615, 285), TwRect(4290, 840, 375, 285),
                             TwRect(3810, 840, 375, 285)};
    const QString texts[5] = {QStringLiteral("01"), QStringLiteral("января"),
                              QStringLiteral("2002"), QStringLiteral("00"), QStringLiteral("00")};
    for (int i = 0; i < 5; ++i) {
        auto *label = Named(new QLabel(texts[i], this), "lblText", i);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(places[i]);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAutoFillBackground(true);
        QPalette white = label->palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(white);
        label->setFocusPolicy(Qt::TabFocus);
        label->installEventFilter(this); // the keys that step it, and its focus mark
        m_fields[i] = label;
    }
}

// The spinner arrows ("picDownUp") beside the fields.
void EditorWindow::buildArrows()
{
    for (int i = 0; i < 10; ++i) {
        auto *arrow = Named(new PictureBox(this), "picDownUp", i);
        arrow->move(Tw(kArrows[i].leftTwips), Tw(kArrows[i].topTwips));
        connect(arrow, &PictureBox::pressed, this, [this, i] { arrowPressed(i); });
        connect(arrow, &PictureBox::released, this, [this, i] { arrowReleased(i); });
        m_arrows[i] = arrow;
    }
}

void EditorWindow::buildCheckBoxes()
{
    const QString dateCaptions[6] = {
        QStringLiteral("   День, месяц, год"), QStringLiteral("   День, месяц"),
        QStringLiteral("   Только день"),      QStringLiteral("   Ежедневно"),
        QStringLiteral("   Рабочие дни"),      QStringLiteral("  Выходные дни")};
    for (int i = 0; i < 6; ++i) // two columns of three
        buildCheckBox(Group::Date, i, dateCaptions[i], i < 3 ? 285 : 2040, 1320 + 240 * (i % 3));
    const QString timeCaptions[4] = {
        QStringLiteral("   Часы, минуты"), QStringLiteral("   Только часы"),
        QStringLiteral("   Только минуты"), QStringLiteral("   При запуске")};
    for (int i = 0; i < 4; ++i)
        buildCheckBox(Group::Time, i, timeCaptions[i], 3810, 1200 + 240 * i);
    buildCheckBox(Group::Msg, 0, QStringLiteral("  Показывать"), 360, 2760);
    buildCheckBox(Group::Msg, 1, QStringLiteral("  Не показывать"), 1680, 2760);
    buildCheckBox(Group::Sound, 0, QStringLiteral("  Есть"), 360, 4005);
    buildCheckBox(Group::Sound, 1, QStringLiteral("  Нет"), 1080, 4005);
    buildCheckBox(Group::HideWin, 0, QStringLiteral("   Свернуть все окна"), 1320, 4710);
    buildCheckBox(Group::OffComp, 0, QStringLiteral("   Выключить компьютер"), 3120, 4710);
}

// The message box ("Text1") and the sound path ("Text2").
void EditorWindow::buildTexts()
{
    m_messageText = Named(new MessageTextBox(this), "Text1");
    m_messageText->setGeometry(TwRect(360, 3000, 4770, 615));
    m_messageText->setDesignText(QStringLiteral("Текст сообщения...\r\n"));
    m_messageText->document()->setDocumentMargin(2);

    m_soundPath = Named(new QLineEdit(this), "Text2");
    m_soundPath->setGeometry(TwRect(345, 4245, 4020, 285));
    m_soundPath->setMaxLength(kMaxSoundPathLength);
    m_soundPath->setValidator(new Cp1251Validator(m_soundPath));
    // The limit is for typing: a longer path set by the program stays whole, and typing
    // never makes it longer.
    connect(m_soundPath, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_soundPath->setMaxLength(std::max(kMaxSoundPathLength, int(text.size())));
    });
    m_soundPath->setText(QStringLiteral("Нет"));
    m_soundPath->setEnabled(false);
    for (QWidget *box :
         {static_cast<QWidget *>(m_messageText), static_cast<QWidget *>(m_soundPath)}) {
        QPalette colours = box->palette();
        colours.setColor(QPalette::Base, Qt::white);
        colours.setColor(QPalette::Text, Qt::black);
        // Disabled, a box takes the window's ground and grey words, still readable.
        colours.setColor(QPalette::Disabled, QPalette::Base, Pictures::EditorBeige);
        colours.setColor(QPalette::Disabled, QPalette::Text, Pictures::DisabledGrey);
        box->setPalette(colours);
    }
}

void EditorWindow::buildButtons()
{
    m_browseButton = Named(
        MakeWordButton(QStringLiteral("Обзор"), TwRect(4380, 4245, 735, 285), this), "Command2");
    m_browseButton->setEnabled(false);
    connect(m_browseButton, &QPushButton::clicked, this, &EditorWindow::browseClicked);
    m_buttons[0] = Named(MakeWordButton(QStringLiteral("Ok"), TwRect(3060, 5100, 1095, 375), this),
                         "Command1", 0);
    m_buttons[1] =
        Named(MakeWordButton(QStringLiteral("Отмена"), TwRect(4230, 5100, 1095, 375), this),
              "Command1", 1);
    connect(m_buttons[0], &QPushButton::clicked, this, &EditorWindow::okClicked);
    connect(m_buttons[1], &QPushButton::clicked, this, &QWidget::close);
}

// Tab goes through the window as it reads: the fields, the date and the time choices, the
// message, the sound, the two toggles, Ok and Отмена. A choice group is one stop.
void EditorWindow::placeInTabOrder()
{
    QList<QWidget *> order{m_fields[Day], m_fields[Month], m_fields[Year], m_fields[Hour],
                           m_fields[Minute]};
    order << QList<QWidget *>(m_dateBoxes.begin(), m_dateBoxes.end())
          << QList<QWidget *>(m_timeBoxes.begin(), m_timeBoxes.end()) << m_msgBoxes[0]
          << m_msgBoxes[1] << m_messageText << m_soundBoxes[0] << m_soundBoxes[1] << m_soundPath
          << m_browseButton << m_hideWinBox << m_offCompBox << m_buttons[0] << m_buttons[1];
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void EditorWindow::buildCheckBox(Group group, int member, const QString &caption, int leftTwips,
                                 int topTwips)
{
    // The names of the group's boxes and captions; a toggle is no array.
    static const std::map<Group, std::pair<QString, QString>> kNames{
        {Group::Date, {QStringLiteral("picChDate"), QStringLiteral("lblChDate")}},
        {Group::Time, {QStringLiteral("picChTime"), QStringLiteral("lblChTime")}},
        {Group::Msg, {QStringLiteral("picChMsg"), QStringLiteral("lblChMsg")}},
        {Group::Sound, {QStringLiteral("picChSound"), QStringLiteral("lblChSound")}},
        {Group::HideWin, {QStringLiteral("picChHideW"), QStringLiteral("lblChHideW")}},
        {Group::OffComp, {QStringLiteral("picChOffC"), QStringLiteral("lblChOffC")}}};
    const auto &[boxName, captionName] = kNames.at(group);
    const bool toggle = group == Group::HideWin || group == Group::OffComp;

    // The caption starts a little right of the box, under it; its leading blanks keep the
    // words clear of the box.
    auto *label = Named(new QLabel(caption, this), captionName, toggle ? -1 : member);
    label->setTextFormat(Qt::PlainText);
    label->move(Tw(leftTwips + 105), Tw(topTwips - 30));
    label->adjustSize();
    label->resize(label->width(), Tw(240));
    label->installEventFilter(this);
    auto *box = Named(new PictureBox(this), boxName, toggle ? -1 : member);
    box->move(Tw(leftTwips), Tw(topTwips));
    box->raise();
    // Every box is a stop of Tab at first, so that the tab order can place it (it passes over
    // widgets that take no focus); a group then keeps its chosen member alone (Load).
    box->setFocusPolicy(Qt::TabFocus);
    box->installEventFilter(this);
    const CheckBox which{group, member};
    connect(box, &PictureBox::pressed, this, [this, which] { checkBoxPressed(which); });
    connect(box, &PictureBox::released, this, [this, which] { checkBoxReleased(which); });
    m_checkBoxes[label] = which;
    m_checkBoxes[box] = which;
    m_captions[box] = label;
    boxSlot(group, member) = box;
}

PictureBox *&EditorWindow::boxSlot(Group group, int member)
{
    switch (group) {
    case Group::Date:
        return m_dateBoxes[member];
    case Group::Time:
        return m_timeBoxes[member];
    case Group::Msg:
        return m_msgBoxes[member];
    case Group::Sound:
        return m_soundBoxes[member];
    case Group::HideWin:
        return m_hideWinBox;
    case Group::OffComp:
        break;
    }
    return m_offCompBox;
}

void EditorWindow::Load()
{
    const qreal ratio = Pictures::PictureRatio();
    for (int i = 0; i < int(m_pictures.size()); ++i)
        m_pictures[i] = Pictures::EditorPicture(i, ratio);
    for (int i = 0; i < 10; ++i)
        showPicture(m_arrows[i], kArrows[i].step > 0 ? ArrowUp : ArrowDown);
    // The openers run this again once they have set the values, so the boxes show them.
    for (Group group : {Group::Date, Group::Time, Group::Sound, Group::Msg}) {
        const std::span<bool> flags = radioFlags(group);
        const std::span<PictureBox *const> boxes = radioBoxes(group);
        for (std::size_t i = 0; i < flags.size(); ++i)
            showPicture(boxes[i], flags[i] ? CircleChosen : CircleEmpty);
    }
    for (Group group : {Group::HideWin, Group::OffComp})
        showPicture(toggleBox(group), *toggleFlag(group) ? BoxTicked : BoxEmpty);
    for (Group group : {Group::Date, Group::Time, Group::Sound, Group::Msg})
        placeTabStop(group);
}

void EditorWindow::placeTabStop(Group group)
{
    // The chosen member, or the first where none is chosen; a focused group keeps the focus
    // on it, so the keys go on from the choice.
    const std::span<bool> flags = radioFlags(group);
    const std::span<PictureBox *const> boxes = radioBoxes(group);
    const auto chosen = std::find(flags.begin(), flags.end(), true);
    const std::size_t stop = chosen == flags.end() ? 0 : std::size_t(chosen - flags.begin());
    bool focused = false;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        focused = focused || boxes[i]->hasFocus();
        boxes[i]->setFocusPolicy(i == stop ? Qt::TabFocus : Qt::NoFocus);
    }
    if (focused)
        boxes[stop]->setFocus(Qt::OtherFocusReason);
}

std::span<bool> EditorWindow::radioFlags(Group group)
{
    switch (group) {
    case Group::Date:
        return m_state.DateChoice;
    case Group::Time:
        return m_state.TimeChoice;
    case Group::Msg:
        return m_state.MsgChoice;
    case Group::Sound:
        return m_state.SoundChoice;
    default:
        return {};
    }
}

std::span<PictureBox *const> EditorWindow::radioBoxes(Group group) const
{
    switch (group) {
    case Group::Date:
        return m_dateBoxes;
    case Group::Time:
        return m_timeBoxes;
    case Group::Msg:
        return m_msgBoxes;
    case Group::Sound:
        return m_soundBoxes;
    default:
        return {};
    }
}

bool *EditorWindow::toggleFlag(Group group)
{
    if (group == Group::HideWin)
        return &m_state.HideWinChecked;
    if (group == Group::OffComp)
        return &m_state.OffCompChecked;
    return nullptr;
}

PictureBox *EditorWindow::toggleBox(Group group) const
{
    if (group == Group::HideWin)
        return m_hideWinBox;
    if (group == Group::OffComp)
        return m_offCompBox;
    return nullptr;
}

void EditorWindow::showPicture(PictureBox *box, int picture)
{
    box->setPicture(picture, m_pictures[picture]);
}

void EditorWindow::checkBoxPressed(CheckBox which)
{
    if (bool *flag = toggleFlag(which.group)) {
        showPicture(toggleBox(which.group), *flag ? BoxTickedPressed : BoxEmptyPressed);
        return;
    }
    const bool chosen = radioFlags(which.group)[which.member];
    showPicture(radioBoxes(which.group)[which.member],
                chosen ? CircleChosenPressed : CircleEmptyPressed);
}

void EditorWindow::checkBoxReleased(CheckBox which)
{
    if (bool *flag = toggleFlag(which.group)) {
        showPicture(toggleBox(which.group), *flag ? BoxEmpty : BoxTicked);
        *flag = !*flag;
        return;
    }
    const std::span<bool> flags = radioFlags(which.group);
    const std::span<PictureBox *const> boxes = radioBoxes(which.group);
    if (flags[which.member]) {
        showPicture(boxes[which.member], CircleChosen);
        return;
    }
    enableGroupControls(which.group, false);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        flags[i] = false;
        showPicture(boxes[i], CircleEmpty);
    }
    showPicture(boxes[which.member], CircleChosen);
    flags[which.member] = true;
    if (which.member == 0)
        enableGroupControls(which.group, true);
    placeTabStop(which.group);
}

// The controls that the message and the sound group switch; the texts stay as they are.
void EditorWindow::enableGroupControls(Group group, bool on)
{
    if (group == Group::Msg) {
        m_messageText->setEnabled(on);
    } else if (group == Group::Sound) {
        m_soundPath->setEnabled(on);
        m_browseButton->setEnabled(on);
    }
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    const auto field = std::find(m_fields.begin(), m_fields.end(), watched);
    if (field != m_fields.end())
        return fieldEvent(int(field - m_fields.begin()), event);
    const auto caption = m_checkBoxes.find(watched);
    if (caption != m_checkBoxes.end() && m_captions.contains(watched))
        return checkBoxEvent(caption->second, m_captions.at(watched), event);
    if (caption != m_checkBoxes.end()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            checkBoxPressed(caption->second);
            return true;
        case QEvent::MouseButtonRelease:
            checkBoxReleased(caption->second);
            return true;
        default:
            break;
        }
    }
    return ChromeWindow::eventFilter(watched, event);
}

// The focused field or choice shows highlighted, as selected text does.
void EditorWindow::markFocus(QLabel *label, bool focused, bool field)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window,
                 focused ? palette().color(QPalette::Highlight) : QColor(Qt::white));
    pal.setColor(QPalette::WindowText,
                 focused ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
    label->setPalette(pal);
    label->setAutoFillBackground(focused || field); // a caption is otherwise transparent
}

// A focused field steps with the keys as with its arrows: Up and Down by one, Page Up and
// Page Down by ten where the range is long enough for it (all but the month).
bool EditorWindow::fieldEvent(int field, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        markFocus(m_fields[field], event->type() == QEvent::FocusIn, true);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool page = key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    const int step = key == Qt::Key_Up || key == Qt::Key_PageUp       ? +1
                     : key == Qt::Key_Down || key == Qt::Key_PageDown ? -1
                                                                      : 0;
    if (step == 0 || (page && field == Month))
        return false;
    for (int arrow = 0; arrow < 10; ++arrow) {
        if (kArrows[arrow].label == field && kArrows[arrow].step == step) {
            for (int i = 0; i < (page ? 10 : 1); ++i)
                arrowStep(arrow);
        }
    }
    return true;
}

// A focused choice: Space chooses it or flips the toggle; the arrow keys move a group's
// choice to the member before or after, round the group.
bool EditorWindow::checkBoxEvent(CheckBox which, QLabel *caption, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        markFocus(caption, event->type() == QEvent::FocusIn, false);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Space) {
        if (!key->isAutoRepeat())
            checkBoxReleased(which);
        return true;
    }
    const int members = int(radioFlags(which.group).size());
    const int step = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down ? +1
                     : key->key() == Qt::Key_Left || key->key() == Qt::Key_Up  ? -1
                                                                               : 0;
    if (members == 0 || step == 0)
        return false;
    checkBoxReleased({which.group, (which.member + step + members) % members});
    return true;
}

void EditorWindow::showField(int label, qint16 value)
{
    if (label == Month)
        ShowMonthName();
    else if (label == Year)
        m_fields[Year]->setText(QString::number(value));
    else
        m_fields[label]->setText(TwoDigits(value));
}

void EditorWindow::showValues()
{
    showField(Day, m_state.EditDay);
    showField(Month, m_state.EditMonth);
    showField(Year, m_state.EditYear);
    showField(Hour, m_state.EditHour);
    showField(Minute, m_state.EditMinute);
}

void EditorWindow::ShowMonthName()
{
    if (m_state.EditMonth >= 1 && m_state.EditMonth <= 12)
        m_fields[Month]->setText(MonthGenitive(quint8(m_state.EditMonth)));
}

void EditorWindow::arrowStep(int index)
{
    const Arrow &arrow = kArrows[index];
    qint16 &field = m_state.*arrow.field;
    // Only the end the arrow moves towards is tested: a value read from a file outside the
    // range walks back into it step by step.
    int value = field + arrow.step;
    if (arrow.step > 0 && value > arrow.top)
        value = arrow.bottom;
    else if (arrow.step < 0 && value < arrow.bottom)
        value = arrow.top;
    field = qint16(value);
    showField(arrow.label, field);
}

void EditorWindow::arrowPressed(int index)
{
    m_arrowHeld.fill(false);
    m_arrowHeld[index] = true;
    showPicture(m_arrows[index], kArrows[index].step > 0 ? ArrowUpHeld : ArrowDownHeld);
    arrowStep(index);
    m_arrowTimer->start();
}

void EditorWindow::arrowReleased(int index)
{
    showPicture(m_arrows[index], kArrows[index].step > 0 ? ArrowUp : ArrowDown);
    m_arrowHeld[index] = false;
    m_arrowTimer->stop();
}

void EditorWindow::stepHeldArrows()
{
    for (int i = 0; i < 10; ++i) {
        if (m_arrowHeld[i])
            arrowStep(i);
    }
}

void EditorWindow::resetDateAndTime()
{
    // 01 января of the current year, 00:00, no rule chosen, no shutdown.
    m_state.EditDay = 1;
    m_state.EditMonth = 1;
    m_state.EditYear = qint16(m_clock.now().date().year());
    m_state.EditHour = 0;
    m_state.EditMinute = 0;
    m_state.DateChoice.fill(false);
    m_state.TimeChoice.fill(false);
    m_state.OffCompChecked = false;
}

void EditorWindow::OpenEditorForNew()
{
    if (isVisible()) {
        // Opened again from the tray menu: what the user has typed so far stays.
        ShowInFront(this, true);
        return;
    }
    m_state.EditingExisting = false;
    m_fileName.clear();
    resetDateAndTime();
    m_state.DateChoice[0] = true;
    m_state.TimeChoice[0] = true;
    m_state.SoundChoice = {false, true};
    m_state.MsgChoice = {true, false};
    m_state.HideWinChecked = true;

    Load();
    showValues();
    setTitle(QStringLiteral("Новая запись"));
    CenterOnScreen(this);
    ShowInFront(this, true);
}

void EditorWindow::OpenEditorForEdit(const QString &fileName)
{
    m_fileName = fileName;
    std::optional<ReminderRead> read;
    if (!fileName.isEmpty())
        read = ReadReminderFile(QDir(MsgFolder(m_programDir)).filePath(fileName));
    QString message;
    QString soundPath;
    m_state = EditorStateFromRead(read.value_or(ReminderRead()),
                                  qint16(m_clock.now().date().year()), &message, &soundPath);
    m_state.EditingExisting = true;

    Load();
    setTitle(QStringLiteral("Редактирование записи"));
    showValues();
    // A group the file chose nothing in leaves its controls as they are; where it chose both
    // members, the second has the last word.
    for (Group group : {Group::Msg, Group::Sound}) {
        const std::span<bool> flags = radioFlags(group);
        if (flags[0] || flags[1])
            enableGroupControls(group, !flags[1]);
    }
    m_messageText->setText(message);
    setSoundPath(soundPath);
    CenterOnScreen(this);
    ShowInFront(this, true);
}

void EditorWindow::setSoundPath(const QString &path)
{
    m_soundPath->setMaxLength(std::max(kMaxSoundPathLength, int(path.size())));
    m_soundPath->setText(path);
}

void EditorWindow::okClicked()
{
    const QString message = m_messageText->text();
    const QString soundPath = m_soundPath->text();
    const QDateTime stamp = m_clock.now();
    const bool written =
        m_state.EditingExisting
            ? SaveEditedReminder(m_programDir, m_fileName, m_state, message, soundPath, stamp)
            : SaveNewReminder(m_programDir, m_state, message, soundPath, stamp).has_value();
    if (!written) {
        // Everything stays as typed, so the user can free the folder and press Ok again.
        m_messages.MessageOwner = this;
        m_messages.ShowMessage(Message::SaveFailed);
        return;
    }
    m_saved = true;
    const QPointer<EditorWindow> self(this);
    emit saved();
    if (self)
        close();
}

void EditorWindow::browseClicked()
{
    emit browseRequested();
    setEnabled(false);
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    m_arrowTimer->stop();
    if (!m_saved)
        emit closedWithoutSaving();
    ChromeWindow::closeEvent(event);
}

void EditorWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Pictures::PaintWindowBackground(p, rect(), Pictures::EditorBeige);
    QFont headings = font();
    headings.setBold(true);
    p.setFont(headings);
    PaintFrame(p, TwRect(120, 600, 3540, 1560), QStringLiteral("Дата"));
    PaintFrame(p, TwRect(3720, 600, 1680, 1560), QStringLiteral("Время"));
    PaintFrame(p, TwRect(120, 2280, 5280, 2730), QStringLiteral("Сообщение"));
    PaintFrame(p, TwRect(240, 2520, 5040, 1200), QStringLiteral("Текст"));
    PaintFrame(p, TwRect(240, 3780, 5040, 810), QStringLiteral("Звук"));
}
