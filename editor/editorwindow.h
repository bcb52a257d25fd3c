#pragma once

#include "chrome/windowchrome.h"
#include "editor/editorcontrols.h"
#include "reminders/editorstate.h"

#include <QTimer>

#include <array>
#include <map>
#include <span>

class Clock;
class MessageCatalogue;
class QLabel;
class QLineEdit;

// `frmSet`: the reminder editor. Its values live in `EditorState`, which outlives the
// window; the window is built afresh for every opening and destroyed when it closes.
class EditorWindow : public ChromeWindow
{
    Q_OBJECT
public:
    EditorWindow(EditorState &state, MessageCatalogue &messages, const QString &programDir,
                 const Clock &clock, QWidget *parent = nullptr);

    // Resets the values for a new reminder and shows the editor. On an editor that is
    // already open it only brings it to the front, so nothing typed is lost.
    void OpenEditorForNew();
    // Reads msg/`fileName` into the values and shows the editor; Ok writes that file again.
    // A file that cannot be read opens the editor with the values reset.
    void OpenEditorForEdit(const QString &fileName);

    // A path set by the program (read from the file, chosen in the sound browser) goes into
    // `Text2` whole, even beyond the length that typing may reach.
    void setSoundPath(const QString &path);

    // Sets `lblText(1)` to the month's name; a month outside 1..12 leaves it unchanged.
    void ShowMonthName();

    // One tick of `Timer1`: every held arrow steps once.
    void Timer1Tick();

    // The controls, indexed as designed.
    std::array<QLabel *, 5> lblText{}; // day, month, year, minute, hour
    std::array<PictureBox *, 10> picDownUp{};
    std::array<PictureBox *, 6> picChDate{};
    std::array<QLabel *, 6> lblChDate{};
    std::array<PictureBox *, 4> picChTime{};
    std::array<QLabel *, 4> lblChTime{};
    std::array<PictureBox *, 2> picChMsg{};
    std::array<QLabel *, 2> lblChMsg{};
    std::array<PictureBox *, 2> picChSound{};
    std::array<QLabel *, 2> lblChSound{};
    PictureBox *picChHideW = nullptr;
    QLabel *lblChHideW = nullptr;
    PictureBox *picChOffC = nullptr;
    QLabel *lblChOffC = nullptr;
    MessageTextBox *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command2 = nullptr;         // Обзор
    std::array<QPushButton *, 2> Command1{}; // Ok, Отмена
    std::array<QPixmap, 12> imgPic;          // the picture store
    std::array<bool, 10> ArrowHeld{};
    QTimer Timer1;

    static constexpr int MaxSoundPathLength = 1024;

signals:
    // Ok wrote the file; the editor closes right after.
    void saved();
    // Отмена, the close picture or any other close without a save.
    void closedWithoutSaving();
    // Обзор: the sound browser is wanted; the editor is disabled until it is back.
    void browseRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Group
    {
        Date,
        Time,
        Msg,
        Sound,
        HideWin,
        OffComp
    };
    struct CheckBox
    {
        Group group;
        int member;
    };

    void buildCheckBox(Group group, int member, PictureBox *&box, QLabel *&label,
                       const QString &caption, int leftTwips, int topTwips);
    std::span<bool> radioFlags(Group group);
    std::span<PictureBox *const> radioBoxes(Group group) const;
    bool *toggleFlag(Group group);
    PictureBox *toggleBox(Group group) const;

    void checkBoxPressed(CheckBox box);
    void checkBoxReleased(CheckBox box);
    // Makes the chosen member of a radio group its stop for Tab.
    void placeTabStop(Group group);
    void markFocus(QLabel *label, bool focused, bool field);
    bool fieldEvent(int field, QEvent *event);
    bool checkBoxEvent(CheckBox which, QLabel *caption, QEvent *event);
    void enableGroupControls(Group group, bool on);
    void showPicture(PictureBox *box, int picture);
    // The editor's load: the picture store, the arrows at rest, the check boxes drawn from
    // `EditorState`.
    void Load();
    void resetDateAndTime();
    void showValues();

    void arrowPressed(int index);
    void arrowReleased(int index);
    void arrowStep(int index);
    void showField(int label, qint16 value);

    void okClicked();
    void browseClicked();

    EditorState &m_state;
    MessageCatalogue &m_messages;
    QString m_programDir;
    const Clock &m_clock;
    QString m_fileName; // the file being edited
    bool m_saved = false;
    std::map<QObject *, CheckBox> m_checkBoxes; // boxes and captions alike
    std::map<QObject *, QLabel *> m_captions;   // box → its caption, which shows its focus
};
