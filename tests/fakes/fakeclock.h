#pragma once

#include "scheduler/clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// A clock that stands still until a test sets it or moves it on. Its moments are kept in
// UTC so that no time-zone rule of the machine can shift the date and time a test set.
class FakeClock final : public Clock
{
public:
    FakeClock() = default;
    FakeClock(const QDate &date, const QTime &time) { set(date, time); }

    QDateTime now() const override { return m_now; }

    void set(const QDate &date, const QTime &time) { m_now = QDateTime(date, time, Qt::UTC); }
    void setTime(const QTime &time) { set(m_now.date(), time); }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }
    void advanceSecs(qint64 secs) { m_now = m_now.addSecs(secs); }

private:
    QDateTime m_now{QDate(2024, 1, 1), QTime(0, 0), Qt::UTC};
};
