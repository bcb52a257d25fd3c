#pragma once

#include <QObject>

// The system's requests to end the program (SIGTERM at logout or from kill, SIGINT, SIGHUP;
// Ctrl+C or Ctrl+Break in a console on Windows), turned into quitRequested() from the event
// loop, so that the program ends its normal way: windows closed, notifications taken back,
// files cleaned up. A second request while that runs ends the program at once. One at a time.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

signals:
    void quitRequested();
};
