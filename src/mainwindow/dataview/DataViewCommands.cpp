// The Data View's command buttons: Print, copy, Export (the table as delimited text, the graph
// as a bitmap), Summary and Return.
#include "core/SafeSaveFile.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "logs/modTrendFile.h"
#include "mainwindow/dataview/CutShortNotice.h"
#include "mainwindow/dataview/DataViewController.h"
#include "mainwindow/dataview/TextNumbers.h"
#include "mainwindow/dataview/WaitPointer.h"
#include "mainwindow/operations/frmUpload.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"
#include "platform/ui/Ui.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace dataview {

QString DataViewController::ProposeSavePath(const QString& lastSavePath, const QString& appFolder, const QString& ext)
{
    if (lastSavePath.isEmpty())
        return QDir(appFolder).filePath(QStringLiteral("Sample.") + ext);
    if (lastSavePath.right(3).compare(ext, Qt::CaseInsensitive) == 0)
        return lastSavePath;
    return lastSavePath.chopped(std::min<qsizetype>(3, lastSavePath.size())) + ext;
}

void DataViewController::cmdBrowse_Click(int index)
{
    switch (index) {
    case 0: Print(); break;
    case 1: Copy(); break;
    case 2: Export(); break;
    case 3:
        page_.vfgSummary->setVisible(!page_.vfgSummary->isVisibleTo(&page_));
        window_.Form_Resize();
        break;
    case 4: window_.cmdInst_Click(2); break;
    default: break;
    }
    RefreshGraph();
}

void DataViewController::Print()
{
    if (!hooks.Print || !loaded_)
        return;
    if (!TellCutShort(&window_, ShownSampleFill(), CutShortUse::Print))
        return;
    // No wait pointer here: the job first asks for the printer and the file, and the user
    // answers those with the usual pointer; it draws its pages under a wait pointer of its own.
    BrowseDatasType& browse = window_.Browse;
    PrintRequest request;
    request.graph = GraphSelected();
    request.unitIR = graph_.unitIR;
    request.dataType = browse.Types;
    request.seqNo = browse.SeqNo;
    request.modelName = browse.ModelName();
    switch (browse.Types) {
    case 1:
    case 9: request.record = &*browse.Interval; break;
    case 2: request.record = &*browse.Alarm; break;
    case 11: request.record = &*browse.Snap; break;
    case 16: request.record = &*browse.Benzene; break;
    case 13: request.record = &*browse.Leak; break;
    case 14: request.record = &*browse.Setting; break;
    case 3:
    case 10: request.record = &*browse.History; break;
    default: break;  // the event logs and the sensor changes print from the database
    }
    hooks.Print(request, *this);
}

void DataViewController::Copy()
{
    if (!loaded_)
        return;
    WaitPointer wait;
    if (GraphSelected()) {
        ui::Current().SetClipboardImage(page_.vlnGraph->Picture());
        return;
    }
    if (!hooks.MakeExportText)
        return;
    QString text;
    const ExportRequest request{&window_.Browse, &page_.vfgSummary->Model(), &page_.vfgBrowse->Model(),
                                QStringLiteral("\t"), filterIndex_ > 3, false};
    if (hooks.MakeExportText(request, [&text](QStringView piece) {
            text += piece;
            return true;
        }))
        ui::Current().SetClipboardText(text);
}

void DataViewController::Export()
{
    if (!loaded_)
        return;
    if ((GraphSelected() || hooks.MakeExportText) && !TellCutShort(&window_, ShownSampleFill(), CutShortUse::Export))
        return;
    if (GraphSelected())
        ExportGraph();
    else if (hooks.MakeExportText)
        ExportTable();
}

QString DataViewController::AskSavePath(const QString& ext, int filterText)
{
    ui::FileRequest request;
    request.filter = modMain::LoadMessage(filterText);
    request.filterIndex = 1;
    request.fileName = ProposeSavePath(lastSavePath_, window_.AppFolder(), ext);
    request.confirmOverwrite = false;  // the question below is the program's own
    // Every save dialog opens at the first file type; a cancelled one leaves it there, so the
    // copies that follow are not unit-separated.
    filterIndex_ = 1;
    int chosen = 1;
    request.chosenFilterIndex = &chosen;
    const QString path = ui::Current().SaveFileName(&window_, request);
    if (path.isEmpty())
        return {};
    filterIndex_ = chosen;
    if (QFileInfo::exists(path) &&
        ui::Current().MessageBox(&window_, modMain::LoadMessage(kTextOverwrite), modMain::LoadMessage(kTextOverwriteTitle),
                                 ui::Icon::Question, ui::Buttons::YesNo) != ui::Answer::Yes)
        return {};
    return path;
}

void DataViewController::WriteFailed()
{
    ui::Current().MessageBox(&window_, modMain::LoadMessage(kTextFileError), modMain::LoadMessage(kTextFileErrorTitle),
                             ui::Icon::Critical, ui::Buttons::Ok);
}

void DataViewController::ExportTable()
{
    const int types = window_.Browse.Types;
    const QString path = AskSavePath(QStringLiteral("csv"), types == 1 || types == 2 ? kTextTrendCsvFilter : kTextCsvFilter);
    if (path.isEmpty())
        return;
    bool ok = false;
    bool built = false;
    bool writeFailed = false;
    {
        // The old file stays until the new one is whole: the text goes to a temporary file that
        // is renamed over it only when every piece was written.
        WaitPointer wait;
        operations::OperationGate::ModeScope mode(*gate, operations::OperationMode::WritingFile);
        frmUpload progress(operations::OperationMode::WritingFile, nullptr, &window_, window_.font(), window_.AppFolder());
        progress.show();
        SafeSaveFile file(path);
        const ExportRequest request{&window_.Browse, &page_.vfgSummary->Model(), &page_.vfgBrowse->Model(),
                                    filterIndex_ == 2 ? QStringLiteral("\t") : modMain::ListSeparator(), filterIndex_ > 3,
                                    true};
        // The pieces go to the file in blocks of about 64 KiB: few writes, memory that does not
        // grow with the log.
        QByteArray block;
        auto flush = [&file, &block] {
            const bool written = file.Write(block);
            block.clear();
            return written;
        };
        try {
            built = hooks.MakeExportText(request, [&](QStringView piece) {
                block += piece.toUtf8();
                return block.size() < 64 * 1024 ? file.ErrorText().isEmpty() : flush();
            });
        } catch (const std::exception&) {
            built = false;
        }
        ok = built && flush() && file.Commit();
        writeFailed = !file.ErrorText().isEmpty();
        progress.close();
    }
    if (ok)
        lastSavePath_ = path;
    else if (writeFailed || built)
        WriteFailed();  // a text that could not be built has said why itself
}

void DataViewController::ExportGraph()
{
    const QString path = AskSavePath(QStringLiteral("bmp"), kTextBitmapFilter);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    {
        WaitPointer wait;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        page_.vlnGraph->Picture().save(&buffer, "BMP");
    }
    if (!bytes.isEmpty() && SafeSaveFile::Save(path, bytes).isEmpty())
        lastSavePath_ = path;
    else
        WriteFailed();
}

}  // namespace dataview
