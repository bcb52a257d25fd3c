#pragma once

#include "chrome/windowchrome.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class MessageCatalogue;
class Platform;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QTreeView;
class SoundPlayer;

// Where the drive list comes from and how a drive is found ready. Either part left empty
// means the system's own (platform/drives.h).
struct DriveSource
{
    // The drives' root folders with '/' separators: "C:/" on Windows, mount points elsewhere.
    std::function<QStringList()> roots;
    // False when the device is unavailable (an empty removable drive, a volume gone away).
    std::function<bool(const QString &root)> isReady;
};

// Where the browser's player comes from. Left empty, nothing can be played.
struct SoundSource
{
    // Whether a player may be had (the program has its sound module); asked at opening.
    std::function<bool()> available;
    // A new player, asked for at the first play; null when none can be had after all.
    std::function<std::unique_ptr<SoundPlayer>()> createPlayer;
};

// The name filters of a pattern such as "*.mid;*.midi". "*.*" means any file, also one
// without an extension, as on the system the patterns come from.
QStringList PatternNameFilters(const QString &pattern);

// `frmOFile`: picks a sound file with a drive list, a folder tree and a file list filtered by
// a pattern of sound file kinds. It emits the chosen path on Ok; the editor that opened it
// stays disabled until finished(). Its play button ("cmdPlay") or Space in the file list plays
// the highlighted file, and stops it again; highlighting another file or closing stops it.
class SoundBrowserWindow : public ChromeWindow
{
    Q_OBJECT
public:
    SoundBrowserWindow(MessageCatalogue &messages, Platform &platform, QWidget *parent = nullptr,
                       DriveSource drives = {}, SoundSource sounds = {});
    ~SoundBrowserWindow() override;

    // The folder tree's current folder, in the system's notation and without a trailing
    // separator, so that joining a name to a root folder gives a single separator.
    QString folder() const;
    // The folder the file list shows.
    QString fileListFolder() const;
    // The names the file list shows, in its order.
    QStringList listedFiles() const;
    // Whether the highlighted file is playing; the player, once one was asked for.
    bool isPlaying() const { return m_playing; }
    SoundPlayer *player() const { return m_player.get(); }

signals:
    // Ok with a file selected: the folder, the system's separator and the file's name.
    void fileChosen(const QString &path);
    // The browser closes, by whatever means.
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class FolderTreeModel;

    // The steps of building the window.
    void buildLists();
    void buildButtons();
    void startInCurrentFolder();
    void connectLists();
    void keepCurrentFolderInSight();

    int driveIndexOf(const QString &path) const; // the innermost drive holding it, or -1
    void changeDrive();
    void acknowledgeDriveMessage();
    void showFolder(const QString &root, const QString &path);
    void folderClicked(const QModelIndex &index);
    void refreshFileList();
    void fileSelected();
    void accept();

    // Playing the highlighted file.
    void buildPlayButton();
    void togglePlaying();
    void playHighlighted();
    void stopPlaying();
    void playingEnded(const QString &fault);
    void setPlaying(bool playing);
    void refusePlaying(const QString &why);

    MessageCatalogue &m_messages;
    DriveSource m_driveSource;
    QComboBox *m_driveList = nullptr;
    QComboBox *m_patterns = nullptr; // the kinds of sound file listed
    QTreeView *m_folderTree = nullptr;
    QListView *m_fileList = nullptr;
    QLabel *m_chosenName = nullptr;           // the file selected in the list
    QPushButton *m_play = nullptr;            // plays and stops the highlighted file
    std::array<QPushButton *, 2> m_buttons{}; // Ok, Отмена
    QFileSystemModel *m_dirs = nullptr;
    FolderTreeModel *m_tree = nullptr;
    QFileSystemModel *m_files = nullptr;
    QString m_folder; // the folder tree's current folder, with '/' separators
    SoundSource m_sounds;
    std::unique_ptr<SoundPlayer> m_player;
    bool m_playing = false;
    bool m_currentInSight = false;
    bool m_finished = false;
};
