#pragma once

#include "reminders/clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

// A clock that stands still until a test sets it or moves it on. Its moments are kept in
// UTC so that no time-zone rule of the machine can shift the date and time a test set; a
// test of a zone's rules hands it moments of that zone with setWall, and setZone moves the
// clock into another zone as a change of the system's zone would.
class FakeClock final : public Clock
{
public:
    FakeClock() = default;
    FakeClock(const QDate &date, const QTime &time) { set(date, time); }

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonic; }

    // The wall clock set, as by hand: the monotonic clock does not move.
    void set(const QDate &date, const QTime &time) { m_now = QDateTime(date, time, Qt::UTC); }
    void setTime(const QTime &time) { set(m_now.date(), time); }
    void setWall(const QDateTime &now) { m_now = now; }
    void setMonotonic(qint64 ms) { m_monotonic = ms; }
    // The same moment, shown in `zone` from now on.
    void setZone(const QTimeZone &zone) { m_now = m_now.toTimeZone(zone); }

    // Time passes: both clocks move on alike.
    void advanceMs(qint64 ms)
    {
        m_now = m_now.addMSecs(ms);
        m_monotonic += ms;
    }
    void advanceSecs(qint64 secs) { advanceMs(secs * 1000); }

private:
    QDateTime m_now{QDate(2024, 1, 1), QTime(0, 0), Qt::UTC};
    qint64 m_monotonic = 0;
};
