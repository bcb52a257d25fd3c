#include "reminders/reminderwriters.h"

#include "reminders/rulecodes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

const QString kOk = QStringLiteral("ok");
const QString kOff = QStringLiteral("off");

// Names are tried up to N followed by this number.
constexpr int kLastCandidate = 32767;

// A number of one digit gets a "0" in front: "05", but "12".
QString TwoDigits(qint16 value)
{
    QString text = QString::number(value);
    if (text.size() == 1)
        text.prepend(u'0');
    return text;
}

template <std::size_t N> int FirstChosen(const std::array<bool, N> &group)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (group[i])
            return int(i);
    }
    return -1;
}

bool NameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool RowExists(const ReminderTable &t, int index)
{
    for (qsizetype size :
         {t.FileName.size(), t.DateRule.size(), t.DateValue.size(), t.TimeRule.size(),
          t.TimeValue.size(), t.SoundSpec.size(), t.WinMsg.size(), t.MessageText.size(),
          t.OffComp.size(), t.HideWin.size()}) {
        if (index < 0 || index >= size)
            return false;
    }
    return true;
}

bool WriteLines(const QString &programDir, const QString &fileName, const ReminderLines &lines,
                const QDateTime &stamp)
{
    if (fileName.isEmpty())
        return false;
    return WriteReminderFile(QDir(MsgFolder(programDir)).filePath(fileName),
                             ComposeReminderFile(lines, stamp));
}

} // namespace

ReminderLines LinesFromEditor(const EditorState &state, const QString &messageText,
                              const QString &soundPath)
{
    ReminderLines lines;
    const QString day = TwoDigits(state.EditDay);
    const QString month = TwoDigits(state.EditMonth);
    switch (FirstChosen(state.DateChoice)) {
    case 0:
        lines.dateLine = day + u'.' + month + u'.' + QString::number(state.EditYear);
        break;
    case 1:
        lines.dateLine = RuleWord::DayMonth;
        lines.dateValue = day + u'.' + month;
        break;
    case 2:
        lines.dateLine = RuleWord::OnlyDay;
        lines.dateValue = day;
        break;
    case 3:
        lines.dateLine = RuleWord::Always;
        break;
    case 4:
        lines.dateLine = RuleWord::WorkingDays;
        break;
    case 5:
        lines.dateLine = RuleWord::Weekend;
        break;
    }

    const QString hour = QString::number(state.EditHour);
    const QString minute = TwoDigits(state.EditMinute);
    switch (FirstChosen(state.TimeChoice)) {
    case 0:
        lines.timeLine = hour + u':' + minute;
        break;
    case 1:
        lines.timeLine = RuleWord::OnlyHour;
        lines.timeValue = hour;
        break;
    case 2:
        lines.timeLine = RuleWord::OnlyMin;
        lines.timeValue = minute;
        break;
    case 3:
        lines.timeLine = RuleWord::Run;
        break;
    }

    lines.select = kOk; // saving from the editor always switches the reminder on
    lines.message = messageText;
    lines.winMsg = state.MsgChoice[0];
    switch (FirstChosen(state.SoundChoice)) {
    case 0:
        lines.sound = soundPath;
        break;
    case 1:
        lines.sound = kOff;
        break;
    }
    lines.hideWin = state.HideWinChecked;
    lines.offComp = state.OffCompChecked;
    return lines;
}

ReminderLines LinesFromTable(const ReminderTable &table, int index, bool checked)
{
    ReminderLines lines;
    lines.dateLine = DateRuleLine(table.DateRule[index]);
    lines.dateValue = table.DateValue[index];
    lines.timeLine = TimeRuleLine(table.TimeRule[index]);
    lines.timeValue = table.TimeValue[index];
    lines.select = checked ? kOk : QStringLiteral("-");
    lines.message = table.MessageText[index];
    lines.winMsg = table.WinMsg[index];
    const QString &sound = table.SoundSpec[index];
    lines.sound = sound == QLatin1String("beep") ? kOff : sound;
    lines.hideWin = table.HideWin[index];
    lines.offComp = table.OffComp[index];
    return lines;
}

CreateResult CreateFileExclusively(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile temp(QFileInfo(path).dir().filePath(QStringLiteral(".new-XXXXXX")));
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush())
        return CreateResult::Failed;
    // Unlike QFile::rename, this never replaces an entry that is already there.
    if (temp.rename(path)) {
        temp.setAutoRemove(false);
        return CreateResult::Created;
    }
    return NameTaken(path) ? CreateResult::NameTaken : CreateResult::Failed;
}

std::optional<QString> SaveNewReminder(const QString &programDir, const EditorState &state,
                                       const QString &messageText, const QString &soundPath,
                                       const QDateTime &stamp)
{
    const QString msgDir = MsgFolder(programDir);
    QDir().mkpath(msgDir);
    const QDir msg(msgDir);
    const QByteArray bytes =
        ComposeReminderFile(LinesFromEditor(state, messageText, soundPath), stamp);
    const QString base = QString::number(ListReminderFolder(msgDir).size());
    for (int k = 0; k <= kLastCandidate; ++k) {
        const QString name = k == 0 ? base : base + QString::number(k);
        switch (CreateFileExclusively(msg.filePath(name), bytes)) {
        case CreateResult::Created:
            return name;
        case CreateResult::NameTaken:
            continue;
        case CreateResult::Failed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool SaveEditedReminder(const QString &programDir, const QString &fileName,
                        const EditorState &state, const QString &messageText,
                        const QString &soundPath, const QDateTime &stamp)
{
    return WriteLines(programDir, fileName, LinesFromEditor(state, messageText, soundPath), stamp);
}

bool WriteReminderFromTable(const QString &programDir, const ReminderTable &table, int index,
                            bool checked, const QDateTime &stamp)
{
    if (!RowExists(table, index))
        return false;
    // A file another program has deleted since the load stays deleted: the list's copy of
    // it must not bring it back.
    if (!QFileInfo(QDir(MsgFolder(programDir)).filePath(table.FileName[index])).isFile())
        return false;
    return WriteLines(programDir, table.FileName[index], LinesFromTable(table, index, checked),
                      stamp);
}
