#pragma once

// A window's controls, found by their object names: the names of the program's original
// design, with "_<index>" for a member of a control array ("Command1_0"); docs/naming.md
// lists them. A missing control ends the test program, naming what it looked for.

#include "editor/editorcontrols.h"
#include "scheduler/alarmwindows/shutdownwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

template <typename T = QWidget> T *Control(const QObject *window, const QString &name)
{
    T *control = window->findChild<T *>(name);
    if (!control)
        qFatal("%s has no %s named %s", qPrintable(window->objectName()),
               T::staticMetaObject.className(), qPrintable(name));
    return control;
}

template <typename T = QWidget> T *Control(const QObject *window, const QString &name, int index)
{
    return Control<T>(window, name + u'_' + QString::number(index));
}

// A window of its own that no other object owns, such as the tray icon's menu.
template <typename T = QWidget> T *TopLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name) {
            if (T *found = qobject_cast<T *>(widget))
                return found;
        }
    }
    qFatal("no window %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return nullptr;
}

// The names the windows use, each with its type. Several windows use the same name, as the
// original design does: "Command2" is Ok in the main window and Обзор in the editor.
#define KLOKKAVARD_CONTROL(Type, name)                                                             \
    inline Type *name(const QObject *window)                                                       \
    {                                                                                              \
        return Control<Type>(window, QStringLiteral(#name));                                       \
    }
#define KLOKKAVARD_CONTROL_ARRAY(Type, name)                                                       \
    inline Type *name(const QObject *window, int index)                                            \
    {                                                                                              \
        return Control<Type>(window, QStringLiteral(#name), index);                                \
    }

KLOKKAVARD_CONTROL_ARRAY(QPushButton, Command1)
KLOKKAVARD_CONTROL(QPushButton, Command2)
KLOKKAVARD_CONTROL(QLabel, Label1)
KLOKKAVARD_CONTROL_ARRAY(QLabel, Label1) // the About window's lines
KLOKKAVARD_CONTROL_ARRAY(QLabel, Label2) // the title's layers: 0 white, 1 the shadow
KLOKKAVARD_CONTROL(QTimer, Timer1)
// The main window and the application.
KLOKKAVARD_CONTROL(QListWidget, List1)
KLOKKAVARD_CONTROL(QTimer, noTrayTimer)
// The alarm windows and the message box.
KLOKKAVARD_CONTROL(QLabel, lblLate)
KLOKKAVARD_CONTROL(QPushButton, cmdSnooze)
KLOKKAVARD_CONTROL(QComboBox, cmbSnooze)
KLOKKAVARD_CONTROL(CountdownBar, picBar)
KLOKKAVARD_CONTROL(QLabel, imgTMsg)
// The editor.
KLOKKAVARD_CONTROL_ARRAY(EditorField, lblText)
KLOKKAVARD_CONTROL_ARRAY(ArrowButton, picDownUp)
KLOKKAVARD_CONTROL_ARRAY(ChoiceButton, picChDate)
KLOKKAVARD_CONTROL_ARRAY(QLabel, lblChDate)
KLOKKAVARD_CONTROL_ARRAY(ChoiceButton, picChTime)
KLOKKAVARD_CONTROL_ARRAY(QLabel, lblChTime)
KLOKKAVARD_CONTROL_ARRAY(ChoiceButton, picChMsg)
KLOKKAVARD_CONTROL_ARRAY(QLabel, lblChMsg)
KLOKKAVARD_CONTROL_ARRAY(ChoiceButton, picChSound)
KLOKKAVARD_CONTROL_ARRAY(QLabel, lblChSound)
KLOKKAVARD_CONTROL(TickBox, picChHideW)
KLOKKAVARD_CONTROL(QLabel, lblChHideW)
KLOKKAVARD_CONTROL(TickBox, picChOffC)
KLOKKAVARD_CONTROL(QLabel, lblChOffC)
KLOKKAVARD_CONTROL(MessageTextBox, Text1)
KLOKKAVARD_CONTROL(QLineEdit, Text2)
// The sound browser.
KLOKKAVARD_CONTROL(QComboBox, Drive1)
KLOKKAVARD_CONTROL(QTreeView, Dir1)
KLOKKAVARD_CONTROL(QListView, File1)
KLOKKAVARD_CONTROL(QComboBox, Combo1)
KLOKKAVARD_CONTROL(QPushButton, cmdPlay)

#undef KLOKKAVARD_CONTROL
#undef KLOKKAVARD_CONTROL_ARRAY

// The tray icon's menu ("mnuMenu") and its entries ("mnuNew" …).
inline QMenu *TrayMenu()
{
    return TopLevel<QMenu>(QStringLiteral("mnuMenu"));
}

inline QAction *TrayAction(const char *name)
{
    return Control<QAction>(TrayMenu(), QString::fromLatin1(name));
}
