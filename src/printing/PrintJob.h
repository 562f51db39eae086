// One print job as a value: the kind of data, table or graph, the stored log's key, its model,
// the record of that kind and the window it is printed for. A job is made only with the record
// its kind prints (MakeJob), so no page routine meets a kind without its record.
#pragma once

#include "mainwindow/dataview/DataViewHooks.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace grid {
class GridModel;
}

namespace printing {

class PageWriter;

// Kinds of data beyond the log type codes.
inline constexpr int32_t kLastCalibration = 4;
inline constexpr int32_t kLastBumpTest = 12;
inline constexpr int32_t kCalibrationReport = 15;

struct PrintJob {
    int32_t DataType = 0;
    bool PrintType = false;  // true: the trend graph page
    int16_t UnitIR = dataview::kUnitIrLel;
    int64_t SeqNo = 0;
    QString ModelName;
    dataview::PrintRecord Record;
    // The calling window (Data View or pop-up); none for the history page's lists.
    const dataview::PrintSource* Source = nullptr;
    // The history page's list for kinds 4 and 12.
    const grid::GridModel* HistoryList = nullptr;
    // The database the event lists and the history page read (the program's when empty).
    QString DatabasePath;
    // The page of a calibration report (kind 15), drawn after its centred title.
    std::function<void(PageWriter&)> ReportPage;

    template <class T>
    T* RecordAs() const
    {
        const auto* p = std::get_if<T*>(&Record);
        return p != nullptr ? *p : nullptr;
    }
    // 1 portrait, 2 landscape (kinds 4, 11 and 12).
    int WantedOrientation() const;
};

// The job a caller describes, or nothing (with the reason) when the kind lacks its record or
// its window: a trend or table kind without its record, a table without the window's grid, a
// history list without the list.
std::optional<PrintJob> MakeJob(const dataview::PrintRequest& request, const dataview::PrintSource* source,
                                QString* whyNot = nullptr);
std::optional<PrintJob> MakeHistoryListJob(int32_t dataType, const grid::GridModel& list);
// A calibration report whose page the given routine draws.
PrintJob MakeReportJob(std::function<void(PageWriter&)> page);

}  // namespace printing
