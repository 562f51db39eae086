// The detail settings dialog: the instrument's station and user lists (128 IDs each), edited on
// a private copy, imported from and exported to list files, and written back at OK. Only what
// the user edited or imported goes back into the caller's instrument (and raises its flags).
// The hidden grid of fourteen further settings is kept as the dialog has it; since nobody can
// see or edit it, it never changes a value either.
#pragma once

#include "instrument/clsInstrument.h"
#include "platform/grid/GridView.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QLabel;
class QPushButton;

class frmFsDialog : public QDialog {
    Q_OBJECT

public:
    explicit frmFsDialog(QWidget* parent = nullptr);

    // The instrument to edit, held by reference; set before the dialog is shown.
    clsInstrument* Instrument() const { return instrument_; }
    void SetInstrument(clsInstrument* instrument) { instrument_ = instrument; }
    const clsInstrument& LocalInstrument() const { return local_; }

    // Sizes the export and import buttons to their captions in the dialog's font (the opener
    // sets the display font after construction; showing the dialog runs this again).
    void FitCsvButtons();
    // Fits the list captions and the row of OK, Cancel and the leading-blank count to the
    // dialog's font (run by FitCsvButtons).
    void FitCaptionsAndButtonRow();

    // Copies the members the dialog carries from src into dst through dst's sets; with
    // onlyChanged only the members whose flag is raised in src.
    static void CopyInstrumentSettings(clsInstrument& dst, const clsInstrument& src, bool onlyChanged);

    // Fills the copy and the grids (once per opening; the first showing does it).
    void Activate();
    void FillIdLists();
    void FillSettingsGrid();
    void ReadSettingsGrid();
    bool StationListValid() const;
    bool UserListValid() const;
    // "(Left space n)" for a text.
    static QString LeftSpacesText(const QString& text);

    // The handlers of the buttons.
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdStationExport_Click();
    void cmdStationImport_Click();
    void cmdUserExport_Click();
    void cmdUserImport_Click();

    grid::GridView* vfgStation = nullptr;
    grid::GridView* vfgUser = nullptr;
    grid::GridView* vfgDatas = nullptr;
    QLabel* LblStation = nullptr;
    QLabel* lblUser = nullptr;
    QLabel* lblSpaceCount = nullptr;
    QPushButton* cmdStationExport = nullptr;
    QPushButton* cmdStationImport = nullptr;
    QPushButton* cmdUserExport = nullptr;
    QPushButton* cmdUserImport = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class List { Station, User };
    grid::GridView* Grid(List list) const { return list == List::Station ? vfgStation : vfgUser; }
    void WireListGrid(List list);
    void Judge(grid::GridModel& model, int row);
    bool ListValid(List list) const;
    void ExportList(List list);
    void ImportList(List list);
    QStringList Entries(List list) const;

    clsInstrument* instrument_ = nullptr;
    clsInstrument local_;
    bool activated_ = false;
    std::array<QString, 16> shownSettings_{};  // the hidden grid's texts as filled
};
