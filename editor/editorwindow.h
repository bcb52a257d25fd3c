#pragma once

#include "chrome/windowchrome.h"
#include "dialogs/messagecatalogue.h"
#include "editor/editorcontrols.h"
#include "reminders/editorstate.h"

#include "resources/pictures.h"

#include <array>
#include <map>
#include <span>

class Clock;
class QButtonGroup;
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
    // the sound path whole, even beyond the length that typing may reach.
    void setSoundPath(const QString &path);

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
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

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

    // The steps of building the window.
    void buildFields();
    void buildArrows();
    void buildChoices();
    template <typename Box>
    Box *buildChoice(Group group, int member, const QString &caption, int leftTwips, int topTwips);
    void buildTexts();
    void buildButtons();
    void placeInTabOrder();

    std::span<bool> radioFlags(Group group);
    bool *toggleFlag(Group group);

    void chosen(Group group, int member);
    // Shows the group's choice as `EditorState` holds it, which may be none or, read from a
    // file, more than one.
    void showChoice(Group group);
    // Makes the chosen member of a group its stop for Tab.
    void placeTabStop(Group group);
    void enableGroupControls(Group group, bool on);
    // The editor's load: the picture store, and the choices drawn from `EditorState`.
    void Load();
    void resetDateAndTime();
    void showValues();

    // Ok asks first about a reminder that can never ring, then about one that can never
    // sound, starting at question `from` (0 or 1); Сохранить goes on to the next one, and
    // after the last the reminder is saved.
    void askOrSave(int from);
    void ask(Message message, QWidget *fault, int next);
    EditorField *fieldOf(qint16 EditorState::*value) const;
    void save();
    void browseClicked();

    EditorState &m_state;
    MessageCatalogue &m_messages;
    // The controls, each array in the order of the original design's indices.
    std::array<EditorField *, 5> m_fields{}; // day, month, year, minute, hour
    std::array<ArrowButton *, 10> m_arrows{};
    // The four choice groups, each member's id its index.
    std::map<Group, QButtonGroup *> m_groups;
    TickBox *m_hideWinBox = nullptr;
    TickBox *m_offCompBox = nullptr;
    MessageTextBox *m_messageText = nullptr;
    QLineEdit *m_soundPath = nullptr;
    QPushButton *m_browseButton = nullptr;
    std::array<QPushButton *, 2> m_buttons{};                     // Ok, Отмена
    std::array<QPixmap, Pictures::EditorPictureCount> m_pictures; // the picture store
    QString m_programDir;
    const Clock &m_clock;
    QString m_fileName; // the file being edited
    bool m_saved = false;
    // Where the keyboard goes when the user comes back from a question to put it right.
    QPointer<QWidget> m_fault;
};
