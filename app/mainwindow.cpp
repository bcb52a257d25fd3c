#include "app/mainwindow.h"

#include "app/application.h"
#include "dialogs/messagecatalogue.h"
#include "platform/platform.h"
#include "resources/pictures.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>

namespace {
constexpr int kLastWrittenState = Qt::UserRole; // the check state the file holds

// The list's check boxes are the editor's toggle pictures, framed in dark grey: the style's
// own box is grey on white and all but vanishes on the list's blue.
class ListCheckStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_IndicatorItemViewItemCheck) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QPixmap box = Pictures::EditorPicture(option->state & State_On ? Pictures::BoxTicked
                                                                             : Pictures::BoxEmpty);
        QRect place(QPoint(), box.deviceIndependentSize().toSize());
        place.moveCenter(option->rect.center());
        painter->drawPixmap(place.topLeft(), box);
    }
};
} // namespace

MainWindow::MainWindow(Application &app) : m_app(app)
{
    setObjectName(QStringLiteral("frmMain"));
    setTitle(QStringLiteral("Klokkavard"));
    enableDragging(7455);
    addClosePicture(7000, 80); // closing hides the window

    const QStringList words{QStringLiteral("Новая запись"), QStringLiteral("Редактировать"),
                            QStringLiteral("Удалить")};
    for (int i = 0; i < 3; ++i) {
        m_listButtons[i] = Named(
            MakeWordButton(words[i], TwRect(120 + i * 1440, 560, 1455, 375), this), "Command1", i);
        connect(m_listButtons[i], &QPushButton::clicked, this, [this, i] { listButtonClicked(i); });
    }
    m_okButton = Named(MakeWordButton(QStringLiteral("Ok"), TwRect(6120, 5460, 1155, 375), this),
                       "Command2");
    connect(m_okButton, &QPushButton::clicked, this, &QWidget::hide);
    setDefaultButton(m_okButton);

    m_list = Named(new QListWidget(this), "List1");
    m_list->setGeometry(TwRect(120, 1020, 7160, 4350));
    m_list->setAccessibleName(QStringLiteral("Список записей"));
    MarkFocus(m_list);
    m_list->setFont(ListFont());
    auto *checkStyle = new ListCheckStyle;
    checkStyle->setParent(m_list);
    m_list->setStyle(checkStyle);
    // Only a change of a check box writes: selecting a line by mouse or keyboard does not.
    connect(m_list, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { listClicked(m_list->row(item)); });
    // A click on a check box ticks it without touching the highlight; the line is highlighted
    // all the same, so the commands act on the line last ticked.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_filling)
            m_list->setCurrentItem(item);
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::Load(bool keepShown)
{
    // The title-bar steps of the load, as the original design runs them. The window is
    // frameless from the start, so all they leave is the caption and the fixed size.
    SetTitleBar(false);
    SetTitleBar(true);
    // Unmapped and mapped again straight away, a window may end up withdrawn for good by
    // the window manager (icewm does so now and then).
    if (!keepShown)
        hide();
    QPalette pal = m_list->palette();
    pal.setColor(QPalette::Base, Pictures::ListBlue);
    pal.setColor(QPalette::Text, Qt::black);
    m_list->setPalette(pal);
}

void MainWindow::SetTitleBar(bool show)
{
    // The window draws its own strip; the caption stays as the window's title so the
    // system still knows the window by it.
    if (!show) {
        m_savedCaption = windowTitle();
        setWindowTitle(QString());
        setWindowFlag(Qt::FramelessWindowHint, true);
        return;
    }
    setWindowTitle(m_savedCaption);
    setFixedSize(Tw(7390), Tw(5960));
}

void MainWindow::showMainWindow()
{
    if (!isVisible() && !m_placed) {
        m_placed = true;
        CenterOnScreen(this);
    }
    ShowInFront(this, true);
}

void MainWindow::fillList()
{
    const ReminderTable &table = m_app.table();
    m_filling = true;
    m_list->clear();
    for (int i = 0; i < table.size(); ++i) {
        auto *item = new QListWidgetItem(table.ScheduleText[i]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const Qt::CheckState state = table.Enabled[i] ? Qt::Checked : Qt::Unchecked;
        item->setCheckState(state);
        item->setData(kLastWrittenState, int(state));
        m_list->addItem(item);
    }
    m_filling = false;
}

int MainWindow::selectedIndex() const
{
    // The highlighted line, not merely the current one: the list tabbed into has a current
    // line with no highlight, and Ctrl+click takes the highlight away.
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

void MainWindow::listClicked(int row)
{
    if (m_filling || row < 0)
        return;
    QListWidgetItem *item = m_list->item(row);
    const Qt::CheckState written = Qt::CheckState(item->data(kLastWrittenState).toInt());
    if (item->checkState() == written)
        return; // another change of the item, or the box set back
    if (m_app.writeReminderFromList(row, item->checkState() == Qt::Checked)) {
        item->setData(kLastWrittenState, int(item->checkState()));
        return;
    }
    // The file still holds the old state: show that, and say why nothing changed.
    m_filling = true;
    item->setCheckState(written);
    m_filling = false;
    m_app.messages().ShowMessage(Message::SaveFailed, this);
}

void MainWindow::listButtonClicked(int index)
{
    MessageCatalogue &messages = m_app.messages();
    const int selected = selectedIndex();
    switch (index) {
    case 0:
        m_app.OpenEditorForNew();
        break;
    case 1:
        if (selected < 0) {
            messages.ShowMessage(Message::NothingToEdit, this);
        } else {
            m_app.OpenEditorForEdit(selected);
        }
        break;
    case 2:
        if (selected >= 0) {
            m_app.askToDelete(selected);
        } else {
            messages.ShowMessage(Message::NothingToDelete, this);
        }
        break;
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing the main window never ends the program; it goes back to the tray.
    event->ignore();
    hide();
}
