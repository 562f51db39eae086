#include "mainwindow/export/MakeExportText.h"

#include "core/CommandLine.h"
#include "core/Database.h"
#include "mainwindow/export/LogLayouts.h"
#include "mainwindow/export/TrendExport.h"
#include "core/SafeSaveFile.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "mainwindow/export/TextNumbers.h"
#include "mainwindow/shell/TextNumbers.h"
#include "platform/db/Sqlite.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QStringEncoder>

namespace exporttext {

void BuildExportText(const dataview::ExportRequest& request, const ExportEnvironment& env, const TextSink& sink)
{
    if (request.browse == nullptr)
        throw ExportFailure(modMain::LoadReason(kTextNoLogShown));
    BrowseDatasType& browse = *request.browse;
    const ExportContext cx{{request.separator, request.unitSeparated, env.debugControls}, env.text};
    const int types = browse.Types;
    switch (types) {
    case 1:
    case 9: {
        IntervalRecordSource source(*browse.Interval);
        WriteIntervalTrend(source, types, cx, sink);
        return;  // streamed: the file holds exactly the lines
    }
    case 2: WriteAlarmTrend(AlarmRecordSource(*browse.Alarm), cx, sink); break;
    case 3:
    case 10: WriteHistory(*browse.History, types, cx, sink); break;
    case 5:
    case 6:
    case 7:
    case 8: {
        db::Connection conn = db::Connection::Open(env.databasePath);
        WriteEventLog(conn, types, browse.SeqNo, browse.ModelName(), cx, sink);
        break;
    }
    case 14:
        if (request.summary == nullptr || request.table == nullptr)
            throw ExportFailure(modMain::LoadReason(kTextNoSettingChangesShown));
        WriteSettingChanges(*request.summary, *request.table, cx, sink);
        break;
    case 11:
    case 16: WriteSnapShots(types == 11 ? *browse.Snap : *browse.Benzene, types, cx, sink); break;
    case 13: WriteLeakChecks(*browse.Leak, cx, sink); break;
    default: break;
    }
    if (request.forFile && !sink(QStringLiteral("\r\n")))
        throw SinkRefused{};
}

bool MakeExportText(const dataview::ExportRequest& request, const TextSink& sink)
{
    const ExportEnvironment env{modMain::DebugControls, modMain::DatabasePath, StringTableText};
    return RunExport([&](const TextSink& s) { BuildExportText(request, env, s); }, sink);
}

bool SaveExportFile(const QString& path, const std::function<bool(const TextSink&)>& make)
{
    // The pieces go to the file in blocks of about 64 Ki characters: few writes, and memory that
    // does not grow with the log. A block is gathered as text and encoded at once into one byte
    // buffer kept for the whole save: a new buffer per block (toUtf8) made the save's time
    // depend on the heap's history, each block a fresh allocation of its largest size.
    constexpr qsizetype kBlock = 64 * 1024;
    SafeSaveFile file(path);
    QString block;
    block.reserve(kBlock + 1024);
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QByteArray bytes;
    bytes.reserve(toUtf8.requiredSpace(block.capacity()));
    const auto writeBlock = [&]() {
        // Within the buffer's room, a resize and a truncate keep its memory.
        bytes.resize(toUtf8.requiredSpace(block.size()));
        bytes.truncate(toUtf8.appendToBuffer(bytes.data(), block) - bytes.constData());
        block.truncate(0);
        return file.Write(bytes);
    };
    const bool built = make([&](QStringView piece) {
        block += piece;
        if (block.size() < kBlock)
            return file.ErrorText().isEmpty();
        return writeBlock();
    });
    if (built && writeBlock() && file.Commit())
        return true;
    if (!file.ErrorText().isEmpty()) {
        ui::Current().MessageBox(nullptr,
                                 modMain::LoadMessage(kTextFileError) + QStringLiteral("\r\n")
                                     + QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + file.ErrorText(),
                                 modMain::LoadMessageOrEmpty(modMain::kTextProgramTitle), ui::Icon::Critical,
                                 ui::Buttons::Ok);
    }
    return false;
}

std::optional<QString> CollectExportText(const std::function<bool(const TextSink&)>& make)
{
    QString text;
    const bool built = make([&](QStringView piece) {
        text += piece;
        return true;
    });
    if (!built)
        return std::nullopt;
    return text;
}

}  // namespace exporttext
