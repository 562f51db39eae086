// The Data page's detail grid in the main window: fills the window's ShowLogDetail hook, which
// the tree and list clicks of the log library call with the chosen item's key and model.
#pragma once

#include <QString>

class frmMain;

namespace detail {

// Sets the window's ShowLogDetail hook to ShowLogDetail below.
void InstallDetailView(frmMain& window);

// Records the log the key names as the browsed log, sets the View Data and Instrument buttons,
// fills vfgLog (LogDetail.h) and lays the window out, which sets the grid's column widths by its
// visible columns. A database failure keeps the title row and is shown once (text 5369).
void ShowLogDetail(frmMain& window, const QString& key, const QString& model);

}  // namespace detail
