/*
 * Builds PrintJob values and checks them before any page is drawn. MakeJob refuses the kinds that
 * are printed elsewhere. It also refuses a request whose record variant does not hold a non-null
 * pointer of its kind's class, and one whose kind reads the calling window but has none.
 * MakeHistoryListJob and MakeReportJob make the two kinds that MakeJob refuses. WantedOrientation
 * picks the orientation from the kind alone.
 */
#include "printing/PrintJob.h"

namespace printing {

int PrintJob::WantedOrientation() const
{
    // Kinds 4 (kLastCalibration), 11 and 12 (kLastBumpTest) print landscape; every other kind,
    // including 0 and unknown codes, prints portrait.
    return DataType == kLastCalibration || DataType == 11 || DataType == kLastBumpTest ? 2 : 1;
}

namespace {

// Whether the record held is the one the kind prints.
bool RecordFits(int32_t dataType, const dataview::PrintRecord& record)
{
    // The argument only carries the type: has(static_cast<clsAlarm*>(nullptr)) is true only when
    // the variant holds a clsAlarm* that is not null.
    auto has = [&record]<class T>(T*) {
        const auto* p = std::get_if<T*>(&record);
        return p != nullptr && *p != nullptr;
    };
    switch (dataType) {
    case 1:
    case 9: return has(static_cast<clsInterval*>(nullptr));
    case 2: return has(static_cast<clsAlarm*>(nullptr));
    case 3:
    case 10: return has(static_cast<clsHistory*>(nullptr));
    case 11:
    case 16: return has(static_cast<clsSnapShot*>(nullptr));
    case 13: return has(static_cast<clsLeak*>(nullptr));
    case 14: return has(static_cast<clsSettingEvent*>(nullptr));
    // Any other kind, including an unknown code, passes this check.
    default: return true;  // the event lists read the database
    }
}

}  // namespace

std::optional<PrintJob> MakeJob(const dataview::PrintRequest& request, const dataview::PrintSource* source,
                                QString* whyNot)
{
    // The reason is stored only when the caller passed somewhere to put it; nullopt is returned
    // either way.
    auto refuse = [whyNot](const char* why) {
        if (whyNot != nullptr)
            *whyNot = QString::fromLatin1(why);
        return std::nullopt;
    };
    // These refusals must come before RecordFits, whose default case would let kinds 4, 12 and 15
    // through.
    if (request.dataType == kLastCalibration || request.dataType == kLastBumpTest)
        return refuse("a history list is printed from its page");
    if (request.dataType == kCalibrationReport)
        return refuse("a calibration report is printed by its own command");
    if (!RecordFits(request.dataType, request.record))
        return refuse("the job lacks the record of its kind");
    // A graph request is kept only for kinds 1 and 2; for kind 3 it yields a table job with
    // PrintType false.
    const bool graph = request.graph && (request.dataType == 1 || request.dataType == 2);
    // Kind 9, for example, is not in this set, so it may be made with a null source.
    const bool readsWindow = graph || (request.dataType >= 1 && request.dataType <= 3) || request.dataType == 10
                             || request.dataType == 11 || (request.dataType >= 13 && request.dataType <= 16);
    if (readsWindow && source == nullptr)
        return refuse("the job lacks its window");
    PrintJob job;
    job.DataType = request.dataType;
    job.PrintType = graph;
    job.UnitIR = request.unitIR;
    job.SeqNo = request.seqNo;
    job.ModelName = request.modelName;
    job.Record = request.record;
    job.Source = source;
    return job;
}

// The job keeps a pointer to list, so list must outlive the job.
std::optional<PrintJob> MakeHistoryListJob(int32_t dataType, const grid::GridModel& list)
{
    if (dataType != kLastCalibration && dataType != kLastBumpTest)
        return std::nullopt;
    PrintJob job;
    job.DataType = dataType;
    job.HistoryList = &list;
    return job;
}

PrintJob MakeReportJob(std::function<void(PageWriter&)> page)
{
    PrintJob job;
    job.DataType = kCalibrationReport;
    job.ReportPage = std::move(page);
    return job;
}

}  // namespace printing
