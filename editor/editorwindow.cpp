#include "editor/editorwindow.h"

#include "dialogs/messagecatalogue.h"
#include "reminders/clock.h"
#include "reminders/filewords.h"
#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"
#include "reminders/reminderwriters.h"
#include "reminders/rules.h"
#include "reminders/schedulewording.h"
#include "resources/pictures.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

using enum Pictures::EditorPictureSlot;

// The indices of the five fields ("lblText").
enum Field
{
    Day = 0,
    Month = 1,
    Year = 2,
    Minute = 3,
    Hour = 4
};

struct FieldDesign
{
    qint16 EditorState::*value;
    int bottom;
    int top;
    int pageSteps; // the steps of Page Up and Page Down
    int leftTwips;
    int widthTwips;
    const char16_t *name; // for assistive tools
    const char16_t *designText;
};

// Indexed like `lblText`; all are 285 twips high at top 840.
const FieldDesign kFields[5] = {
    {&EditorState::EditDay, 1, 31, 10, 285, 375, u"День", u"01"},
    {&EditorState::EditMonth, 1, 12, 1, 795, 975, u"Месяц", u"января"},
    {&EditorState::EditYear, 1700, 3000, 10, 1905, 615, u"Год", u"2002"},
    {&EditorState::EditMinute, 0, 59, 10, 4290, 375, u"Минуты", u"00"},
    {&EditorState::EditHour, 0, 23, 10, 3810, 375, u"Часы", u"00"},
};

struct Arrow
{
    Field field;
    int step;
    int leftTwips;
    int topTwips;
};

// Indexed like `picDownUp`: the pairs are not numbered alike.
const Arrow kArrows[10] = {
    {Day, +1, 660, 840},   {Day, -1, 660, 975},   {Month, -1, 1770, 975},  {Month, +1, 1770, 840},
    {Year, -1, 2520, 975}, {Year, +1, 2520, 840}, {Minute, +1, 4665, 840}, {Minute, -1, 4665, 960},
    {Hour, +1, 4185, 840}, {Hour, -1, 4185, 975},
};

// What a field shows for its value: the month by its name (none outside 1..12 leaves the
// field as it is), the year whole, the others in two digits.
QString FieldText(int field, int value)
{
    if (field == Month)
        return value >= 1 && value <= 12 ? MonthGenitive(quint8(value)) : QString();
    return field == Year ? QString::number(value) : TwoDigits(value);
}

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
    : ChromeWindow("frmSet", 5520, 5625, parent), m_state(state), m_messages(messages),
      m_programDir(programDir), m_clock(clock)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Pictures::EditorBeige);
    setPalette(pal);
    setTitle(QStringLiteral("Новая запись"));
    enableDragging(5535);
    addClosePicture(5130, 80);

    buildFields();
    buildArrows();
    buildChoices();
    buildTexts();
    buildButtons();
    placeInTabOrder();
    Load();
}

// The five fields ("lblText"), black on white in a single border.
void EditorWindow::buildFields()
{
    for (int i = 0; i < 5; ++i) {
        const FieldDesign &design = kFields[i];
        auto *field = Named(new EditorField(m_state.*design.value, design.bottom, design.top,
                                            design.pageSteps, this),
                            "lblText", i);
        field->setGeometry(TwRect(design.leftTwips, 840, design.widthTwips, 285));
        field->setTextOf([i](int value) { return FieldText(i, value); });
        field->setText(QString::fromUtf16(design.designText));
        field->setAccessibleName(QString::fromUtf16(design.name));
        m_fields[i] = field;
    }
}

// The spinner arrows ("picDownUp") beside the fields. A press steps the field at once and,
// held, every 250 ms after.
void EditorWindow::buildArrows()
{
    for (int i = 0; i < 10; ++i) {
        const Arrow &design = kArrows[i];
        EditorField *field = m_fields[design.field];
        auto *arrow = Named(new ArrowButton(this), "picDownUp", i);
        arrow->move(Tw(design.leftTwips), Tw(design.topTwips));
        arrow->setAccessibleName(field->accessibleName() + (design.step > 0
                                                                ? QStringLiteral(" больше")
                                                                : QStringLiteral(" меньше")));
        // The press gives the field the focus, so the keys go on from there.
        connect(arrow, &QAbstractButton::pressed, field, [field, step = design.step] {
            field->setFocus(Qt::MouseFocusReason);
            field->stepBy(step);
        });
        m_arrows[i] = arrow;
    }
}

void EditorWindow::buildChoices()
{
    const QString dateCaptions[6] = {
        QStringLiteral("   День, месяц, год"), QStringLiteral("   День, месяц"),
        QStringLiteral("   Только день"),      QStringLiteral("   Ежедневно"),
        QStringLiteral("   Рабочие дни"),      QStringLiteral("  Выходные дни")};
    const QString timeCaptions[4] = {
        QStringLiteral("   Часы, минуты"), QStringLiteral("   Только часы"),
        QStringLiteral("   Только минуты"), QStringLiteral("   При запуске")};
    const QString msgCaptions[2] = {QStringLiteral("  Показывать"),
                                    QStringLiteral("  Не показывать")};
    const QString soundCaptions[2] = {QStringLiteral("  Есть"), QStringLiteral("  Нет")};
    for (Group group : {Group::Date, Group::Time, Group::Msg, Group::Sound}) {
        auto *members = new QButtonGroup(this);
        m_groups[group] = members;
        connect(members, &QButtonGroup::idClicked, this,
                [this, group](int member) { chosen(group, member); });
    }
    for (int i = 0; i < 6; ++i) // two columns of three
        buildChoice<ChoiceButton>(Group::Date, i, dateCaptions[i], i < 3 ? 285 : 2040,
                                  1320 + 240 * (i % 3));
    for (int i = 0; i < 4; ++i)
        buildChoice<ChoiceButton>(Group::Time, i, timeCaptions[i], 3810, 1200 + 240 * i);
    for (int i = 0; i < 2; ++i) {
        buildChoice<ChoiceButton>(Group::Msg, i, msgCaptions[i], i == 0 ? 360 : 1680, 2760);
        buildChoice<ChoiceButton>(Group::Sound, i, soundCaptions[i], i == 0 ? 360 : 1080, 4005);
    }
    m_hideWinBox =
        buildChoice<TickBox>(Group::HideWin, 0, QStringLiteral("   Свернуть все окна"), 1320, 4710);
    m_offCompBox = buildChoice<TickBox>(Group::OffComp, 0, QStringLiteral("   Выключить компьютер"),
                                        3120, 4710);
    for (Group group : {Group::HideWin, Group::OffComp}) {
        TickBox *box = group == Group::HideWin ? m_hideWinBox : m_offCompBox;
        connect(box, &QAbstractButton::clicked, this,
                [this, group](bool ticked) { *toggleFlag(group) = ticked; });
    }
}

// The message box ("Text1") and the sound path ("Text2").
void EditorWindow::buildTexts()
{
    m_messageText = Named(new MessageTextBox(this), "Text1");
    m_messageText->setGeometry(TwRect(360, 3000, 4770, 615));
    m_messageText->setDesignText(QStringLiteral("Текст сообщения...\r\n"));
    m_messageText->document()->setDocumentMargin(2);
    m_messageText->setAccessibleName(QStringLiteral("Текст"));

    m_soundPath = Named(new QLineEdit(this), "Text2");
    m_soundPath->setGeometry(TwRect(345, 4245, 4020, 285));
    m_soundPath->setAccessibleName(QStringLiteral("Звук"));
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
    m_buttons = addOkCancelButtons(3060, 4230, 5100);
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { askOrSave(0); });
}

// Tab goes through the window as it reads: the fields, the date and the time choices, the
// message, the sound, the two toggles, Ok and Отмена. A choice group is one stop.
void EditorWindow::placeInTabOrder()
{
    QList<QWidget *> order{m_fields[Day], m_fields[Month], m_fields[Year], m_fields[Hour],
                           m_fields[Minute]};
    const auto members = [this](Group group) {
        const QList<QAbstractButton *> buttons = m_groups.at(group)->buttons();
        return QList<QWidget *>(buttons.begin(), buttons.end());
    };
    order << members(Group::Date) << members(Group::Time) << members(Group::Msg) << m_messageText
          << members(Group::Sound) << m_soundPath << m_browseButton << m_hideWinBox << m_offCompBox
          << m_buttons[0] << m_buttons[1];
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

template <typename Box>
Box *EditorWindow::buildChoice(Group group, int member, const QString &caption, int leftTwips,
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
    const int index = m_groups.contains(group) ? member : -1;

    // The caption starts a little right of the box, under it; its leading blanks keep the
    // words clear of the box. Two blanks are too few for that: the words start as after three.
    auto *label = Named(new QLabel(caption, this), captionName, index);
    label->setTextFormat(Qt::PlainText);
    const qsizetype blanks = caption.indexOf(QStringView(caption).trimmed().first(1));
    if (blanks < 3)
        label->setIndent(label->fontMetrics().horizontalAdvance(QString(3 - blanks, u' ')));
    label->move(Tw(leftTwips + 105), Tw(topTwips - 30));
    label->adjustSize();
    label->resize(label->width(), Tw(240));
    auto *box = Named(new Box(this), boxName, index);
    box->move(Tw(leftTwips), Tw(topTwips));
    box->raise();
    box->setCaption(label);
    // Every box is a stop of Tab at first, so that the tab order can place it; a group then
    // keeps its chosen member alone (Load).
    box->setFocusPolicy(Qt::StrongFocus);
    if (QButtonGroup *members = m_groups.contains(group) ? m_groups.at(group) : nullptr)
        members->addButton(box, member);
    return box;
}

void EditorWindow::Load()
{
    const qreal ratio = Pictures::PictureRatio();
    for (int i = 0; i < int(m_pictures.size()); ++i)
        m_pictures[i] = Pictures::EditorPicture(i, ratio);
    for (int i = 0; i < 10; ++i) {
        const bool up = kArrows[i].step > 0;
        const int rest = up ? ArrowUp : ArrowDown;
        const int held = up ? ArrowUpHeld : ArrowDownHeld;
        m_arrows[i]->setPictures(m_pictures.data(), {rest, held, rest, held});
    }
    // The openers run this again once they have set the values, so the boxes show them.
    for (const auto &[group, members] : m_groups) {
        for (QAbstractButton *member : members->buttons()) {
            static_cast<ChoiceButton *>(member)->setPictures(
                m_pictures.data(),
                {CircleEmpty, CircleEmptyPressed, CircleChosen, CircleChosenPressed});
        }
        showChoice(group);
        placeTabStop(group);
    }
    for (Group group : {Group::HideWin, Group::OffComp}) {
        TickBox *box = group == Group::HideWin ? m_hideWinBox : m_offCompBox;
        box->setPictures(m_pictures.data(),
                         {BoxEmpty, BoxEmptyPressed, BoxTicked, BoxTickedPressed});
        box->setChecked(*toggleFlag(group));
    }
}

void EditorWindow::showChoice(Group group)
{
    QButtonGroup *members = m_groups.at(group);
    const std::span<bool> flags = radioFlags(group);
    members->setExclusive(false);
    for (std::size_t i = 0; i < flags.size(); ++i)
        members->button(int(i))->setChecked(flags[i]);
    members->setExclusive(true);
}

void EditorWindow::placeTabStop(Group group)
{
    // The chosen member, or the first where none is chosen; a focused group keeps the focus
    // on it, so the keys go on from the choice.
    const std::span<bool> flags = radioFlags(group);
    const auto chosen = std::find(flags.begin(), flags.end(), true);
    const int stop = chosen == flags.end() ? 0 : int(chosen - flags.begin());
    QButtonGroup *members = m_groups.at(group);
    bool focused = false;
    for (QAbstractButton *member : members->buttons()) {
        focused = focused || member->hasFocus();
        member->setFocusPolicy(members->id(member) == stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    if (focused)
        members->button(stop)->setFocus(Qt::OtherFocusReason);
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

bool *EditorWindow::toggleFlag(Group group)
{
    if (group == Group::HideWin)
        return &m_state.HideWinChecked;
    if (group == Group::OffComp)
        return &m_state.OffCompChecked;
    return nullptr;
}

// A member chosen anew clears the others; the one chosen already stays as it is.
void EditorWindow::chosen(Group group, int member)
{
    const std::span<bool> flags = radioFlags(group);
    if (!flags[member]) {
        enableGroupControls(group, false);
        std::fill(flags.begin(), flags.end(), false);
        flags[member] = true;
        if (member == 0)
            enableGroupControls(group, true);
    }
    showChoice(group);
    placeTabStop(group);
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

void EditorWindow::showValues()
{
    for (EditorField *field : m_fields)
        field->showValue();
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

void EditorWindow::askOrSave(int from)
{
    if (from <= 0) {
        if (const auto never = WhyNeverRings(m_state, m_clock.now())) {
            ask(never->why == NeverRings::NoSuchDay ? Message::NoSuchDay : Message::MomentPassed,
                fieldOf(never->fault), 1);
            return;
        }
    }
    if (from <= 1 && SoundNeverPlays(m_state, m_soundPath->text(), m_programDir)) {
        ask(Message::SoundFileMissing, m_soundPath, 2);
        return;
    }
    save();
}

void EditorWindow::ask(Message message, QWidget *fault, int next)
{
    m_fault = fault;
    m_messages.ShowMessage(message, this, QString(), [self = QPointer(this), next] {
        if (self) {
            self->m_fault = nullptr;
            self->askOrSave(next);
        }
    });
}

EditorField *EditorWindow::fieldOf(qint16 EditorState::*value) const
{
    for (int i = 0; i < 5; ++i) {
        if (kFields[i].value == value)
            return m_fields[i];
    }
    return m_fields[Day];
}

void EditorWindow::save()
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
        m_messages.ShowMessage(Message::SaveFailed, this);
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

// Enter is Ok from every control: the message box takes it to break the line, and a word
// button for itself.
void EditorWindow::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !qobject_cast<QPushButton *>(focusWidget())) {
        if (m_buttons[0]->isEnabled())
            m_buttons[0]->click();
        event->accept();
        return;
    }
    ChromeWindow::keyPressEvent(event);
}

// Tab and Shift+Tab go to the next stop along the chain. Qt's own walk back stumbles over the
// fields' inner text boxes (their focus goes to the field) and ends in another field.
bool EditorWindow::focusNextPrevChild(bool next)
{
    QWidget *from = focusWidget();
    if (!from)
        return ChromeWindow::focusNextPrevChild(next);
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (w->window() == this && !w->focusProxy() && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// Back from a question with Исправить, the keyboard is on what is to be put right.
void EditorWindow::changeEvent(QEvent *event)
{
    ChromeWindow::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled() && m_fault) {
        m_fault->setFocus(Qt::OtherFocusReason);
        m_fault = nullptr;
    }
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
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
