// The Data page's own code: the log tree and list (built by LogTree and LogList, shown here), the
// clicks on them that choose the browsed log, the column sort, the grouping boxes, the hidden
// Instrument button, and the Delete entry of the right-click menu behind the password.
#pragma once

#include "mainwindow/library/LogList.h"
#include "mainwindow/library/LogTree.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>

class clsInstrument;
class frmMain;
class DataPage;
class QTreeWidgetItem;

namespace library {

// What a right click left for the Delete entry: a tree node or a list item.
struct DeleteChoice {
    QString key;
    int node = -1;       // a tree node (also a folder item of the list)
    int item = -1;       // a log item of the list
};

class LibraryPageCommands : public QObject {
    Q_OBJECT

public:
    // Wires the window's Data page and sets its page-button hooks.
    explicit LibraryPageCommands(frmMain& window);
    ~LibraryPageCommands() override;

    // Shows the password dialog modally; true when the right password was entered.
    std::function<bool(QWidget* parent)> AskPassword;
    // True while an instrument operation runs (the Delete entry is then disabled).
    std::function<bool()> OperationRunning = [] { return false; };
    // Pops up the Delete menu at a global position; returns true when Delete was chosen.
    std::function<bool(const QPoint& at, bool enabled)> PopupDeleteMenu;

    // The page button's fill: the tree rebuilt while DataChanged is set, then the list of what
    // was listed before (or of the first model).
    void ShowDataPage();
    void BuildLogTree();
    void RefreshDataPage();
    void chkLog_Click(int index);
    void tvwLog_NodeClick(int node);
    void tvwLog_MouseDown(int node, Qt::MouseButton button, const QPoint& at = {});
    void lvwLog_ColumnClick();
    void lvwLog_MouseDown(int item, Qt::MouseButton button, const QPoint& at = {});
    void lvwLog_ItemClick(int item);
    void lvwLog_DblClick();
    void cmdLogInst_Click();
    void mnuDelete_Click();

    // The key under the last press of a button other than the right one.
    QString PressedKey() const { return pressedKey_; }
    const DeleteChoice& DeleteTag() const { return deleteTag_; }
    const LogTree& Tree() const { return tree_; }
    // The list's kind, columns and condition (its items are Shown()).
    const ListFill& List() const { return list_; }
    // The list's items in the order shown.
    const std::vector<ListItem>& Shown() const { return shown_; }
    bool SortOn() const { return sortOn_; }
    bool Ascending() const { return ascending_; }
    int ListedNode() const { return listedNode_; }
    clsInstrument* StoredInstrument() const { return storedInstrument_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What finds a node again in a rebuilt tree (nothing for no node).
    struct NodeIdentity {
        QString key;
        logs::LogCondition condition;
    };
    NodeIdentity IdentityOf(int node) const;
    // The node of that key and condition, -1 when the tree has none.
    int FindNode(const NodeIdentity& identity) const;

    void ApplyColumnWidths();
    void FillLogList(int node);
    void ShowTree();
    void ShowList();
    void ShowLogDetail(const ListItem& item);
    void ShowEmptyFolderGrid();
    void SetBrowse(const ListItem& item);
    void SelectNode(int node);
    void SelectItem(int item);
    void ShowDatabaseError(const QString& reason);
    void RefreshAfterDelete(const NodeIdentity& listed);
    QTreeWidgetItem* TreeItem(int node) const;
    // The picture of an image key, made on its first use and shared by every item that shows it.
    const QIcon& Icon(const QString& key);

    frmMain& window_;
    DataPage& page_;
    LogTree tree_;
    ListFill list_;
    std::vector<ListItem> shown_;
    std::vector<QTreeWidgetItem*> treeItems_;
    int listedNode_ = -1;
    bool sortOn_ = false;
    bool ascending_ = true;
    QString pressedKey_;
    int pressedNode_ = -1;
    DeleteChoice deleteTag_;
    std::unique_ptr<clsInstrument> storedInstrument_;
    bool filling_ = false;
    bool widthsPending_ = false;
    QHash<QString, QIcon> icons_;
};

}  // namespace library
