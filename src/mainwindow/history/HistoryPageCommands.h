// The Calibration History page's own code: the two list refreshes (ShowCalHistory and
// ShowBumpHistory, also the page button's hooks), the mode options, the Print buttons, the
// right-click Delete of an instrument's row after the password and a confirmation, and the
// narrowing of the calibration list's selection to its current row.
#pragma once

#include "core/OleDate.h"
#include "mainwindow/history/HistoryList.h"
#include "mainwindow/history/HistoryPrintJob.h"

#include <QObject>
#include <functional>
#include <vector>

class frmMain;
class HistoryPage;

namespace history {

class HistoryPageCommands : public QObject {
    Q_OBJECT

public:
    // Wires the page of the window and sets its page-button hooks.
    explicit HistoryPageCommands(frmMain& window);
    ~HistoryPageCommands() override;

    // The present moment and the LIMITDAYS setting (tests fix them).
    std::function<OleDate()> Now = [] { return OleNow(); };
    std::function<int16_t()> LimitDays;
    // Shows the password dialog modally; true when the right password was entered.
    std::function<bool(QWidget* parent)> AskPassword;
    // The print job; none (the default) keeps the Print buttons disabled.
    void SetPrintJob(HistoryPrintJob* job);

    void ShowCalHistory();
    void ShowBumpHistory();
    void optHistory_Click(int index);
    void optBumpHistory_Click(int index);
    void cmdLastCal_Click();
    void cmdLastBump_Click();
    // Whether a right click over the list offers its Delete menu (modes 0 and 1 only).
    bool OffersDeleteMenu(ListKind kind) const;
    // The Delete entry of the list's menu: the current row's instrument, after the password and
    // the confirmation.
    void mnuHistDel_Click();
    void mnuBumpHistDel_Click();
    // The selection of the calibration list never spans more than its current row.
    void vfgHistory_SelChange();

    // The selected mode of a list, -1 when none is selected.
    int Mode(ListKind kind) const;

private:
    // Reads the list again, over the caller's connection when given one.
    void Refresh(ListKind kind, db::Connection* conn = nullptr);
    void Delete(ListKind kind);
    void Print(ListKind kind);
    void UpdatePrintButton(ListKind kind);
    void ShowDatabaseError(const QString& reason);

    frmMain& window_;
    HistoryPage& page_;
    HistoryPrintJob* printJob_ = nullptr;
    std::vector<RowKey> calKeys_, bumpKeys_;
    bool historySelBusy_ = false;
};

}  // namespace history
