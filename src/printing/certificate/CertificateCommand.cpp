/*
 * Runs the Data View's Report command from click to print. The constructor fills any missing
 * database or modal hook with the program's default. A click builds an editor, and
 * PrepareCertificate then fills it from the view's table and the browsed history. It loads the
 * calibration's stored draft, shows the editor, and stores the accepted texts. The print hook then
 * gets the accepted sheet under a wait cursor. Each failure is shown in a critical message box
 * titled "Calibration Report" and ends the chain before anything is printed. The database is
 * opened twice, once to read the draft and once to store, each connection scoped to its own try
 * block.
 */
#include "printing/certificate/CertificateCommand.h"

#include "core/Database.h"
#include "core/modMain.h"
#include "mainwindow/shell/BrowseDatasType.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/Ui.h"
#include "printing/certificate/CertificateStore.h"
#include "printing/certificate/PrepareCertificate.h"
#include "printing/certificate/TextNumbers.h"
#include "printing/certificate/frmCertificate.h"

#include <QApplication>
#include <QGuiApplication>

namespace certificate {

namespace {

const QString kTitle = QStringLiteral("Calibration Report");

}  // namespace

// Only empty hooks are replaced, so a context from tests keeps its own database path, identity and
// modal player.
CertificateCommand::CertificateCommand(CertificateContext context) : context_(std::move(context))
{
    if (!context_.databasePath)
        context_.databasePath = [] { return modMain::DatabasePath; };
    if (!context_.databaseGuid)
        context_.databaseGuid = [] { return modMain::DatabaseGuid; };
    if (!context_.showModal)
        context_.showModal = [](frmCertificate& editor) {
            editor.FitToScreen();
            editor.exec();
        };
}

void CertificateCommand::Fail(const QString& text) const
{
    ui::Current().MessageBox(context_.parent, text, kTitle, ui::Icon::Critical, ui::Buttons::Ok);
}

void CertificateCommand::btnCertificate_Click(int beforeRow)
{
    frmCertificate editor(context_.parent);
    CertificateFields accepted;
    if (!PrepareCertificate(beforeRow, editor, accepted))
        return;
    // With no print hook the report has already been stored by this point, so the command ends
    // with the report saved and nothing printed.
    if (!context_.print)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    context_.print(accepted);
    QGuiApplication::restoreOverrideCursor();
}

bool CertificateCommand::PrepareCertificate(int beforeRow, frmCertificate& editor, CertificateFields& accepted)
{
    // A missing table hook, a hook that returns null, or no browsed log all end in the same "no
    // history shown" failure.
    const grid::GridModel* table = context_.table ? context_.table() : nullptr;
    if (table == nullptr || context_.browse == nullptr) {
        Fail(modMain::LoadReason(kTextNoHistoryShown));
        return false;
    }
    Preparation prep = PrepareFields(*table, beforeRow, *context_.browse->History, context_.browse->SeqNo);
    if (!prep.error.isEmpty()) {
        Fail(prep.error);
        return false;
    }
    // The identity is read once and passed to both LoadDraft and StoreReport, so the draft and the
    // stored report are keyed alike.
    const QString guid = context_.databaseGuid();
    Draft draft;
    try {
        db::Connection conn = db::Connection::Open(context_.databasePath());
        draft = LoadDraft(conn, prep.key, guid);
    } catch (const db::Error& e) {
        Fail(modMain::LoadReason(kTextReportsUnreadable, {e.Text()}));
        return false;
    }
    // The editor shows the draft's number and texts, so a calibration that already has a report
    // opens with what was stored for it.
    prep.fields.number = ReportNumber(draft.identity, draft.number);
    prep.fields.texts = draft.texts;
    editor.SetFields(prep.fields);

    context_.showModal(editor);
    // Closing without accepting returns before the store, so nothing is written.
    if (!editor.Accepted())
        return false;

    CertificateFields sheet = editor.Fields();
    StoreResult stored;
    try {
        db::Connection conn = db::Connection::Open(context_.databasePath());
        stored = StoreReport(conn, prep.key, draft, sheet.texts, guid);
    } catch (const db::Error& e) {
        // The database's text becomes the store's error, to be named in the failure message below.
        stored.error = e.Text();
    }
    if (!stored.ok) {
        Fail(modMain::LoadReason(kTextReportNotStored, {stored.error}));
        return false;
    }
    // The number is rebuilt from what the store returned, so the printed sheet carries the stored
    // identity and number rather than the draft's.
    sheet.number = ReportNumber(stored.identity, stored.number);
    accepted = sheet;
    return true;
}

}  // namespace certificate
