// The pop-up's export command: the table as text, the graph as a BMP picture. A file is written
// beside the chosen one and put in its place only when whole, so a failure leaves the old file
// and the remembered path as they were, and says so.
#include "core/SafeSaveFile.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "mainwindow/dataview/TextNumbers.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/ui/Ui.h"
#include "popup/ExportPath.h"
#include "popup/frmIntermittence.h"

#include <QBuffer>
#include <QFileInfo>

using modMain::LoadMessage;

QString frmIntermittence::AskFileName(const QString& proposed, const QString& filters)
{
    ui::FileRequest request;
    request.filter = filters;
    request.filterIndex = 1;
    request.fileName = proposed;
    request.confirmOverwrite = false;  // asked below, in the window's own words
    request.chosenFilterIndex = &chosenFilterIndex_;
    chosenFilterIndex_ = 1;
    const QString path = ui::Current().SaveFileName(this, request);
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path) &&
        ui::Current().MessageBox(this, LoadMessage(kTextOverwrite), LoadMessage(kTextOverwriteTitle),
                                 ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return {};
    return path;
}

void frmIntermittence::ReportNotWritten(const QString& path, const QString& reason)
{
    QString text = LoadMessage(kTextFileError) + QStringLiteral("\r\n") + path;
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    ui::Current().MessageBox(this, text, LoadMessage(kTextFileErrorTitle), ui::Icon::Critical, ui::Buttons::Ok);
}

bool frmIntermittence::WriteFile(const QString& path, const QByteArray& bytes)
{
    const QString error = SafeSaveFile::Save(path, bytes);
    if (!error.isEmpty()) {
        ReportNotWritten(path, error);
        return false;
    }
    lastExportPath_ = path;
    return true;
}

bool frmIntermittence::ExportTable()
{
    if (!makeExportText_)
        return false;
    const QString path =
        AskFileName(popup::ProposedExportPath(lastExportPath_, main_.AppFolder(), QStringLiteral("csv")),
                    LoadMessage(dataview::kTextTrendCsvFilter));
    if (path.isEmpty())
        return false;
    dataview::ExportRequest request;
    request.browse = &Browse;
    request.summary = &vfgSummary->Model();
    request.table = &vfgBrowse->Model();
    request.separator = chosenFilterIndex_ == 2 ? QStringLiteral("\t") : modMain::ListSeparator();
    request.unitSeparated = chosenFilterIndex_ > 3;
    request.forFile = true;  // the text the file holds, its last line end included
    QString text;
    const bool built = makeExportText_(request, [&text](QStringView piece) {
        text += piece;
        return true;
    });
    if (!built)  // the old file stays; the text maker has said why it could not build the text
        return false;
    return WriteFile(path, text.toUtf8());
}

bool frmIntermittence::ExportPicture()
{
    const QString path =
        AskFileName(popup::ProposedExportPath(lastExportPath_, main_.AppFolder(), QStringLiteral("bmp")),
                    LoadMessage(dataview::kTextBitmapFilter));
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (vlnGraph->Picture().isNull() || !vlnGraph->Picture().save(&buffer, "BMP")) {
        ReportNotWritten(path, {});
        return false;
    }
    return WriteFile(path, bytes);
}
