#include "editor/soundbrowserwindow.h"

#include "dialogs/messagecatalogue.h"
#include "platform/drives.h"
#include "platform/platform.h"
#include "reminders/codepage1251.h"
#include "resources/pictures.h"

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

    void setTop(const QModelIndex &sourceTop)
    {
        m_top = sourceTop;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &sourceParent) const override
    {
        if (!m_top.isValid() || sourceParent != m_top.parent())
            return true;
        return m_top == sourceModel()->index(row, 0, sourceParent);
    }

private:
    QPersistentModelIndex m_top;
};

namespace {

const QStringList Patterns{
    QStringLiteral("*.wav"),        QStringLiteral("*.mp3"),
    QStringLiteral("*.mid;*.midi"), QStringLiteral("*.wav;*.mp3;*.mid;*.midi"),
    QStringLiteral("*.*"),
};

// Whether `path` is `root` or lies below it; drive letters ignore case, as their system does.
bool IsUnder(const QString &path, const QString &root)
{
    const Qt::CaseSensitivity cs = HasDriveLetter(root) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.compare(root, cs) == 0 || path.startsWith(prefix, cs) ||
           (path + QLatin1Char('/')).compare(prefix, cs) == 0;
}

// A folder as the path is built from it: the system's separators, none at the end.
QString FolderText(const QString &path)
{
    QString text = QDir::toNativeSeparators(path);
    while (text.endsWith(QDir::separator()))
        text.chop(1);
    return text;
}

} // namespace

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
                                       QWidget *parent, DriveSource drives)
    : ChromeWindow(parent), m_messages(messages), m_drives(std::move(drives))
{
    if (!m_drives.roots)
        m_drives.roots = SystemDriveRoots;
    if (!m_drives.isReady)
        m_drives.isReady = SystemDriveReady;

    setObjectName(QStringLiteral("frmOFile"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Tw(6705), Tw(4185));
    setTitle(QStringLiteral("Обзор музыкальных файлов"), 3615, 3735);
    enableDragging(6735);
    addClosePicture(6330, 82);
    connect(this, &ChromeWindow::closePictureClicked, this, &QWidget::close);

    Drive1 = new QComboBox(this);
    Drive1->setGeometry(TwRect(160, 570, 3135, 315));
    Combo1 = new QComboBox(this); // not editable: no typing
    Combo1->setGeometry(TwRect(3420, 570, 3135, 315));

    // Hidden folders and files stay out of sight, as in the program's other listings.
    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirs->sort(0);
    m_tree = new FolderTreeModel(this);
    m_tree->setSourceModel(m_dirs);
    Dir1 = new QTreeView(this);
    Dir1->setGeometry(TwRect(160, 1080, 3135, 2340));
    Dir1->setModel(m_tree);
    Dir1->setHeaderHidden(true);
    for (int column = 1; column < m_dirs->columnCount(); ++column)
        Dir1->hideColumn(column);
    Dir1->setUniformRowHeights(true);
    Dir1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files);
    m_files->setNameFilterDisables(false);
    m_files->sort(0);
    File1 = new QListView(this);
    File1->setGeometry(TwRect(3420, 1100, 3135, 2370));
    File1->setModel(m_files);
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setGeometry(TwRect(165, 3720, 3135, 255));

    Command1[0] = MakeWordButton(QStringLiteral("Ok"), TwRect(4320, 3645, 1095, 375), this);
    Command1[1] = MakeWordButton(QStringLiteral("Отмена"), TwRect(5460, 3645, 1095, 375), this);
    connect(Command1[0], &QPushButton::clicked, this, &SoundBrowserWindow::accept);
    connect(Command1[1], &QPushButton::clicked, this, &QWidget::close);

    const QStringList roots = m_drives.roots();
    for (const QString &root : roots)
        Drive1->addItem(DriveText(root), root);
    Combo1->addItems(Patterns);

    // The process's current folder and its drive are where the browser starts.
    const QString start = QDir::currentPath();
    int startDrive = driveIndexOf(start);
    if (startDrive < 0) {
        const QString root = QStorageInfo(start).rootPath();
        Drive1->insertItem(0, DriveText(root), root);
        startDrive = 0;
    }
    Drive1->setCurrentIndex(startDrive);
    showFolder(Drive1->itemData(startDrive).toString(), start);

    connect(Drive1, &QComboBox::currentIndexChanged, this, &SoundBrowserWindow::changeDrive);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &SoundBrowserWindow::refreshFileList);
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SoundBrowserWindow::folderClicked);
    connect(File1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SoundBrowserWindow::fileSelected);
    // A double-click or Enter on a file takes it, as Ok does.
    connect(File1, &QAbstractItemView::doubleClicked, this, &SoundBrowserWindow::accept);
    File1->installEventFilter(this);
    // Folders arrive, and are sorted, a little after the tree is shown: the current folder
    // stays in sight through that when it was in sight before.
    const auto remember = [this] {
        m_currentInSight =
            Dir1->viewport()->rect().intersects(Dir1->visualRect(Dir1->currentIndex()));
    };
    const auto keep = [this] {
        if (m_currentInSight)
            Dir1->scrollTo(Dir1->currentIndex());
    };
    connect(m_tree, &QAbstractItemModel::rowsAboutToBeInserted, this, remember);
    connect(m_tree, &QAbstractItemModel::rowsInserted, this, keep);
    connect(m_tree, &QAbstractItemModel::layoutAboutToBeChanged, this, remember);
    connect(m_tree, &QAbstractItemModel::layoutChanged, this, keep);

    // The load: "*.wav" first, the file list with it, then the lists' colour.
    Combo1->setCurrentIndex(0);
    refreshFileList();
    for (QWidget *list : {static_cast<QWidget *>(Dir1), static_cast<QWidget *>(File1),
                          static_cast<QWidget *>(Drive1), static_cast<QWidget *>(Combo1)}) {
        QPalette pal = list->palette();
        pal.setColor(QPalette::Base, Pictures::ListBlue);
        pal.setColor(QPalette::Button, Pictures::ListBlue);
        list->setPalette(pal);
    }

    // Acknowledging "device not ready" moves the drive list on; a second drive that is not
    // ready gets a message of its own.
    QPointer<SoundBrowserWindow> self(this);
    m_messages.setAction(Message::DriveNotReady, [self] {
        if (self)
            self->acknowledgeDriveMessage();
    });

    platform.keepOutOfTaskList(this);
    CenterOnScreen(this);
}

SoundBrowserWindow::~SoundBrowserWindow() = default;

QString SoundBrowserWindow::folder() const
{
    return FolderText(m_folder);
}

QString SoundBrowserWindow::fileListFolder() const
{
    return FolderText(m_files->rootPath());
}

QStringList SoundBrowserWindow::listedFiles() const
{
    QStringList names;
    const QModelIndex root = File1->rootIndex();
    for (int row = 0; row < m_files->rowCount(root); ++row)
        names << m_files->fileName(m_files->index(row, 0, root));
    return names;
}

void SoundBrowserWindow::changeDrive()
{
    const QString root = Drive1->currentData().toString();
    if (!m_drives.isReady(root)) {
        // The tree and the file list stay where they were.
        m_messages.MessageOwner = this;
        m_messages.ShowMessage(Message::DriveNotReady, Drive1->currentText());
    } else {
        // The current folder of the drive the program started on; the root of any other.
        const QString start = QDir::currentPath();
        const bool startDrive = driveIndexOf(start) == Drive1->currentIndex();
        showFolder(root, startDrive ? start : root);
    }
    refreshFileList();
}

int SoundBrowserWindow::driveIndexOf(const QString &path) const
{
    int found = -1;
    for (int i = 0; i < Drive1->count(); ++i) {
        const QString root = Drive1->itemData(i).toString();
        if (IsUnder(path, root) &&
            (found < 0 || root.size() > Drive1->itemData(found).toString().size()))
            found = i;
    }
    return found;
}

void SoundBrowserWindow::acknowledgeDriveMessage()
{
    if (Drive1->count() > 1)
        Drive1->setCurrentIndex(1); // a drive other than the one shown is a new drive change
    refreshFileList();
}

void SoundBrowserWindow::showFolder(const QString &root, const QString &path)
{
    m_folder = path;
    m_dirs->setRootPath(root);
    const QModelIndex top = m_dirs->index(root);
    m_tree->setTop(top);
    Dir1->setRootIndex(m_tree->mapFromSource(top.parent()));
    const QModelIndex current = m_tree->mapFromSource(m_dirs->index(path));
    Dir1->setCurrentIndex(current);
    Dir1->expand(current);
    Dir1->scrollTo(current);
}

void SoundBrowserWindow::folderClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_folder = m_dirs->filePath(m_tree->mapToSource(index));
    refreshFileList();
}

void SoundBrowserWindow::refreshFileList()
{
    m_files->setNameFilters(PatternNameFilters(Combo1->currentText()));
    File1->setRootIndex(m_files->setRootPath(m_folder));
    File1->selectionModel()->clear(); // a fresh listing has nothing selected
}

void SoundBrowserWindow::fileSelected()
{
    const QModelIndexList chosen = File1->selectionModel()->selectedIndexes();
    if (!chosen.isEmpty())
        Label1->setText(m_files->fileName(chosen.first()));
}

bool SoundBrowserWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == File1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const QModelIndex current = File1->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
            File1->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
            accept();
            return true;
        }
    }
    return ChromeWindow::eventFilter(watched, event);
}

void SoundBrowserWindow::accept()
{
    const QModelIndexList chosen = File1->selectionModel()->selectedIndexes();
    if (!chosen.isEmpty()) {
        const QString path = folder() + QDir::separator() + m_files->fileName(chosen.first());
        // A reminder file keeps its path in code page 1251; what it cannot hold would come
        // back as '?', a path that never plays. The browser stays open for another choice.
        if (KeepCp1251(path).size() != path.size()) {
            m_messages.MessageOwner = this;
            m_messages.ShowMessage(Message::PathNotStorable);
            return;
        }
        emit fileChosen(path);
    }
    close();
}

void SoundBrowserWindow::paintEvent(QPaintEvent *event)
{
    ChromeWindow::paintEvent(event);
    // The three framed areas: the drop-downs, the two lists, the buttons.
    QPainter p(this);
    p.setPen(QPen(Pictures::StripGreen, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(TwRect(90, 495, 6525, 465));
    p.drawRect(TwRect(90, 1005, 6525, 2535));
    p.drawRect(TwRect(4245, 3570, 2370, 525));
}

void SoundBrowserWindow::closeEvent(QCloseEvent *event)
{
    if (!m_finished) {
        m_finished = true;
        emit finished();
    }
    ChromeWindow::closeEvent(event);
}
