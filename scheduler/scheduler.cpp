#include "scheduler/scheduler.h"

#include "reminders/rulecodes.h"

#include <QStringView>

#include <algorithm>

namespace {

const QString kSoundOff = QStringLiteral("off");

// A number of one digit gets a "0" in front: "05", but "12".
QString TwoDigits(int value)
{
    QString text = QString::number(value);
    if (text.size() == 1)
        text.prepend(u'0');
    return text;
}

// Today as the date rules compare it: texts, not numbers.
struct DayTexts
{
    explicit DayTexts(const QDate &date)
        : day(TwoDigits(date.day())), month(TwoDigits(date.month())),
          year(QString::number(date.year())), dayMonth(day + u'.' + month),
          // Qt counts Monday 1 to Sunday 7; only Saturday and Sunday matter here.
          weekend(date.dayOfWeek() >= 6)
    {}

    QString day;
    QString month;
    QString year;
    QString dayMonth;
    bool weekend;
};

// The first code that equals the rule decides; any other text is a fixed date, of which
// only characters 1-2, 4-5 and 7-10 are looked at. Both passes count Saturday and Sunday as
// the weekend.
bool DateDue(const QString &rule, const QString &value, const DayTexts &today)
{
    if (rule == RuleCode::DayMonth)
        return value == today.dayMonth;
    if (rule == RuleCode::OnlyDay)
        return value == today.day;
    if (rule == RuleCode::Always)
        return true;
    if (rule == RuleCode::WorkingDays)
        return !today.weekend;
    if (rule == RuleCode::Weekend)
        return today.weekend;
    const QStringView date(rule);
    return date.mid(0, 2) == today.day && date.mid(3, 2) == today.month &&
           date.mid(6, 4) == today.year;
}

// A fixed time of five characters has a two-digit hour; any other length a one-digit hour.
// The hour is compared unpadded, so "09:30" never matches.
bool FixedTimeMatches(QStringView time, const QString &hour, const QString &minute)
{
    if (time.size() == 5)
        return time.mid(0, 2) == hour && time.mid(3, 2) == minute;
    return time.mid(0, 1) == hour && time.mid(2, 2) == minute;
}

} // namespace

Scheduler::Scheduler(ReminderTable &table, const Clock &clock, AlarmActions &actions)
    : m_table(table), m_clock(clock), m_actions(actions)
{}

void Scheduler::CheckDueReminders()
{
    const QDateTime now = m_clock.now();
    const QDate today = now.date();
    // A daily reminder must ring every day, so a new day arms everything as a load would.
    // Only a date later than any seen before counts: a clock set back across midnight and
    // running forward again must not ring the same minute twice.
    if (m_latestDate.isValid() && today > m_latestDate)
        startNewDay();
    if (!m_latestDate.isValid() || today > m_latestDate)
        m_latestDate = today;
    checkDates(Pass::Tick, now, today < m_latestDate);
}

void Scheduler::CheckStartupReminders()
{
    checkDates(Pass::Startup, m_clock.now(), false);
}

// The clock is read once a pass: every row is judged by the same moment, and a pass that
// runs over midnight cannot fire a row by the new day before the new day has armed it.
void Scheduler::checkDates(Pass pass, const QDateTime &now, bool replaying)
{
    const DayTexts day(now.date());
    const QString hour = QString::number(now.time().hour());
    const QString minute = TwoDigits(now.time().minute());
    const int last = m_table.LastIndex;
    int rows = rowCount();
    for (int i = 0; i <= last && i < rows; ++i) {
        if (!m_table.Enabled[i] || !m_table.Armed[i])
            continue;
        // While the clock stands on a day already passed, a reminder that has rung since
        // the load may already have rung for this very minute.
        if (replaying && firedSinceLoad(i))
            continue;
        if (!DateDue(m_table.DateRule[i], m_table.DateValue[i], day))
            continue;
        const quint64 generation = m_generation;
        if (pass == Pass::Tick)
            fireAt(i, hour, minute);
        else
            FireStartupReminder(i);
        // An action led to a load: the rows are other reminders now, left to the next pass.
        if (m_generation != generation)
            return;
        rows = rowCount();
    }
}

void Scheduler::FireReminder(int index)
{
    const QTime time = m_clock.now().time();
    fireAt(index, QString::number(time.hour()), TwoDigits(time.minute()));
}

void Scheduler::fireAt(int index, const QString &hour, const QString &minute)
{
    if (index < 0 || index >= rowCount())
        return;
    const QString &rule = m_table.TimeRule[index];
    if (rule == RuleCode::Run)
        return;

    if (rule == RuleCode::OnlyMin) {
        if (m_table.TimeValue[index] != minute || m_table.LastFiredHour[index] == hour)
            return;
        markFired(index);
        const quint64 generation = m_generation;
        runActions(index);
        // The hour is read again: the actions may have taken the clock into the next hour.
        if (m_generation == generation && index < rowCount())
            m_table.LastFiredHour[index] = QString::number(m_clock.now().time().hour());
        return;
    }

    const bool due = rule == RuleCode::OnlyHour ? m_table.TimeValue[index] == hour
                                                : FixedTimeMatches(rule, hour, minute);
    if (!due)
        return;
    // Disarmed before the actions, so nothing they start can fire the reminder again.
    m_table.Armed[index] = false;
    markFired(index);
    runActions(index);
}

void Scheduler::FireStartupReminder(int index)
{
    if (index < 0 || index >= rowCount() || m_table.TimeRule[index] != RuleCode::Run)
        return;
    runActions(index);
}

void Scheduler::tableReloaded()
{
    ++m_generation;
    m_latestDate = QDate();
    m_fired.clear();
}

void Scheduler::startNewDay()
{
    const int rows = rowCount();
    for (int i = 0; i < rows; ++i) {
        m_table.Armed[i] = true;
        m_table.LastFiredHour[i] = QString();
    }
}

void Scheduler::markFired(int index)
{
    if (index >= m_fired.size())
        m_fired.resize(rowCount(), false);
    m_fired[index] = true;
}

void Scheduler::runActions(int index)
{
    // Copies: an action may lead to a reload that replaces the table.
    const bool hideWin = m_table.HideWin[index];
    const bool winMsg = m_table.WinMsg[index];
    const QString message = m_table.MessageText[index];
    const QString sound = m_table.SoundSpec[index];
    const bool offComp = m_table.OffComp[index];

    if (hideWin)
        m_actions.minimiseAllWindows();
    if (winMsg)
        m_actions.showMessage(message);
    if (sound != kSoundOff)
        m_actions.playSound(sound);
    if (offComp)
        m_actions.showShutdownCountdown();
}

int Scheduler::rowCount() const
{
    const ReminderTable &t = m_table;
    return int(
        std::min({t.DateRule.size(), t.DateValue.size(), t.TimeRule.size(), t.TimeValue.size(),
                  t.SoundSpec.size(), t.WinMsg.size(), t.MessageText.size(), t.Enabled.size(),
                  t.OffComp.size(), t.HideWin.size(), t.Armed.size(), t.LastFiredHour.size()}));
}

bool Scheduler::firedSinceLoad(int index) const
{
    return index < m_fired.size() && m_fired[index];
}
