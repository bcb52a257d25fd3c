#pragma once

#include <QDateTime>

// The local date and time as the scheduler sees them. Everything that decides by the clock
// asks this interface, so tests can set any moment and move it on without waiting.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
