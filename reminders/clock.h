#pragma once

#include <QDateTime>
#include <QElapsedTimer>

// The clocks as the program sees them. Everything that decides by the clock asks this
// interface, so tests can set any moment and move it on without waiting.
class Clock
{
public:
    virtual ~Clock() = default;
    // The wall clock: the local date and time that reminders are due by. The user or the
    // system may set it at any moment, and a computer waking from sleep finds it moved on.
    virtual QDateTime now() const = 0;
    // Milliseconds from some fixed start on a clock that nobody sets and that never goes
    // back. Beside the wall clock across two ticks it tells time that passed from a wall clock
    // that was moved.
    virtual qint64 monotonicMs() const = 0;
};

class SystemClock final : public Clock
{
public:
    SystemClock() { m_monotonic.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return m_monotonic.elapsed(); }

private:
    QElapsedTimer m_monotonic;
};
