#pragma once

#include "chrome/windowchrome.h"
#include "editor/editorcontrols.h"
#include "reminders/editorstate.h"

#include "resources/pictures.h"

#include <array>
#include <map>
#include <span>

class Clock;
class MessageCatalogue;
class QLabel;
class QLineEdit;
class QTimer;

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
    // the sound path whole, even beyond the length that typing may reach.
    void setSoundPath(const QString &path);

    // Shows the month's name in its field; a month outside 1..12 leaves the field unchanged.
    void ShowMonthName();

    // The repeat of a held arrow, every 250 ms ("Timer1"): every held arrow steps once.
    void stepHeldArrows();
    // Which of the ten arrows are held ("ArrowHeld"), in the order of their names.
    const std::array<bool, 10> &arrowsHeld() const { return m_arrowHeld; }

    // What may be typed into the sound path; a path set by the program may be longer.
    static constexpr int kMaxSoundPathLength = 1024;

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

    // The steps of building the window.
    void buildFields();
    void buildArrows();
    void buildCheckBoxes();
    void buildCheckBox(Group group, int member, const QString &caption, int leftTwips,
                       int topTwips);
    void buildTexts();
    void buildButtons();
    void placeInTabOrder();
    PictureBox *&boxSlot(Group group, int member);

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
    // The controls, each array in the order of the original design's indices.
    std::array<QLabel *, 5> m_fields{}; // day, month, year, minute, hour
    std::array<PictureBox *, 10> m_arrows{};
    std::array<PictureBox *, 6> m_dateBoxes{};
    std::array<PictureBox *, 4> m_timeBoxes{};
    std::array<PictureBox *, 2> m_msgBoxes{};   // show, do not show
    std::array<PictureBox *, 2> m_soundBoxes{}; // a sound file, none
    PictureBox *m_hideWinBox = nullptr;
    PictureBox *m_offCompBox = nullptr;
    MessageTextBox *m_messageText = nullptr;
    QLineEdit *m_soundPath = nullptr;
    QPushButton *m_browseButton = nullptr;
    std::array<QPushButton *, 2> m_buttons{};                     // Ok, Отмена
    std::array<QPixmap, Pictures::EditorPictureCount> m_pictures; // the picture store
    std::array<bool, 10> m_arrowHeld{};
    QTimer *m_arrowTimer = nullptr;
    QString m_programDir;
    const Clock &m_clock;
    QString m_fileName; // the file being edited
    bool m_saved = false;
    std::map<QObject *, CheckBox> m_checkBoxes; // boxes and captions alike
    std::map<QObject *, QLabel *> m_captions;   // box → its caption, which shows its focus
};
