/*
 * The sound browser: a drive list, a pattern list, a tree of one drive's folders and a list of the
 * files in the chosen folder that match the pattern, from which a sound is taken or played. A
 * drive change resets the tree through showFolder, a folder click sets `m_folder`, and every
 * change of drive, folder or pattern ends in refreshFileList, which stops any playing and lists
 * afresh. Ok, a double-click or Enter passes the selected file's path through the code page check,
 * emits fileChosen and closes; each close emits finished once. Playing uses a player made from
 * `m_sounds` on first use, and setPlaying keeps the button's picture, name and tip in step with
 * `m_playing`.
 */
#include "editor/soundbrowserwindow.h"

#include "dialogs/messagecatalogue.h"
#include "platform/drives.h"
#include "platform/platform.h"
#include "reminders/codepage1251.h"
#include "resources/pictures.h"
#include "scheduler/sound/soundplayer.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStorageInfo>
#include <QTreeView>

// The folder tree shows one drive: its root folder alone at the top, the folders below it.
class SoundBrowserWindow::FolderTreeModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // `sourceTop` is an index of the source file system model; invalidateFilter runs
    // filterAcceptsRow again, so the old top's siblings come back and the new top's are hidden.
    void setTop(const QModelIndex &sourceTop)
    {
        m_top = sourceTop;
        invalidateFilter();
    }

protected:
    // Only the rows beside the top, the children of its parent, are filtered, and of those only
    // the top passes: with top "D:/" among the drive rows, "C:/" and "E:/" vanish while every row
    // below "D:/" is accepted. With no top set, every row passes.
    bool filterAcceptsRow(int row, const QModelIndex &sourceParent) const override
    {
        if (!m_top.isValid() || sourceParent != m_top.parent())
            return true;
        return m_top == sourceModel()->index(row, 0, sourceParent);
    }

private:
    // Persistent, so it keeps pointing at the same row while the file system model inserts and
    // sorts rows.
    QPersistentModelIndex m_top;
};

namespace {

// The pattern list's entries in this order; index 0 is where the load starts, and
// PatternNameFilters splits the entries joined by ';'.
const QStringList kPatterns{
    QStringLiteral("*.wav"),        QStringLiteral("*.mp3"),
    QStringLiteral("*.mid;*.midi"), QStringLiteral("*.wav;*.mp3;*.mid;*.midi"),
    QStringLiteral("*.*"),
};

// Whether `path` is `root` or lies below it; drive letters ignore case, as their system does.
bool IsUnder(const QString &path, const QString &root)
{
    // Root "C:/" and path "c:/Music" match without regard to case; root "/home" gives prefix
    // "/home/", so "/home/x" is under it but "/homework" is not. The last test takes "C:" as the
    // root "C:/" itself.
    const Qt::CaseSensitivity cs = HasDriveLetter(root) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.compare(root, cs) == 0 || path.startsWith(prefix, cs) ||
           (path + QLatin1Char('/')).compare(prefix, cs) == 0;
}

// A folder as the path is built from it: the system's separators, none at the end.
QString FolderText(const QString &path)
{
    // "C:/Music/" becomes "C:\Music" on Windows and the root "C:/" becomes "C:", so folder() plus
    // a separator plus a name gives "C:\name"; on Unix the root "/" becomes empty and the path
    // comes out as "/name".
    QString text = QDir::toNativeSeparators(path);
    while (text.endsWith(QDir::separator()))
        text.chop(1);
    return text;
}

} // namespace

// "*.mid;*.midi" gives {"*.mid", "*.midi"}, with spaces trimmed and empty parts dropped; "*.*"
// becomes "*", so names without a dot are listed as well.
QStringList PatternNameFilters(const QString &pattern)
{
    QStringList filters = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &filter : filters) {
        filter = filter.trimmed();
        if (filter == QLatin1String("*.*"))
            filter = QStringLiteral("*");
    }
    return filters;
}

SoundBrowserWindow::SoundBrowserWindow(MessageCatalogue &messages, Platform &platform,
                                       QWidget *parent, DriveSource drives, SoundSource sounds)
    : ChromeWindow("frmOFile", 6705, 4185, parent), m_messages(messages),
      m_driveSource(std::move(drives)), m_sounds(std::move(sounds))
{
    // Both functions are called later without a check, so an empty one is replaced by the system's
    // own.
    if (!m_driveSource.roots)
        m_driveSource.roots = SystemDriveRoots;
    if (!m_driveSource.isReady)
        m_driveSource.isReady = SystemDriveReady;

    setTitle(QStringLiteral("Обзор музыкальных файлов"), 3615, 3735);
    setDialogRole(true);
    enableDragging(6735);
    addClosePicture(6330, 82);

    buildLists();
    buildButtons();
    buildPlayButton();
    // The lists are filled and the start drive made current before connectLists, so building them
    // does not run changeDrive.
    startInCurrentFolder();
    connectLists();
    keepCurrentFolderInSight();

    // The load: "*.wav" first, the file list with it, then the lists' colour.
    m_patterns->setCurrentIndex(0);
    refreshFileList();
    for (QWidget *list :
         {static_cast<QWidget *>(m_folderTree), static_cast<QWidget *>(m_fileList),
          static_cast<QWidget *>(m_driveList), static_cast<QWidget *>(m_patterns)}) {
        QPalette pal = list->palette();
        pal.setColor(QPalette::Base, Pictures::ListBlue);
        pal.setColor(QPalette::Button, Pictures::ListBlue);
        list->setPalette(pal);
    }

    platform.keepOutOfTaskList(this);
    CenterOnScreen(this);
}

void SoundBrowserWindow::buildLists()
{
    m_driveList = Named(new QComboBox(this), "Drive1");
    m_driveList->setGeometry(TwRect(160, 570, 3135, 315));
    m_driveList->setAccessibleName(QStringLiteral("Диск"));
    m_patterns = Named(new QComboBox(this), "Combo1"); // not editable: no typing
    m_patterns->setGeometry(TwRect(3420, 570, 3135, 315));
    m_patterns->setAccessibleName(QStringLiteral("Тип файлов"));

    // Hidden folders and files stay out of sight, as in the program's other listings.
    m_dirs = new QFileSystemModel(this);
    // Drives make the drive roots the tree's top rows, among which FolderTreeModel keeps only the
    // shown one.
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirs->sort(0);
    m_tree = new FolderTreeModel(this);
    m_tree->setSourceModel(m_dirs);
    m_folderTree = Named(new QTreeView(this), "Dir1");
    m_folderTree->setGeometry(TwRect(160, 1080, 3135, 2340));
    m_folderTree->setAccessibleName(QStringLiteral("Папки"));
    MarkFocus(m_folderTree);
    m_folderTree->setModel(m_tree);
    m_folderTree->setHeaderHidden(true);
    // Columns past the first hold the size, type and date.
    for (int column = 1; column < m_dirs->columnCount(); ++column)
        m_folderTree->hideColumn(column); // the name alone, no size or date
    m_folderTree->setUniformRowHeights(true);
    m_folderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files);
    m_files->setNameFilterDisables(false); // files the pattern leaves out are not shown at all
    m_files->sort(0);
    m_fileList = Named(new QListView(this), "File1");
    m_fileList->setGeometry(TwRect(3420, 1100, 3135, 2370));
    m_fileList->setAccessibleName(QStringLiteral("Файлы"));
    MarkFocus(m_fileList);
    m_fileList->setModel(m_files);
    m_fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_chosenName = Named(new QLabel(this), "Label1");
    m_chosenName->setTextFormat(Qt::PlainText);
    m_chosenName->setGeometry(TwRect(165, 3720, 3135, 255));
}

void SoundBrowserWindow::buildButtons()
{
    m_buttons = addOkCancelButtons(4320, 5460, 3645);
    connect(m_buttons[0], &QPushButton::clicked, this, &SoundBrowserWindow::accept);
}

void SoundBrowserWindow::startInCurrentFolder()
{
    // Each root is kept as the item's data and shown through DriveText; changeDrive, driveIndexOf
    // and showFolder read the data, never the text.
    const QStringList roots = m_driveSource.roots();
    for (const QString &root : roots)
        m_driveList->addItem(DriveText(root), root);
    m_patterns->addItems(kPatterns);

    // The process's current folder and its drive are where the browser starts.
    const QString start = QDir::currentPath();
    // A start folder under none of the listed roots gets its own storage root put first in the
    // list, so the browser can always start there; every other drive's index moves up by one.
    int startDrive = driveIndexOf(start);
    if (startDrive < 0) {
        const QString root = QStorageInfo(start).rootPath();
        m_driveList->insertItem(0, DriveText(root), root);
        startDrive = 0;
    }
    m_driveList->setCurrentIndex(startDrive);
    showFolder(m_driveList->itemData(startDrive).toString(), start);
}

void SoundBrowserWindow::connectLists()
{
    connect(m_driveList, &QComboBox::currentIndexChanged, this, &SoundBrowserWindow::changeDrive);
    connect(m_patterns, &QComboBox::currentIndexChanged, this,
            &SoundBrowserWindow::refreshFileList);
    // currentChanged, not a click, so moving through the tree with the keyboard also changes the
    // listed folder.
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SoundBrowserWindow::folderClicked);
    connect(m_fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SoundBrowserWindow::fileSelected);
    // Playing is of the highlighted file alone.
    connect(m_fileList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SoundBrowserWindow::stopPlaying);
    // A double-click or Enter on a file takes it, as Ok does.
    connect(m_fileList, &QAbstractItemView::doubleClicked, this, &SoundBrowserWindow::accept);
    // Enter and Space on the file list are caught in eventFilter before the list handles them.
    m_fileList->installEventFilter(this);
}

void SoundBrowserWindow::keepCurrentFolderInSight()
{
    // Folders arrive, and are sorted, a little after the tree is shown: the current folder
    // stays in sight through that when it was in sight before.
    const auto remember = [this] {
        // Whether the current folder's row overlaps the visible area just before rows are inserted
        // or sorted.
        m_currentInSight = m_folderTree->viewport()->rect().intersects(
            m_folderTree->visualRect(m_folderTree->currentIndex()));
    };
    const auto keep = [this] {
        if (m_currentInSight)
            m_folderTree->scrollTo(m_folderTree->currentIndex());
    };
    connect(m_tree, &QAbstractItemModel::rowsAboutToBeInserted, this, remember);
    connect(m_tree, &QAbstractItemModel::rowsInserted, this, keep);
    connect(m_tree, &QAbstractItemModel::layoutAboutToBeChanged, this, remember);
    connect(m_tree, &QAbstractItemModel::layoutChanged, this, keep);
}

SoundBrowserWindow::~SoundBrowserWindow() = default; // the player stops as it goes

QString SoundBrowserWindow::folder() const
{
    return FolderText(m_folder);
}

QString SoundBrowserWindow::fileListFolder() const
{
    return FolderText(m_files->rootPath());
}

// Counts only the rows the model has already read from the folder under the list's root.
QStringList SoundBrowserWindow::listedFiles() const
{
    QStringList names;
    const QModelIndex root = m_fileList->rootIndex();
    for (int row = 0; row < m_files->rowCount(root); ++row)
        names << m_files->fileName(m_files->index(row, 0, root));
    return names;
}

void SoundBrowserWindow::changeDrive()
{
    const QString root = m_driveList->currentData().toString();
    // The message is answered later; the QPointer lets the callback do nothing if the browser has
    // been closed by then.
    if (!m_driveSource.isReady(root)) {
        // The tree and the file list stay where they were. Acknowledging the message moves
        // the drive list on; a second drive that is not ready gets a message of its own.
        QPointer<SoundBrowserWindow> self(this);
        m_messages.ShowMessage(Message::DriveNotReady, this, m_driveList->currentText(), [self] {
            if (self)
                self->acknowledgeDriveMessage();
        });
    } else {
        // The current folder of the drive the program started on; the root of any other.
        const QString start = QDir::currentPath();
        // Started in "C:/Work": going back to C: shows "C:/Work" again, while D: shows "D:/".
        const bool startDrive = driveIndexOf(start) == m_driveList->currentIndex();
        showFolder(root, startDrive ? start : root);
    }
    // Runs in both branches; after a drive that is not ready `m_folder` is unchanged, so the old
    // folder is listed again with nothing selected.
    refreshFileList();
}

int SoundBrowserWindow::driveIndexOf(const QString &path) const
{
    // The longest root that holds the path wins: for "/mnt/usb/a" with roots "/" and "/mnt/usb"
    // the result is "/mnt/usb". It is -1 when no root holds it.
    int found = -1;
    for (int i = 0; i < m_driveList->count(); ++i) {
        const QString root = m_driveList->itemData(i).toString();
        if (IsUnder(path, root) &&
            (found < 0 || root.size() > m_driveList->itemData(found).toString().size()))
            found = i;
    }
    return found;
}

void SoundBrowserWindow::acknowledgeDriveMessage()
{
    // Setting an index other than the current one fires changeDrive again; with a single drive
    // nothing moves.
    if (m_driveList->count() > 1)
        m_driveList->setCurrentIndex(1); // a drive other than the one shown is a new drive change
    refreshFileList();
}

void SoundBrowserWindow::showFolder(const QString &root, const QString &path)
{
    m_folder = path;
    // The root path is set first so the model watches and reads the drive before its index is
    // asked for.
    m_dirs->setRootPath(root);
    const QModelIndex top = m_dirs->index(root);
    m_tree->setTop(top);
    // The tree's root is the top's parent, so the drive's root folder shows as the single top row.
    m_folderTree->setRootIndex(m_tree->mapFromSource(top.parent()));
    const QModelIndex current = m_tree->mapFromSource(m_dirs->index(path));
    m_folderTree->setCurrentIndex(current);
    m_folderTree->expand(current);
    m_folderTree->scrollTo(current);
}

void SoundBrowserWindow::folderClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // `m_folder` keeps the model's path with '/' separators; folder() turns it into the system's
    // form.
    m_folder = m_dirs->filePath(m_tree->mapToSource(index));
    refreshFileList();
}

void SoundBrowserWindow::refreshFileList()
{
    // Stopped first, so a sound from the old listing does not keep playing beside the new one.
    stopPlaying();
    m_files->setNameFilters(PatternNameFilters(m_patterns->currentText()));
    // setRootPath returns the index of the folder itself, which becomes the list's root.
    m_fileList->setRootIndex(m_files->setRootPath(m_folder));
    m_fileList->selectionModel()->clear(); // a fresh listing has nothing selected
}

void SoundBrowserWindow::fileSelected()
{
    // The list allows a single selection, so the first index is the chosen file; the label keeps
    // the last name when the selection is cleared.
    const QModelIndexList chosen = m_fileList->selectionModel()->selectedIndexes();
    if (!chosen.isEmpty())
        m_chosenName->setText(m_files->fileName(chosen.first()));
}

bool SoundBrowserWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fileList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex current = m_fileList->currentIndex();
        // accept reads the selection, not the current row, so the current row is selected first;
        // returning true keeps the key from the list.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
            m_fileList->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
            accept();
            return true;
        }
        // Space is taken even when playing is refused, so it never reaches the list.
        if (key == Qt::Key_Space && current.isValid()) {
            m_fileList->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
            if (m_play->isEnabled())
                togglePlaying();
            return true;
        }
    }
    return ChromeWindow::eventFilter(watched, event);
}

void SoundBrowserWindow::accept()
{
    const QModelIndexList chosen = m_fileList->selectionModel()->selectedIndexes();
    if (!chosen.isEmpty()) {
        // Built from folder(), so the separators are the system's and a root folder gives no
        // doubled separator.
        const QString path = folder() + QDir::separator() + m_files->fileName(chosen.first());
        // A reminder file keeps its path in code page 1251; what it cannot hold would come
        // back as '?', a path that never plays. The browser stays open for another choice.
        if (KeepCp1251(path).size() != path.size()) {
            m_messages.ShowMessage(Message::PathNotStorable, this);
            return;
        }
        emit fileChosen(path);
    }
    // With nothing selected the browser closes without fileChosen.
    close();
}

void SoundBrowserWindow::paintEvent(QPaintEvent *event)
{
    ChromeWindow::paintEvent(event);
    // The three framed areas: the drop-downs, the two lists, the buttons.
    QPainter p(this);
    // The frames are drawn over the base painting, their places in twips through TwRect.
    p.setPen(QPen(Pictures::StripGreen, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(TwRect(90, 495, 6525, 465));
    p.drawRect(TwRect(90, 1005, 6525, 2535));
    p.drawRect(TwRect(4245, 3570, 2370, 525));
}

void SoundBrowserWindow::closeEvent(QCloseEvent *event)
{
    stopPlaying();
    // `m_finished` lets finished go out only once, however often a close reaches here.
    if (!m_finished) {
        m_finished = true;
        emit finished();
    }
    ChromeWindow::closeEvent(event);
}

void SoundBrowserWindow::buildPlayButton()
{
    // No caption: the picture is set by setPlaying.
    m_play = Named(MakeWordButton(QString(), TwRect(3420, 3645, 375, 375), this), "cmdPlay");
    m_play->setIconSize(QSize(13, 13));
    connect(m_play, &QPushButton::clicked, this, &SoundBrowserWindow::togglePlaying);
    // setPlaying sets its tip only while the button is enabled, so the refusal's tip set next
    // stays.
    setPlaying(false);
    if (!m_sounds.available || !m_sounds.available())
        refusePlaying(QStringLiteral("в программе нет модуля звука"));
}

void SoundBrowserWindow::togglePlaying()
{
    if (m_playing)
        stopPlaying();
    else
        playHighlighted();
}

void SoundBrowserWindow::playHighlighted()
{
    const QModelIndex current = m_fileList->currentIndex();
    if (!current.isValid())
        return;
    const QString file = m_files->filePath(current);
    const QString name = m_files->fileName(current);
    // The player is made on the first play and kept; its end handler reports back through
    // playingEnded.
    if (!m_player && m_sounds.createPlayer) {
        m_player = m_sounds.createPlayer();
        if (m_player)
            m_player->setEndHandler([this](const QString &fault) { playingEnded(fault); });
    }
    // A player that cannot be made disables the button, so it is tried once; the message below
    // follows.
    if (!m_player)
        refusePlaying(QStringLiteral("модуль звука не загружается"));
    // Only a regular file: one gone since it was listed, a FIFO or a device is never opened.
    if (!m_player || !QFileInfo(file).isFile()) {
        m_messages.ShowMessage(Message::SoundDoesNotPlay, this, name);
        return;
    }
    // Set before play, so an end reported from within play leaves the button at Play.
    setPlaying(true);
    m_player->play(file);
}

void SoundBrowserWindow::stopPlaying()
{
    // The player is stopped only while it plays, but the button is always reset, so this may be
    // called on every refresh.
    if (m_player && m_playing)
        m_player->stop();
    setPlaying(false);
}

void SoundBrowserWindow::playingEnded(const QString &fault)
{
    setPlaying(false);
    // An empty fault is an ordinary end; any other names the file the player was playing.
    if (!fault.isEmpty()) {
        m_messages.ShowMessage(Message::SoundDoesNotPlay, this,
                               QFileInfo(m_player->file()).fileName());
    }
}

void SoundBrowserWindow::setPlaying(bool playing)
{
    m_playing = playing;
    m_play->setIcon(Pictures::PlayerButtonPicture(playing ? Pictures::PlayerPicture::Stop
                                                          : Pictures::PlayerPicture::Play));
    m_play->setAccessibleName(playing ? QStringLiteral("Остановить")
                                      : QStringLiteral("Прослушать"));
    // While playing is refused the button keeps the reason as its tip.
    if (m_play->isEnabled()) {
        m_play->setToolTip(playing ? QStringLiteral("Остановить (Пробел)")
                                   : QStringLiteral("Прослушать выделенный файл (Пробел)"));
    }
}

void SoundBrowserWindow::refusePlaying(const QString &why)
{
    m_play->setEnabled(false);
    m_play->setToolTip(QStringLiteral("Прослушать нельзя: ") + why);
}
