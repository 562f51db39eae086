// The owner of the alarm-trend pop-up for the run: the window is made at the first drill-down
// and kept, so its window data survive its closing. Show is what the Data View's ShowAlarmTrend
// hook calls.
#pragma once

#include "popup/frmIntermittence.h"

#include <QPointer>

class frmMain;

namespace popup {

class AlarmTrendPopup {
public:
    explicit AlarmTrendPopup(frmMain& main) : main_(main) {}
    // The window is the main window's child: whichever of the two ends first takes it along.
    ~AlarmTrendPopup() { delete window_; }
    AlarmTrendPopup(const AlarmTrendPopup&) = delete;
    AlarmTrendPopup& operator=(const AlarmTrendPopup&) = delete;

    // Loads the window for the link and shows it modally; returns when it is closed.
    void Show(const dataview::TrendLink& link);
    // Loads the window for the link without showing it (the first call makes it).
    frmIntermittence& Load(const dataview::TrendLink& link);

    // The print job (empty: Print disabled) and the builder of the export text (empty: the
    // table's export disabled), passed to the window now and when it is made.
    void SetPrintFunction(frmIntermittence::PrintFunction print);
    void SetExportTextMaker(frmIntermittence::ExportTextMaker maker);

    // The window, once made.
    frmIntermittence* Window() const { return window_; }

private:
    frmIntermittence& Ensure();

    frmMain& main_;
    QPointer<frmIntermittence> window_;
    frmIntermittence::PrintFunction print_;
    frmIntermittence::ExportTextMaker makeExportText_;
};

}  // namespace popup
