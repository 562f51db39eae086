/*
 * Runs the Data page: it builds the log tree, lists the logs of the chosen node, shows the chosen
 * log's properties, and deletes logs behind the password and a confirmation. Clicks on the tree
 * and the list come in through the Qt signals wired in the constructor and end in FillLogList,
 * ShowLogDetail and SetBrowse, which set the window's Browse record that the detail view and the
 * Instrument button read. The tree and the list are rebuilt from the database on each fill, so
 * their nodes and items are known only by index into tree_ and shown_. Those indexes ride on each
 * widget item's data roles. The filling_ flag keeps programmatic selection changes from being
 * taken as user clicks.
 */
#include "mainwindow/library/LibraryPageCommands.h"

#include "core/CommandLine.h"
#include "core/Database.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "core/ui/frmPassword.h"
#include "instrument/clsInstrument.h"
#include "link/uclZmif.h"
#include "mainwindow/library/LogDelete.h"
#include "mainwindow/library/LogTypes.h"
#include "mainwindow/library/TextNumbers.h"
#include "mainwindow/shell/GridRows.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>

namespace library {

using modMain::LoadMessage;

namespace {

// The picture of an image key: the style's own, one kind of picture per kind of log. The style
// decodes its picture on every call, so the page asks once per key (LibraryPageCommands::Icon).
QIcon MakeIcon(const QString& key)
{
    // Searched in order, so a key listed twice takes its first picture; several kinds share one
    // picture (both intervals 0 and 1, the alarm and alarm event).
    static const std::pair<const char*, QStyle::StandardPixmap> pictures[] = {
        {"ZL4", QStyle::SP_ComputerIcon},           {"CloseFolder", QStyle::SP_DirIcon},
        {"OpenFolder", QStyle::SP_DirOpenIcon},     {"Interval0", QStyle::SP_FileDialogDetailedView},
        {"Interval1", QStyle::SP_FileDialogDetailedView}, {"Interval2", QStyle::SP_FileDialogListView},
        {"Barhole", QStyle::SP_FileDialogListView}, {"Alarm0", QStyle::SP_MessageBoxWarning},
        {"History", QStyle::SP_DialogApplyButton},  {"BumpTest", QStyle::SP_DialogApplyButton},
        {"SnapShot", QStyle::SP_FileDialogContentsView}, {"BenzeneMode", QStyle::SP_FileDialogContentsView},
        {"Leak", QStyle::SP_FileDialogContentsView}, {"AEvent", QStyle::SP_MessageBoxWarning},
        {"TEvent", QStyle::SP_MessageBoxCritical},  {"PEvent", QStyle::SP_BrowserReload},
        {"SEvent", QStyle::SP_FileDialogInfoView},  {"Change", QStyle::SP_FileDialogInfoView},
    };
    for (const auto& [name, pixmap] : pictures)
        if (key == QLatin1String(name))
            return QApplication::style()->standardIcon(pixmap);
    // Any key not in the table, including an empty one, gets the plain file picture.
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

// Roles stored on column 0 only: kIndexRole holds the node's index in tree_.nodes or the row's
// index in shown_, and kKeyRole holds the key. Every click handler reads the index back from the
// item.
constexpr int kIndexRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;

// A row of the list that answers from its item (its texts, its picture, its place and key)
// instead of holding a copy of each as item data: a folder of many logs makes its rows without
// building a string or a value per column.
class ListRow final : public QTreeWidgetItem {
public:
    // The row keeps its own ListItem by value, so reordering or refilling shown_ does not change a
    // row already in the view; ShowList makes new rows after every change.
    ListRow(const ListItem& item, int index, const QIcon& icon) : item_(item), index_(index), icon_(icon) {}

    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (column == 0)
                return item_.text;
            // Column n (n >= 1) shows sub[n - 1]; with three sub texts, column 2 shows sub[1], and
            // columns past the last sub text fall through to the base class, which shows nothing.
            if (column > 0 && column <= item_.sub.size())
                return item_.sub[column - 1];
        } else if (column == 0) {
            if (role == Qt::DecorationRole)
                return icon_;
            if (role == kIndexRole)
                return index_;
            if (role == kKeyRole)
                return item_.key;
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    const ListItem item_;
    const int index_;
    const QIcon icon_;
};

}  // namespace

LibraryPageCommands::LibraryPageCommands(frmMain& window)
    : QObject(&window), window_(window), page_(*window.Data())
{
    // Defaults that tests can replace. The menu is built fresh on each right click, and only a
    // choice of its Delete action counts as true.
    AskPassword = [](QWidget* parent) { return frmPassword::Ask(parent); };
    PopupDeleteMenu = [this](const QPoint& at, bool enabled) {
        QMenu menu(QStringLiteral("mnuDeletes"));
        QAction* del = menu.addAction(QStringLiteral("Delete"));
        del->setEnabled(enabled);
        return ui::ExecMenu(menu, *page_.tvwLog, at) == del;
    };
    // The window calls these hooks from its page button; the destructor clears them because they
    // capture this.
    window_.hooks.BuildLogTree = [this] { ShowDataPage(); };
    window_.hooks.RefreshDataPage = [this] { RefreshDataPage(); };

    for (int i = 0; i < 3; ++i)  // the user's click only: loading the settings regroups nothing
        connect(page_.chkLog[static_cast<size_t>(i)], &QCheckBox::clicked, this, [this, i] { chkLog_Click(i); });

    QTreeWidget* tree = page_.tvwLog;
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setIndentation(12);
    // A right press is left to customContextMenuRequested, which carries the position the menu
    // needs. A left press records the node for a later double click.
    connect(tree, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int) {
        const Qt::MouseButtons buttons = QApplication::mouseButtons();
        if (!(buttons & Qt::RightButton))
            tvwLog_MouseDown(item->data(0, kIndexRole).toInt(), Qt::LeftButton);
    });
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // Skipped while filling_ is set, so items made or selected by ShowTree and SelectNode do
        // not act as clicks.
        if (!filling_)
            tvwLog_NodeClick(item->data(0, kIndexRole).toInt());
    });
    // Moving through the tree with the keys shows each node as a click does.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        // The no-button and focus test leaves mouse clicks to itemClicked, so one mouse click
        // shows the node once, not twice.
        if (item && !filling_ && QApplication::mouseButtons() == Qt::NoButton && page_.tvwLog->hasFocus())
            tvwLog_NodeClick(item->data(0, kIndexRole).toInt());
    });
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
        if (QTreeWidgetItem* item = tree->itemAt(at))
            tvwLog_MouseDown(item->data(0, kIndexRole).toInt(), Qt::RightButton, tree->viewport()->mapToGlobal(at));
    });

    QTreeWidget* list = page_.lvwLog;
    // Until the first fill, the list has no columns, so its header is hidden.
    list->setHeaderHidden(true);  // until the first fill gives it its columns
    // The filter catches the list's resizes so that column widths can be applied once the list has
    // its real size (see eventFilter).
    list->installEventFilter(this);
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->header()->setSectionsClickable(true);
    // Any header section sorts the same way: by the items' main text (see lvwLog_ColumnClick).
    connect(list->header(), &QHeaderView::sectionClicked, this, [this](int) { lvwLog_ColumnClick(); });
    connect(list, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int) {
        if (!(QApplication::mouseButtons() & Qt::RightButton))
            lvwLog_MouseDown(item->data(0, kIndexRole).toInt(), Qt::LeftButton);
    });
    connect(list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { lvwLog_ItemClick(item->data(0, kIndexRole).toInt()); });
    connect(list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        // As for the tree: only keyboard moves, with no mouse button down and focus on the list,
        // show the row here.
        if (item && !filling_ && QApplication::mouseButtons() == Qt::NoButton && page_.lvwLog->hasFocus())
            lvwLog_ItemClick(item->data(0, kIndexRole).toInt());
    });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { lvwLog_DblClick(); });
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
        if (QTreeWidgetItem* item = list->itemAt(at))
            lvwLog_MouseDown(item->data(0, kIndexRole).toInt(), Qt::RightButton, list->viewport()->mapToGlobal(at));
    });
    connect(page_.cmdLogInst, &QPushButton::clicked, this, [this] { cmdLogInst_Click(); });
    connect(page_.cmdDetail, &QPushButton::clicked, this, [this] {
        if (window_.hooks.OpenDataView)
            window_.hooks.OpenDataView();
    });
}

LibraryPageCommands::~LibraryPageCommands()
{
    // Cleared so the window never calls a lambda that holds a destroyed this.
    window_.hooks.BuildLogTree = nullptr;
    window_.hooks.RefreshDataPage = nullptr;
}

const QIcon& LibraryPageCommands::Icon(const QString& key)
{
    // Made on first use and cached in icons_, so a list of many rows asks the style once per key,
    // not once per row.
    auto found = icons_.find(key);
    if (found == icons_.end())
        found = icons_.insert(key, MakeIcon(key));
    return *found;
}

void LibraryPageCommands::ShowDatabaseError(const QString& reason)
{
    ui::Current().MessageBox(&window_, LoadMessage(modMain::kTextDatabaseError, {reason}),
                             LoadMessage(kTextDatabaseTitle), ui::Icon::Critical, ui::Buttons::Ok);
}

// ---- Tree ----

void LibraryPageCommands::BuildLogTree()
{
    // Computed even when the tree is kept: an empty or failed tree still needs the model's name
    // for its single root.
    const QString linkModel = window_.uclZM43 ? window_.uclZM43->ModelName() : QStringLiteral("ZL-4");
    TreeOptions options;
    for (size_t i = 0; i < 3; ++i)
        options.grouping[i] = page_.chkLog[i]->isChecked();
    options.serviceMode = modMain::ServiceMode;
    options.linkModel = linkModel;
    // Nothing has changed and a tree already exists, so the tree is only repainted, and the
    // current selection and list stay as they are.
    if (!window_.DataChanged && !tree_.nodes.empty()) {
        page_.tvwLog->viewport()->update();
        return;
    }
    try {
        db::Connection conn = db::Connection::Open(modMain::DatabasePath);
        tree_ = library::BuildLogTree(conn, options);
        // Cleared only after a successful read, so the next call reads again after a failure.
        window_.DataChanged = false;
    } catch (const db::Error& e) {
        // The flag stays: the stored logs are still to be shown, so the next visit reads again.
        tree_ = RootOnlyTree(linkModel);
        ShowDatabaseError(e.Text());
    }
    ShowTree();
}

void LibraryPageCommands::ShowDataPage()
{
    // Without a rebuild the node indexes stay valid, so the current selection and list are kept.
    const bool rebuild = window_.DataChanged || tree_.nodes.empty();
    if (!rebuild) {
        BuildLogTree();
        return;
    }
    // Taken before the rebuild because the rebuild renumbers the nodes; the key and condition find
    // the same node again.
    const NodeIdentity listed = IdentityOf(listedNode_);
    BuildLogTree();
    // The page never opens on an empty list: what was listed, while it is still there, else
    // the first model's months.
    int node = FindNode(listed);
    // When the listed node is gone, or nothing was listed, the first node (index 0) is used.
    if (node < 0 && !tree_.nodes.empty())
        node = 0;
    if (node >= 0) {
        SelectNode(node);
        tvwLog_NodeClick(node);
    }
}

void LibraryPageCommands::ShowTree()
{
    QTreeWidget* view = page_.tvwLog;
    // Kept set while the view is cleared and refilled, so the selection signals that clear() and
    // item creation raise are ignored.
    filling_ = true;
    view->clear();
    treeItems_.assign(tree_.nodes.size(), nullptr);
    view->setRootIsDecorated(true);
    for (size_t i = 0; i < tree_.nodes.size(); ++i) {
        const Node& node = tree_.nodes[i];
        // Depends on tree_.nodes listing each parent before its children, so that
        // treeItems_[parent] is already made when the child is created.
        auto* item = node.parent < 0 ? new QTreeWidgetItem(view) : new QTreeWidgetItem(treeItems_[static_cast<size_t>(node.parent)]);
        item->setText(0, node.text);
        item->setIcon(0, Icon(node.kind == NodeKind::Root ? QStringLiteral("ZL4") : QStringLiteral("CloseFolder")));
        item->setData(0, kIndexRole, static_cast<int>(i));
        item->setData(0, kKeyRole, node.key);
        treeItems_[i] = item;
    }
    // Only the roots are expanded; deeper folders open when the user opens them or through a
    // double click in the list.
    for (int r : tree_.roots)
        treeItems_[static_cast<size_t>(r)]->setExpanded(true);
    filling_ = false;
    view->viewport()->update();
}

LibraryPageCommands::NodeIdentity LibraryPageCommands::IdentityOf(int node) const
{
    // An index of -1 or past the end gives an empty identity, which FindNode never matches.
    if (node < 0 || static_cast<size_t>(node) >= tree_.nodes.size())
        return {};
    const Node& n = tree_.nodes[static_cast<size_t>(node)];
    // A node without a key carries no condition, so two identities compare equal only on key and
    // condition together.
    return {n.key, n.key.isEmpty() ? logs::LogCondition{} : n.condition};
}

int LibraryPageCommands::FindNode(const NodeIdentity& identity) const
{
    int found = -1;
    // An empty key matches nothing. When several nodes share a key and condition, the last one
    // wins, because found is overwritten on each match.
    for (size_t i = 0; i < tree_.nodes.size(); ++i)
        if (!identity.key.isEmpty() && tree_.nodes[i].key == identity.key && tree_.nodes[i].condition == identity.condition)
            found = static_cast<int>(i);
    return found;
}

QTreeWidgetItem* LibraryPageCommands::TreeItem(int node) const
{
    // Returns null for -1 or any index beyond the items made by the last ShowTree.
    return node >= 0 && static_cast<size_t>(node) < treeItems_.size() ? treeItems_[static_cast<size_t>(node)] : nullptr;
}

void LibraryPageCommands::SelectNode(int node)
{
    if (QTreeWidgetItem* item = TreeItem(node)) {
        // The current item is set under filling_, so currentItemChanged does not run
        // tvwLog_NodeClick; the callers fill the list themselves.
        filling_ = true;
        page_.tvwLog->setCurrentItem(item);
        filling_ = false;
    }
}

void LibraryPageCommands::SelectItem(int item)
{
    filling_ = true;
    // An index with no row gives a null item, which leaves the list with no current row.
    page_.lvwLog->setCurrentItem(page_.lvwLog->topLevelItem(item));
    filling_ = false;
}

// Repaint only: nothing is read from the database.
void LibraryPageCommands::RefreshDataPage()
{
    page_.tvwLog->viewport()->update();
    page_.lvwLog->viewport()->update();
    page_.vfgLog->viewport()->update();
}

void LibraryPageCommands::chkLog_Click(int)
{
    // With no database path set, the tick changes but the tree stays as it was.
    if (modMain::DatabasePath.isEmpty())
        return;
    // The grouping boxes and the instrument buttons stay disabled during the rebuild so that
    // another click cannot start during the read.
    for (QCheckBox* box : page_.chkLog)
        box->setEnabled(false);
    for (QToolButton* button : window_.cmdInst)
        if (button)
            button->setEnabled(false);
    // Forced, so BuildLogTree reads again with the new grouping instead of only repainting.
    window_.DataChanged = true;
    BuildLogTree();
    if (!tree_.nodes.empty()) {
        SelectNode(0);
        tvwLog_NodeClick(0);
    }
    for (QCheckBox* box : page_.chkLog)
        box->setEnabled(true);
    for (QToolButton* button : window_.cmdInst)
        if (button)
            button->setEnabled(true);
}

// Lists the node and then shows the first listed item as if it had been clicked. An empty list
// leaves the detail and the Browse record as FillLogList left them.
void LibraryPageCommands::tvwLog_NodeClick(int node)
{
    FillLogList(node);
    if (shown_.empty())
        return;
    const ListItem& first = shown_.front();
    ShowLogDetail(first);
    window_.Browse.SetModelName(first.model);
    // A folder item (types 0) sets only the model name; only a log item becomes the browsed log.
    if (first.types != 0)
        SetBrowse(first);
}

void LibraryPageCommands::tvwLog_MouseDown(int node, Qt::MouseButton button, const QPoint& at)
{
    if (node < 0 || static_cast<size_t>(node) >= tree_.nodes.size())
        return;
    if (button != Qt::RightButton) {
        // Remembered for lvwLog_DblClick, which opens what was last pressed.
        pressedKey_ = tree_.nodes[static_cast<size_t>(node)].key;
        pressedNode_ = node;
        return;
    }
    SelectNode(node);
    FillLogList(node);
    // A tree node is always deleted as a node: item stays -1, so mnuDelete_Click takes the node
    // branch.
    deleteTag_ = {tree_.nodes[static_cast<size_t>(node)].key, node, -1};
    // The menu shows Delete disabled while an operation runs; mnuDelete_Click checks again before
    // it deletes.
    if (PopupDeleteMenu && PopupDeleteMenu(at, !OperationRunning()))
        mnuDelete_Click();
}

// ---- List ----

void LibraryPageCommands::FillLogList(int node)
{
    ListFill fill;
    try {
        db::Connection conn = db::Connection::Open(modMain::DatabasePath);
        fill = library::FillLogList(conn, tree_, node, ListOptions{modMain::DebugMode});
    } catch (const db::Error&) {
        // A folder whose query cannot run lists nothing, as one without logs.
        if (node >= 0 && static_cast<size_t>(node) < tree_.nodes.size()
            && tree_.nodes[static_cast<size_t>(node)].kind == NodeKind::TypeFolder) {
            fill.kind = ListKind::Folder;
            fill.emptyFolder = true;
            fill.condition = tree_.nodes[static_cast<size_t>(node)].condition;
        }
    }
    // Nothing listable: the shown list, the listed node and the sort state are left as they were.
    if (fill.kind == ListKind::None)
        return;
    // The items move on to the shown list; the fill keeps the list's kind, columns and condition.
    shown_ = std::move(fill.items);
    // A moved-from vector is valid but its contents are unspecified; clearing it keeps list_.items
    // empty, so shown_ alone holds the items.
    fill.items.clear();
    list_ = std::move(fill);
    listedNode_ = node;
    // A fresh list starts with the sort state the fill reports, and ascending, so the first header
    // click on an unsorted list sorts ascending.
    sortOn_ = list_.sorted;
    ascending_ = true;
    ShowList();
    if (list_.emptyFolder) {
        ShowEmptyFolderGrid();
        page_.cmdDetail->setEnabled(false);
        page_.cmdLogInst->setEnabled(false);
    }
    // A new list forgets the browsed log until an item is shown; a read that found no items and no
    // folder keeps it.
    if (!shown_.empty() || list_.kind == ListKind::Folder) {
        window_.Browse.Types = 0;
        window_.Browse.SeqNo = 0;
    }
}

void LibraryPageCommands::ShowList()
{
    QTreeWidget* view = page_.lvwLog;
    // The previous value is restored at the end, not just cleared, so a caller that already holds
    // filling_ keeps it set.
    const bool wasFilling = std::exchange(filling_, true);
    view->clear();
    view->setHeaderHidden(false);
    view->setColumnCount(static_cast<int>(list_.columns.size()));
    QStringList headers;
    for (const ListColumn& c : list_.columns)
        headers << c.header;
    view->setHeaderLabels(headers);
    // Made apart and handed over at once: the view lays its rows out once, not once per item.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(shown_.size()));
    for (size_t i = 0; i < shown_.size(); ++i)
        items << new ListRow(shown_[i], static_cast<int>(i), Icon(shown_[i].smallIcon));
    view->addTopLevelItems(items);
    // The first row becomes current while filling_ is set, so this selection does not run
    // lvwLog_ItemClick.
    if (view->topLevelItemCount() > 0)
        view->setCurrentItem(view->topLevelItem(0));
    // The widths follow the list's width at the fill; a list filled before its page is shown
    // takes them once it has its size.
    widthsPending_ = !view->isVisible();
    if (!widthsPending_)
        ApplyColumnWidths();
    filling_ = wasFilling;
    view->viewport()->update();
}

void LibraryPageCommands::ApplyColumnWidths()
{
    QTreeWidget* view = page_.lvwLog;
    const int width = view->viewport()->width();
    for (size_t c = 0; c < list_.columns.size(); ++c)
        view->setColumnWidth(static_cast<int>(c), static_cast<int>(list_.columns[c].width * width));
    // No column is narrower than its heading and its texts (the names are what the user picks
    // by): a column short of room grows, and the list scrolls sideways when they outgrow it.
    for (int c = 0; c < static_cast<int>(list_.columns.size()); ++c) {
        // The share from the first pass is kept unless the contents need more: a 200-pixel share
        // whose texts need 260 grows to 260, and one whose texts need 120 stays at 200.
        const int share = view->columnWidth(c);
        view->resizeColumnToContents(c);
        if (view->columnWidth(c) < share)
            view->setColumnWidth(c, share);
    }
}

bool LibraryPageCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Every size the page's layout gives the list while it is being shown counts; later resizes
    // leave the columns as they are.
    if (widthsPending_ && watched == page_.lvwLog && event->type() == QEvent::Resize && page_.lvwLog->isVisible()) {
        // After the list has sized its viewport (the filter sees the event first).
        QTimer::singleShot(0, this, [this] {
            // Several resizes before the first timer runs each queue a call; the first applies the
            // widths and clears the flag, and the rest return here.
            if (!widthsPending_)
                return;
            widthsPending_ = false;
            ApplyColumnWidths();
        });
    }
    // The event is always passed on; the filter only watches.
    return QObject::eventFilter(watched, event);
}

void LibraryPageCommands::ShowEmptyFolderGrid()
{
    grid::GridModel& grid = page_.vfgLog->Model();
    // A two-by-two grid: a header row of property and value, then the type row that reads Folder.
    grid.SetCols(2);
    grid.SetRows(2);
    grid.SetColHidden(0, false);
    grid.SetColHidden(1, false);
    gridrows::SetGridRow(grid, 0, 0, false, {LoadMessage(kTextProperty), LoadMessage(kTextValue)});
    gridrows::SetGridRow(grid, 1, 0, false, {LoadMessage(kTextType), LoadMessage(kTextFolder)});
    // The window lays out again so the grid's new size is shown.
    window_.Form_Resize();
}

void LibraryPageCommands::ShowLogDetail(const ListItem& item)
{
    // When the detail view is wired it shows the item, and none of the fallback below runs,
    // including the button states and SetBrowse.
    if (window_.hooks.ShowLogDetail) {
        window_.hooks.ShowLogDetail(item.key, item.model);
        return;
    }
    // Until the detail view shows a log's rows: the folder grid, and a log's type and name.
    if (item.types == 0) {
        ShowEmptyFolderGrid();
        page_.cmdDetail->setEnabled(false);
        return;
    }
    grid::GridModel& grid = page_.vfgLog->Model();
    // An unknown type code gives no type, and its row then shows an empty value.
    const LogType* type = TypeByCode(item.types);
    grid.SetCols(2);
    grid.SetRows(3);
    grid.SetColHidden(0, false);
    grid.SetColHidden(1, false);
    gridrows::SetGridRow(grid, 0, 0, false, {LoadMessage(kTextProperty), LoadMessage(kTextValue)});
    gridrows::SetGridRow(grid, 1, 0, false, {LoadMessage(kTextType), type ? LoadMessage(type->folderText) : QString()});
    gridrows::SetGridRow(grid, 2, 0, false, {QStringLiteral("Name"), item.text});
    SetBrowse(item);
    page_.cmdDetail->setEnabled(true);
    page_.cmdLogInst->setEnabled(true);
    window_.Form_Resize();
}

void LibraryPageCommands::SetBrowse(const ListItem& item)
{
    BrowseDatasType& b = window_.Browse;
    b.SetModelName(item.model);
    b.Types = item.types;
    b.SeqNo = item.seqNo;
    // Only type 13 also records the key and the list's condition in Browse; other types keep
    // whatever Keys and Sql held before.
    if (item.types == 13) {
        b.Keys = item.key;
        b.Sql = list_.condition;
    }
}

void LibraryPageCommands::lvwLog_ColumnClick()
{
    // The first click sorts ascending; each later click flips the direction. Opening another list
    // resets this through FillLogList.
    if (sortOn_)
        ascending_ = !ascending_;
    else {
        sortOn_ = true;
        ascending_ = true;
    }
    // The sort is by the main text, whichever header was clicked. It is stable, so items with
    // equal text keep their relative order, and with ascending false, B comes before A.
    std::stable_sort(shown_.begin(), shown_.end(), [this](const ListItem& a, const ListItem& b) {
        return ascending_ ? a.text < b.text : b.text < a.text;
    });
    ShowList();
}

void LibraryPageCommands::lvwLog_MouseDown(int item, Qt::MouseButton button, const QPoint& at)
{
    if (item < 0 || static_cast<size_t>(item) >= shown_.size())
        return;
    const ListItem& it = shown_[static_cast<size_t>(item)];
    if (button != Qt::RightButton) {
        pressedKey_ = it.key;
        pressedNode_ = it.node;
        return;
    }
    ShowLogDetail(it);
    SelectItem(item);
    // A folder item (node >= 0) is deleted as its tree node and a log item by its place in shown_,
    // so exactly one of node and item is set.
    deleteTag_ = {it.key, it.node, it.node >= 0 ? -1 : item};
    if (PopupDeleteMenu && PopupDeleteMenu(at, !OperationRunning()))
        mnuDelete_Click();
}

void LibraryPageCommands::lvwLog_ItemClick(int item)
{
    if (item < 0 || static_cast<size_t>(item) >= shown_.size())
        return;
    // Taken as a copy before ShowLogDetail and SetBrowse run.
    const ListItem it = shown_[static_cast<size_t>(item)];
    ShowLogDetail(it);
    window_.Browse.SetModelName(it.model);
    if (it.types != 0)
        SetBrowse(it);
}

void LibraryPageCommands::lvwLog_DblClick()
{
    // Nothing was pressed yet, or the last press was on a row without a key.
    if (pressedKey_.isEmpty())
        return;
    if (pressedNode_ >= 0) {
        const int node = pressedNode_;
        // The parent is expanded so the node opened from the list is visible in the tree.
        if (QTreeWidgetItem* item = TreeItem(node); item && item->parent())
            item->parent()->setExpanded(true);
        FillLogList(node);
        if (!shown_.empty())
            ShowLogDetail(shown_.front());
        return;
    }
    // Opens the data view only when a log is browsed: both its sequence number and its type must
    // be non-zero.
    if (window_.Browse.SeqNo != 0 && window_.Browse.Types != 0 && window_.hooks.OpenDataView)
        window_.hooks.OpenDataView();
}

void LibraryPageCommands::cmdLogInst_Click()
{
    // Needs a current row and a browsed log; a folder row leaves Types at 0, so it gets the
    // no-data message.
    if (!page_.lvwLog->currentItem() || window_.Browse.Types == 0) {
        ui::Current().MessageBox(&window_, LoadMessage(kTextNoData), LoadMessage(kTextNoInstrumentData),
                                 ui::Icon::Information, ui::Buttons::Ok);
        return;
    }
    // One instrument object is made on the first use and then reloaded with each browsed log.
    if (!storedInstrument_)
        storedInstrument_ = std::make_unique<clsInstrument>();
    storedInstrument_->LoadDatabase(window_.Browse.SeqNo, window_.Browse.ModelName());
    // Set only while the info hook and the page switch run, so they can tell that a stored
    // instrument is shown.
    window_.ShowingStoredInstrument = true;
    if (window_.hooks.ShowInstrumentInfo)
        window_.hooks.ShowInstrumentInfo(*storedInstrument_);
    window_.ShowPage(1);
    window_.Form_Resize();
    window_.ShowingStoredInstrument = false;
}

// ---- Delete ----

void LibraryPageCommands::mnuDelete_Click()
{
    // Checked before the password, so a running operation refuses the delete without asking for
    // it.
    if (OperationRunning()) {
        ui::Current().MessageBox(&window_, LoadMessage(kTextBusy), LoadMessage(kTextDeleteAllTitle),
                                 ui::Icon::Critical, ui::Buttons::Ok);
        return;
    }
    if (!AskPassword(&window_))
        return;
    // Copied so the target does not change while the dialogs below are shown.
    const DeleteChoice choice = deleteTag_;
    if (choice.key.isEmpty())
        return;
    DeleteTarget target;
    QString prompt, title;
    // A valid node takes precedence over an item. A node of root kind deletes all of its model's
    // logs; any other node deletes its folder's condition.
    if (choice.node >= 0 && static_cast<size_t>(choice.node) < tree_.nodes.size()) {
        const Node& node = tree_.nodes[static_cast<size_t>(choice.node)];
        target.model = node.model;
        if (node.kind == NodeKind::Root) {
            target.kind = DeleteKind::Root;
            prompt = LoadMessage(kTextDeleteAll);
            title = LoadMessage(kTextDeleteAllTitle);
        } else {
            target.kind = DeleteKind::Folder;
            target.condition = node.condition;
            prompt = LoadMessage(kTextDeleteFolder);
            title = LoadMessage(kTextDeleteFolderTitle);
        }
    } else if (choice.item >= 0 && static_cast<size_t>(choice.item) < shown_.size()) {
        const ListItem& item = shown_[static_cast<size_t>(choice.item)];
        target.kind = DeleteKind::Log;
        target.model = item.model;
        target.seqNo = item.seqNo;
        target.types = item.types;
        prompt = LoadMessage(kTextDeleteOne, {item.text});
        title = LoadMessage(kTextDeleteOneTitle);
    } else {
        // Neither index is valid any more, so nothing is deleted and no question is asked.
        return;
    }
    // Only a Yes answer deletes; No or closing the box leaves everything as it was.
    if (ui::Current().MessageBox(&window_, prompt, title, ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return;

    // What the list shows now, to show it again after the delete when it is still there.
    const NodeIdentity listed = IdentityOf(listedNode_);
    // A deleted folder cannot be listed again, so its parent is shown afterwards. A top-level
    // folder's parent is -1, which gives an empty identity and leads to node 0.
    const NodeIdentity parent =
        target.kind == DeleteKind::Folder ? IdentityOf(tree_.nodes[static_cast<size_t>(choice.node)].parent) : NodeIdentity{};

    DeleteResult result;
    try {
        // The connection is local to the try block, so it is closed before RefreshAfterDelete
        // opens one of its own.
        db::Connection conn = db::Connection::Open(modMain::DatabasePath);
        result = RunDelete(conn, target, modMain::DataFolder);
    } catch (const db::Error& e) {
        // A failed open or delete is still followed by the refresh below, and then reported.
        result.error = e.Text();
    }
    // The tree and the list are built again after the delete's connection is closed.
    if (target.kind == DeleteKind::Log)
        RefreshAfterDelete(listed);
    else if (target.kind == DeleteKind::Folder)
        RefreshAfterDelete(parent);
    else
        RefreshAfterDelete({});
    // A database error is reported instead of the files-left message, never together with it.
    if (!result.error.isEmpty())
        ShowDatabaseError(result.error);
    else if (!result.filesLeft.isEmpty())
        ui::Current().MessageBox(&window_, result.filesLeftLine, LoadMessage(kTextFileErrorTitle), ui::Icon::Critical,
                                 ui::Buttons::Ok);
}

void LibraryPageCommands::RefreshAfterDelete(const NodeIdentity& listed)
{
    // Saved first because FillLogList below resets Browse's Types and SeqNo.
    const int64_t browsed = window_.Browse.SeqNo;
    const int32_t browsedTypes = window_.Browse.Types;
    window_.DataChanged = true;
    BuildLogTree();
    // An identity that is no longer found, or an empty one (as after a root delete), gives -1,
    // which becomes node 0.
    const int node = std::max(FindNode(listed), 0);
    // With no nodes there is nothing to select or list, and the Browse record is left as it was.
    if (tree_.nodes.empty())
        return;
    SelectNode(node);
    FillLogList(node);
    // The browsed log stays browsed while it is still listed; a deleted one is let go.
    bool stillListed = false;
    for (const ListItem& item : shown_)
        stillListed = stillListed || (item.seqNo == browsed && item.types == browsedTypes && browsed != 0);
    if (stillListed) {
        // When more than one row matches, the last one ends up selected and shown.
        for (size_t i = 0; i < shown_.size(); ++i)
            if (shown_[i].seqNo == browsed && shown_[i].types == browsedTypes) {
                SelectItem(static_cast<int>(i));
                ShowLogDetail(shown_[i]);
            }
        return;
    }
    // No log is chosen now: the list marks none, as the folder grid and the buttons say.
    filling_ = true;
    page_.lvwLog->setCurrentItem(nullptr);
    page_.lvwLog->clearSelection();
    filling_ = false;
    ShowEmptyFolderGrid();
    page_.cmdDetail->setEnabled(false);
    page_.cmdLogInst->setEnabled(false);
    // Cleared so the Instrument button and a double click find no browsed log.
    window_.Browse.Types = 0;
    window_.Browse.SeqNo = 0;
}

}  // namespace library
