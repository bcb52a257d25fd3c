#include "platform/quitsignals.h"

#include <QCoreApplication>

#include <windows.h>

namespace {

// Read and written on the user-interface thread only.
QuitSignals *g_quitSignals = nullptr;

// Runs on a thread the system starts: hands the request to the user-interface thread.
BOOL WINAPI OnConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE; // closing the console, logging off: the system's own way
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (g_quitSignals)
                emit g_quitSignals->quitRequested();
        },
        Qt::QueuedConnection);
    return TRUE;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    if (g_quitSignals)
        return;
    g_quitSignals = this;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

QuitSignals::~QuitSignals()
{
    if (g_quitSignals != this)
        return;
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    g_quitSignals = nullptr;
}
