/*
 * Connects the History page's mode radio buttons, print buttons, grid context menus and
 * calibration-grid selection to refreshing, printing and deleting the two lists. Refresh reads the
 * table, builds the fill, puts it in the grid and keeps its keys. Delete later uses those keys,
 * indexed by the current grid row, to find the stored identity, then refreshes. The window's show
 * hooks point at this object until the destructor clears them. LimitDays and AskPassword are
 * function members that the constructor sets to their defaults.
 */
#include "mainwindow/history/HistoryPageCommands.h"

#include "core/Database.h"
#include "core/Settings.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "core/ui/frmPassword.h"
#include "mainwindow/history/TextNumbers.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"
#include "platform/ui/Ui.h"

#include <QItemSelectionModel>
#include <QMenu>

#include <optional>

namespace history {

using modMain::LoadMessage;

// The window is the QObject parent. The hooks capture this, so the destructor must clear them.
HistoryPageCommands::HistoryPageCommands(frmMain& window)
    : QObject(&window), window_(window), page_(*window.History())
{
    LimitDays = [] { return modMain::CurrentSettings.LimitDays; };
    AskPassword = [](QWidget* parent) { return frmPassword::Ask(parent); };
    window_.hooks.ShowCalHistory = [this] { ShowCalHistory(); };
    window_.hooks.ShowBumpHistory = [this] { ShowBumpHistory(); };
    for (int i = 0; i < 3; ++i) {
        connect(page_.optHistory[i], &QRadioButton::clicked, this, [this, i] { optHistory_Click(i); });
        connect(page_.optBumpHistory[i], &QRadioButton::clicked, this, [this, i] { optBumpHistory_Click(i); });
    }
    connect(page_.cmdLastCal, &QPushButton::clicked, this, [this] { cmdLastCal_Click(); });
    connect(page_.cmdLastBump, &QPushButton::clicked, this, [this] { cmdLastBump_Click(); });
    for (ListKind kind : {ListKind::Calibration, ListKind::Bump}) {
        grid::GridView* view = kind == ListKind::Calibration ? page_.vfgHistory : page_.vfgBumpHistory;
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu only appears in modes 0 and 1, where each list row maps to one instrument.
        connect(view, &QWidget::customContextMenuRequested, this, [this, kind, view](const QPoint& at) {
            if (!OffersDeleteMenu(kind))
                return;
            QMenu menu(kind == ListKind::Calibration ? QStringLiteral("HistoryDeletes")
                                                     : QStringLiteral("BumpHistoryDeletes"));
            QAction* del = menu.addAction(QStringLiteral("Delete"));
            // ExecMenu returns the chosen action; only the Delete entry triggers a delete.
            if (ui::ExecMenu(menu, *view, view->viewport()->mapToGlobal(at)) == del)
                kind == ListKind::Calibration ? mnuHistDel_Click() : mnuBumpHistDel_Click();
        });
        // Sets each print button's initial state; with no print job yet, both are disabled.
        UpdatePrintButton(kind);
    }
    connect(page_.vfgHistory->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { vfgHistory_SelChange(); });
}

HistoryPageCommands::~HistoryPageCommands()
{
    window_.hooks.ShowCalHistory = nullptr;
    window_.hooks.ShowBumpHistory = nullptr;
}

// Setting or clearing the job re-evaluates both print buttons.
void HistoryPageCommands::SetPrintJob(HistoryPrintJob* job)
{
    printJob_ = job;
    UpdatePrintButton(ListKind::Calibration);
    UpdatePrintButton(ListKind::Bump);
}

// Returns the index of the checked option of three, or -1 when none is checked.
int HistoryPageCommands::Mode(ListKind kind) const
{
    const auto& options = kind == ListKind::Calibration ? page_.optHistory : page_.optBumpHistory;
    for (int i = 0; i < 3; ++i)
        if (options[i]->isChecked())
            return i;
    return -1;
}

void HistoryPageCommands::ShowDatabaseError(const QString& reason)
{
    ui::Current().MessageBox(&window_, LoadMessage(modMain::kTextDatabaseError, {reason}),
                             LoadMessage(kTextDatabaseTitle), ui::Icon::Critical, ui::Buttons::Ok);
}

void HistoryPageCommands::ShowCalHistory() { Refresh(ListKind::Calibration); }

void HistoryPageCommands::ShowBumpHistory() { Refresh(ListKind::Bump); }

// With a null conn, a connection is opened for this read and closed when the try block ends. With
// mode -1 nothing is read, but the window is still resized.
void HistoryPageCommands::Refresh(ListKind kind, db::Connection* conn)
{
    const bool cal = kind == ListKind::Calibration;
    const int mode = Mode(kind);
    if (mode >= 0) {
        std::vector<LatestRow> rows;
        bool read = false;
        try {
            std::optional<db::Connection> own;
            db::Connection& use = conn ? *conn : own.emplace(db::Connection::Open(modMain::DatabasePath));
            rows = ReadLatestRows(use, kind);
            read = true;
        } catch (const db::Error& e) {
            // The list stays as it was and the page goes on working.
            ShowDatabaseError(e.Text());
        }
        if (read) {
            grid::GridView* view = cal ? page_.vfgHistory : page_.vfgBumpHistory;
            const ListFill fill = BuildList(kind, mode, rows, Now(), LimitDays());
            ApplyList(view->Model(), fill);
            // Modes 0 and 1: one list row stands for one instrument and is chosen whole.
            view->setSelectionBehavior(mode < 2 ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
            view->setSelectionMode(cal || mode < 2 ? QAbstractItemView::SingleSelection
                                                   : QAbstractItemView::ExtendedSelection);
            (cal ? calKeys_ : bumpKeys_) = fill.keys;
            if (cal && rows.empty()) {
                ui::Current().MessageBox(&window_, LoadMessage(kTextCalNotFound), LoadMessage(kTextDataNotFound),
                                         ui::Icon::Critical, ui::Buttons::Ok);
            }
            // Each refresh decides whether the bump-test box is shown.
            if (!cal)
                page_.NoBumpHistory = rows.empty();
        }
    }
    // Runs on every path, including read failures.
    window_.Form_Resize();
}

void HistoryPageCommands::UpdatePrintButton(ListKind kind)
{
    QPushButton* button = kind == ListKind::Calibration ? page_.cmdLastCal : page_.cmdLastBump;
    // Enabled only with a print job and a mode other than 2; mode -1 also enables it.
    button->setEnabled(printJob_ != nullptr && Mode(kind) != 2);
}

void HistoryPageCommands::optHistory_Click(int)
{
    // During the window's first activation the list is not refreshed, but the print button is
    // still updated.
    if (!window_.FirstActivation())
        ShowCalHistory();
    UpdatePrintButton(ListKind::Calibration);
}

void HistoryPageCommands::optBumpHistory_Click(int)
{
    if (!window_.FirstActivation())
        ShowBumpHistory();
    UpdatePrintButton(ListKind::Bump);
}

void HistoryPageCommands::Print(ListKind kind)
{
    const grid::GridModel& list = (kind == ListKind::Calibration ? page_.vfgHistory : page_.vfgBumpHistory)->Model();
    // Without a print job, nothing happens.
    if (!printJob_ || list.Rows() < 1)
        return;
    printJob_->PrintList(kind == ListKind::Calibration ? kPrintLastCalibration : kPrintLastBumpTest, list);
}

void HistoryPageCommands::cmdLastCal_Click() { Print(ListKind::Calibration); }

void HistoryPageCommands::cmdLastBump_Click() { Print(ListKind::Bump); }

bool HistoryPageCommands::OffersDeleteMenu(ListKind kind) const
{
    const int mode = Mode(kind);
    return mode == 0 || mode == 1;
}

void HistoryPageCommands::mnuHistDel_Click() { Delete(ListKind::Calibration); }

void HistoryPageCommands::mnuBumpHistDel_Click() { Delete(ListKind::Bump); }

void HistoryPageCommands::Delete(ListKind kind)
{
    const bool cal = kind == ListKind::Calibration;
    grid::GridView* view = cal ? page_.vfgHistory : page_.vfgBumpHistory;
    const int row = view->Row();
    const std::vector<RowKey>& keys = cal ? calKeys_ : bumpKeys_;
    // Row 0 is the header. The mode is checked again, and the row must have a stored key.
    if (row < 1 || !OffersDeleteMenu(kind) || static_cast<size_t>(row) > keys.size())
        return;
    // The password is asked before the confirmation. A refusal stops the delete silently.
    if (!AskPassword(&window_))
        return;
    // Column 1 holds the serial number as displayed, used only in the question.
    const QString shown = view->Model().TextMatrix(row, 1);
    const ui::Answer answer = ui::Current().MessageBox(
        &window_, LoadMessage(cal ? kTextDeleteHistory : kTextDeleteBump, {shown}),
        LoadMessage(cal ? kTextDeleteTitle : kTextDeleteBumpTitle), ui::Icon::Information, ui::Buttons::YesNo);
    if (answer != ui::Answer::Yes)
        return;
    // The row's instrument as its table stores it (a blank user ID is stored empty but shown as
    // dashes, and IDs are shown trimmed), every station of it.
    std::optional<db::Connection> conn;
    // The connection lives outside the try block, so Refresh can reuse it after the delete. On
    // error, the list is not refreshed.
    try {
        conn.emplace(db::Connection::Open(modMain::DatabasePath));
        DeleteLatest(*conn, kind, keys[static_cast<size_t>(row - 1)]);
    } catch (const db::Error& e) {
        ShowDatabaseError(e.Text());
        return;
    }
    // The list is read again over the same connection.
    Refresh(kind, &*conn);
}

// Keeps the calibration grid's selection within the current row. If any selected cell lies in
// another row, the selection is replaced by the whole current row.
void HistoryPageCommands::vfgHistory_SelChange()
{
    // The flag stops the select below from re-entering this method through selectionChanged.
    if (historySelBusy_)
        return;
    historySelBusy_ = true;
    grid::GridView* view = page_.vfgHistory;
    QItemSelectionModel* selection = view->selectionModel();
    const QModelIndex current = view->currentIndex();
    if (current.isValid()) {
        const QItemSelection rows(view->model()->index(current.row(), 0),
                                  view->model()->index(current.row(), view->model()->columnCount() - 1));
        const QModelIndexList selected = selection->selectedIndexes();
        const bool beyond = std::any_of(selected.begin(), selected.end(),
                                        [&](const QModelIndex& i) { return i.row() != current.row(); });
        if (beyond)
            selection->select(rows, QItemSelectionModel::ClearAndSelect);
    }
    historySelBusy_ = false;
}

}  // namespace history
