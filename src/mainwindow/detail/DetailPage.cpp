/*
 * Wires the window's detail hook and fills the Data page's vfgLog for one chosen item. The View
 * Data and Instrument buttons are enabled first and disabled again for a folder. The browse state
 * takes the log's type and sequence number. The grid is repainted and the window laid out before
 * any error box appears.
 */
#include "mainwindow/detail/DetailPage.h"

#include "core/CommandLine.h"
#include "core/Database.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "mainwindow/detail/LogDetail.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"
#include "platform/ui/Ui.h"

#include <QPushButton>

namespace detail {

void InstallDetailView(frmMain& window)
{
    // The lambda holds the window by reference, so the hook must not outlive the window.
    window.hooks.ShowLogDetail = [&window](const QString& key, const QString& model) { ShowLogDetail(window, key, model); };
}

void ShowLogDetail(frmMain& window, const QString& key, const QString& model)
{
    DataPage& page = *window.Data();
    page.cmdDetail->setEnabled(true);
    page.cmdLogInst->setEnabled(true);
    window.Browse.SetModelName(model);

    const DetailOutcome out = FillLogDetail(page.vfgLog->Model(), {key, model, modMain::DataFolder, modMain::ServiceMode},
                                            modMain::DatabasePath);
    // types stays 0 unless the key's letter names a log type; otherwise Browse keeps the log it
    // already held.
    if (out.types != 0) {
        window.Browse.Types = out.types;
        window.Browse.SeqNo = out.seqNo;
    }
    if (out.folder) {
        page.cmdDetail->setEnabled(false);
        page.cmdLogInst->setEnabled(false);
    }
    page.vfgLog->viewport()->update();
    window.Form_Resize();
    // Both boxes can appear, the database error first; after a database failure the title row
    // still shows behind the box.
    if (!out.error.isEmpty())
        ui::Current().MessageBox(&window, modMain::LoadMessage(modMain::kTextDatabaseError, {out.error}),
                                 modMain::LoadMessage(kTextDatabaseTitle), ui::Icon::Critical, ui::Buttons::Ok);
    // The rest of the detail is shown; the alarm moment's readings stay blank.
    if (!out.fileError.isEmpty())
        ui::Current().MessageBox(&window, modMain::LoadMessage(kTextReadFailed) + QLatin1Char('\n') + out.fileError,
                                 modMain::LoadMessage(kTextFileErrorTitle), ui::Icon::Critical, ui::Buttons::Ok);
}

}  // namespace detail
