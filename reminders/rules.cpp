#include "reminders/rules.h"

#include "reminders/editorstate.h"
#include "reminders/filewords.h"
#include "reminders/schedulewording.h"

#include <QStringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A number taken from some characters of a line; anything that is no 16-bit number leaves
// the value as it was.
void TakeNumber(qint16 &value, QStringView text)
{
    bool ok = false;
    const short number = text.trimmed().toShort(&ok);
    if (ok)
        value = number;
}

// Dates hold "dd.mm.yyyy", or the beginning of it, "dd.mm" or "dd"; only the places count.
struct DateParts
{
    explicit DateParts(QStringView n) : day(n.mid(0, 2)), month(n.mid(3, 2)), year(n.mid(6, 4)) {}
    QStringView day;
    QStringView month;
    QStringView year;
};

// A fixed time holds "H:mm" or "HH:mm": five characters have a two-digit hour, any other
// length a one-digit hour.
struct TimeParts
{
    explicit TimeParts(QStringView n)
        : hour(n.mid(0, n.size() == 5 ? 2 : 1)), minute(n.mid(hour.size() + 1, 2))
    {}
    QStringView hour;
    QStringView minute;
};

// A number of a date or time: -1 for anything else.
int NumberOf(QStringView text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : -1;
}

// The first day from `from`, up to the search's end, that the callable accepts a date of the
// month or year for: the next month or year is tried while `date(step)` is no date or earlier.
template <typename Date> QDate FirstDate(const QDate &from, int steps, Date date)
{
    for (int step = 0; step <= steps; ++step) {
        const QDate d = date(step);
        if (d.isValid() && d >= from)
            return d;
    }
    return QDate();
}

// The first day from `from` on that `due` takes, trying a week.
template <typename Due> QDate FirstWeekday(const QDate &from, Due due)
{
    return FirstDate(from, 6, [&](int step) {
        const QDate d = from.addDays(step);
        return due(d) ? d : QDate();
    });
}

void ReadDay(EditorState &s, const QString &numbers)
{
    TakeNumber(s.EditDay, DateParts(numbers).day);
}
void ReadDayMonth(EditorState &s, const QString &numbers)
{
    ReadDay(s, numbers);
    TakeNumber(s.EditMonth, DateParts(numbers).month);
}
void ReadDate(EditorState &s, const QString &numbers)
{
    ReadDayMonth(s, numbers);
    TakeNumber(s.EditYear, DateParts(numbers).year);
}
QString WriteDay(const EditorState &s)
{
    return TwoDigits(s.EditDay);
}
QString WriteDayMonth(const EditorState &s)
{
    return WriteDay(s) + u'.' + TwoDigits(s.EditMonth);
}
QString WriteDate(const EditorState &s)
{
    return WriteDayMonth(s) + u'.' + QString::number(s.EditYear);
}

// The hour is written without a leading zero ("9:05", "14:30"), the minute with one.
void ReadHour(EditorState &s, const QString &numbers)
{
    TakeNumber(s.EditHour, numbers);
}
void ReadMinute(EditorState &s, const QString &numbers)
{
    TakeNumber(s.EditMinute, numbers);
}
void ReadTime(EditorState &s, const QString &numbers)
{
    const TimeParts time(numbers);
    TakeNumber(s.EditHour, time.hour);
    TakeNumber(s.EditMinute, time.minute);
}
QString WriteHour(const EditorState &s)
{
    return QString::number(s.EditHour);
}
QString WriteMinute(const EditorState &s)
{
    return TwoDigits(s.EditMinute);
}
QString WriteTime(const EditorState &s)
{
    return WriteHour(s) + u':' + WriteMinute(s);
}

// The days the date rules reach. A day and month is there when a leap year has it: 29
// February rings in leap years. Where no day is, the month is at fault when it is none, else
// the day (also for 29 February of a year that is no leap year).
DayReach NoDay(const EditorState &s)
{
    const bool month = s.EditMonth >= 1 && s.EditMonth <= 12;
    return {false, {}, month ? &EditorState::EditDay : &EditorState::EditMonth};
}
DayReach FixedDateReach(const EditorState &s)
{
    const QDate day(s.EditYear, s.EditMonth, s.EditDay);
    if (!day.isValid()) {
        DayReach none = NoDay(s);
        if (QDate(2000, s.EditMonth, s.EditDay).isValid() && !(s.EditMonth == 2 && s.EditDay == 29))
            none.fault = &EditorState::EditYear; // a year the calendar does not have
        return none;
    }
    return {true, day, nullptr};
}
DayReach DayMonthReach(const EditorState &s)
{
    return QDate(2000, s.EditMonth, s.EditDay).isValid() ? DayReach() : NoDay(s);
}
DayReach OnlyDayReach(const EditorState &s)
{
    return s.EditDay >= 1 && s.EditDay <= 31 ? DayReach()
                                             : DayReach{false, {}, &EditorState::EditDay};
}

// The last minute of a day that the time rules reach.
QTime FixedTimeReach(const EditorState &s)
{
    return QTime(s.EditHour, s.EditMinute);
}
QTime OnlyHourReach(const EditorState &s)
{
    return QTime(s.EditHour, 59);
}
QTime OnlyMinReach(const EditorState &s)
{
    return QTime(23, s.EditMinute);
}

// Both the tick and the start-up count Saturday and Sunday as the weekend.
QString FixedDateText(const QString &n)
{
    return n;
}
bool FixedDateDue(const QString &n, const DayTexts &day)
{
    const DateParts date(n);
    return date.day == day.day && date.month == day.month && date.year == day.year;
}
QDate FixedDateNext(const QString &n, const QDate &from)
{
    const DateParts date(n);
    return FirstDate(from, 0, [&](int) {
        return QDate(NumberOf(date.year), NumberOf(date.month), NumberOf(date.day));
    });
}
QString DayMonthText(const QString &n)
{
    const DateParts date(n);
    return date.day.toString() + u' ' + NumberWord(date.month, MonthGenitive);
}
bool DayMonthDue(const QString &n, const DayTexts &day)
{
    return n == day.dayMonth;
}
QDate DayMonthNext(const QString &n, const QDate &from)
{
    const DateParts date(n);
    return FirstDate(from, kSearchYears, [&](int step) {
        return QDate(from.year() + step, NumberOf(date.month), NumberOf(date.day));
    });
}
QString OnlyDayText(const QString &n)
{
    return u"Ежемесячно "_s + n + u" числа"_s;
}
bool OnlyDayDue(const QString &n, const DayTexts &day)
{
    return n == day.day;
}
QDate OnlyDayNext(const QString &n, const QDate &from)
{
    // Every day of the month but the 31st comes within two months, the 31st within three.
    const QDate first(from.year(), from.month(), 1);
    return FirstDate(from, 3, [&](int step) {
        const QDate month = first.addMonths(step);
        return QDate(month.year(), month.month(), NumberOf(n));
    });
}
QString AlwaysText(const QString &)
{
    return u"Ежедневно"_s;
}
bool AlwaysDue(const QString &, const DayTexts &)
{
    return true;
}
QDate AlwaysNext(const QString &, const QDate &from)
{
    return from;
}
QString WorkingDaysText(const QString &)
{
    return u"В рабочие дни"_s;
}
bool WorkingDaysDue(const QString &, const DayTexts &day)
{
    return !day.weekend;
}
QDate WorkingDaysNext(const QString &, const QDate &from)
{
    return FirstWeekday(from, [](const QDate &d) { return d.dayOfWeek() < 6; });
}
QString WeekendText(const QString &)
{
    return u"В выходные дни"_s;
}
bool WeekendDue(const QString &, const DayTexts &day)
{
    return day.weekend;
}

QDate WeekendNext(const QString &, const QDate &from)
{
    return FirstWeekday(from, [](const QDate &d) { return d.dayOfWeek() >= 6; });
}

// The hour is compared unpadded, so "09:30" never matches.
QString FixedTimeText(const QString &n)
{
    return u" в "_s + n;
}
std::optional<TimeDue> FixedTimeDue(const QString &n, const MinuteTexts &now)
{
    const TimeParts time(n);
    if (time.hour != now.hourText || time.minute != now.minuteText)
        return std::nullopt;
    return TimeDue{QTime(now.hour, now.minute), false};
}
std::optional<QTime> FixedTimeNext(const QString &n, const QTime &from)
{
    const TimeParts parts(n);
    const QTime time(NumberOf(parts.hour), NumberOf(parts.minute));
    if (!time.isValid() || time < from)
        return std::nullopt;
    return time;
}
QString OnlyHourText(const QString &n)
{
    return FixedTimeText(n) + u' ' + NumberWord(n, HoursWord);
}
std::optional<TimeDue> OnlyHourDue(const QString &n, const MinuteTexts &now)
{
    if (n != now.hourText)
        return std::nullopt;
    return TimeDue{QTime(now.hour, 0), true};
}
std::optional<QTime> OnlyHourNext(const QString &n, const QTime &from)
{
    const int hour = NumberOf(n);
    if (hour < from.hour() || hour > 23)
        return std::nullopt;
    return hour == from.hour() ? from : QTime(hour, 0);
}
QString OnlyMinText(const QString &n)
{
    return FixedTimeText(n) + u' ' + NumberWord(n, MinutesWord) + u" каждого часа"_s;
}
// Once in every real hour: an hour the clocks skip is not one.
std::optional<TimeDue> OnlyMinDue(const QString &n, const MinuteTexts &now)
{
    if (now.skipped || n != now.minuteText)
        return std::nullopt;
    return TimeDue{QTime(now.hour, now.minute), true};
}
std::optional<QTime> OnlyMinNext(const QString &n, const QTime &from)
{
    const int minute = NumberOf(n);
    if (minute < 0 || minute > 59)
        return std::nullopt;
    const int hour = from.hour() + (minute < from.minute() ? 1 : 0);
    if (hour > 23)
        return std::nullopt;
    return QTime(hour, minute);
}
QString RunText(const QString &)
{
    return u" при запуске"_s;
}
std::optional<TimeDue> RunDue(const QString &, const MinuteTexts &)
{
    return std::nullopt;
}

std::optional<QTime> RunNext(const QString &, const QTime &)
{
    return std::nullopt;
}

// word, table code, takes a value, at start-up, wording, due test, next day or minute, editor's
// numbers in and out, what the editor's numbers reach
const std::array<DateRule, kDateRuleCount> kDateRules{{
    {{},
     {},
     false,
     false,
     FixedDateText,
     FixedDateDue,
     FixedDateNext,
     ReadDate,
     WriteDate,
     FixedDateReach},
    {u"day&month"_s, u"d.m"_s, true, false, DayMonthText, DayMonthDue, DayMonthNext, ReadDayMonth,
     WriteDayMonth, DayMonthReach},
    {u"only_day"_s, u"d."_s, true, false, OnlyDayText, OnlyDayDue, OnlyDayNext, ReadDay, WriteDay,
     OnlyDayReach},
    {u"always"_s, u"a."_s, false, false, AlwaysText, AlwaysDue, AlwaysNext, nullptr, nullptr,
     nullptr},
    {u"workingdays"_s, u"w.d"_s, false, false, WorkingDaysText, WorkingDaysDue, WorkingDaysNext,
     nullptr, nullptr, nullptr},
    {u"weekend"_s, u"w."_s, false, false, WeekendText, WeekendDue, WeekendNext, nullptr, nullptr,
     nullptr},
}};
const std::array<TimeRule, kTimeRuleCount> kTimeRules{{
    {{},
     {},
     false,
     false,
     FixedTimeText,
     FixedTimeDue,
     FixedTimeNext,
     ReadTime,
     WriteTime,
     FixedTimeReach},
    {u"only_hour"_s, u"oh"_s, true, false, OnlyHourText, OnlyHourDue, OnlyHourNext, ReadHour,
     WriteHour, OnlyHourReach},
    {u"only_min"_s, u"om"_s, true, false, OnlyMinText, OnlyMinDue, OnlyMinNext, ReadMinute,
     WriteMinute, OnlyMinReach},
    {u"run"_s, u"r"_s, false, true, RunText, RunDue, RunNext, nullptr, nullptr, nullptr},
}};

// The first entry is the fixed one, which no word or code names.
template <typename R, std::size_t N>
const R &Find(const std::array<R, N> &rules, const QString &text, QString R::*column)
{
    for (std::size_t i = 1; i < N; ++i) {
        if (rules[i].*column == text)
            return rules[i];
    }
    return rules[0];
}

// The rule of a group's first chosen member, or none.
template <typename R, std::size_t N>
const R *FirstChosen(const std::array<R, N> &rules, const std::array<bool, N> &chosen)
{
    const auto first = std::find(chosen.begin(), chosen.end(), true);
    return first == chosen.end() ? nullptr : &rules[std::size_t(first - chosen.begin())];
}

// The first of year, month and day that is behind today's.
qint16 EditorState::*DateFault(const QDate &day, const QDate &today)
{
    if (day.year() != today.year())
        return &EditorState::EditYear;
    return day.month() != today.month() ? &EditorState::EditMonth : &EditorState::EditDay;
}

} // namespace

DayTexts::DayTexts(const QDate &date)
    : date(date), day(TwoDigits(date.day())), month(TwoDigits(date.month())),
      year(QString::number(date.year())), dayMonth(day + u'.' + month),
      // Qt counts Monday 1 to Sunday 7.
      weekend(date.dayOfWeek() >= 6)
{}

MinuteTexts MinuteTextsOf(const QTime &time, bool skipped)
{
    return {.hour = time.hour(),
            .minute = time.minute(),
            .hourText = QString::number(time.hour()),
            .minuteText = TwoDigits(time.minute()),
            .skipped = skipped};
}

const std::array<DateRule, kDateRuleCount> &DateRules()
{
    return kDateRules;
}
const std::array<TimeRule, kTimeRuleCount> &TimeRules()
{
    return kTimeRules;
}

const DateRule &DateRuleOfLine(const QString &line)
{
    return Find(kDateRules, line, &DateRule::word);
}
const DateRule &DateRuleOfCode(const QString &code)
{
    return Find(kDateRules, code, &DateRule::code);
}
const TimeRule &TimeRuleOfLine(const QString &line)
{
    return Find(kTimeRules, line, &TimeRule::word);
}
const TimeRule &TimeRuleOfCode(const QString &code)
{
    return Find(kTimeRules, code, &TimeRule::code);
}

bool DateRuleTakesValue(const QString &ruleLine)
{
    return DateRuleOfLine(ruleLine).takesValue;
}
bool TimeRuleTakesValue(const QString &ruleLine)
{
    return TimeRuleOfLine(ruleLine).takesValue;
}

std::optional<NeverRings> WhyNeverRings(const EditorState &state, const QDateTime &now)
{
    const DateRule *date = FirstChosen(kDateRules, state.DateChoice);
    if (!date || !date->reach)
        return std::nullopt;
    const DayReach days = date->reach(state);
    if (!days.someDay)
        return NeverRings{NeverRings::NoSuchDay, days.fault};
    const QDate today = now.date();
    if (!days.onlyDay.isValid() || days.onlyDay > today)
        return std::nullopt;
    if (days.onlyDay < today)
        return NeverRings{NeverRings::Past, DateFault(days.onlyDay, today)};
    // Today: due until its last minute has gone by.
    const TimeRule *time = FirstChosen(kTimeRules, state.TimeChoice);
    const QTime last = time && time->reach ? time->reach(state) : QTime(23, 59);
    const QTime minute(now.time().hour(), now.time().minute());
    if (last >= minute)
        return std::nullopt;
    return NeverRings{NeverRings::Past, last.hour() < minute.hour() ? &EditorState::EditHour
                                                                    : &EditorState::EditMinute};
}
