#include "scheduler/alarmwindows/alarmwindow.h"

#include "chrome/windowchrome.h"
#include "platform/platform.h"

void MakeAlarmWindow(ChromeWindow *window, Platform &platform)
{
    window->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    SetTopmost(window, true);
    platform.keepOutOfTaskList(window);
    CenterOnScreen(window);
}
