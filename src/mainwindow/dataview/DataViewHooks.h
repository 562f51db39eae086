// What the Data View hands to the parts of the program above it: the export text, the print
// job, the alarm-trend pop-up and the calibration certificate. Each is a hook the program fills
// when it starts; a command whose hook is empty stays disabled.
#pragma once

#include "mainwindow/shell/BrowseDatasType.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <variant>

namespace grid {
class GridModel;
}

namespace dataview {

// IR range unit codes of a graph.
inline constexpr int16_t kUnitIrLel = -173;
inline constexpr int16_t kUnitIrVol = -175;

// Receives a text piece by piece; false when it cannot take more (a write failed).
using TextSink = std::function<bool(QStringView piece)>;

// The export text of the log the Data View shows.
struct ExportRequest {
    BrowseDatasType* browse = nullptr;            // the browsed log and its loaded record
    const grid::GridModel* summary = nullptr;     // the page's vfgSummary
    const grid::GridModel* table = nullptr;       // the page's vfgBrowse
    QString separator;                            // TAB, the list separator, ...
    bool unitSeparated = false;                   // each gas value apart from its unit
    bool forFile = false;                         // the text as a saved file holds it
};

// The window a print job prints for: the table it shows and its three series boxes.
class PrintSource {
public:
    virtual ~PrintSource() = default;
    virtual const grid::GridModel& BrowseTable() const = 0;
    virtual const grid::GridModel& SummaryTable() const = 0;
    // The value (checked or not) of the box of series 0, 1 or 2.
    virtual bool SeriesChecked(int series) const = 0;
};

// The record a print job prints; the event logs and the sensor change history print from the
// database and pass none.
using PrintRecord = std::variant<std::monostate, clsInterval*, clsAlarm*, clsHistory*, clsSnapShot*,
                                 clsLeak*, clsSettingEvent*>;

// A print job as its caller describes it.
struct PrintRequest {
    bool graph = false;               // the trend graph, else the table
    int16_t unitIR = kUnitIrLel;
    int32_t dataType = 0;             // the log type code
    int64_t seqNo = 0;                // the Log_Head key
    QString modelName;
    PrintRecord record;
};

// The alarm trend an event leads to, and the Data View's choices the pop-up starts from.
struct TrendLink {
    int64_t seqNo = 0;                // Log_Head key of the alarm trend
    int32_t types = 2;
    double date = 0;                  // the event's date value
    QString modelName;
    int16_t unitIR = kUnitIrLel;
};

struct DataViewHooks {
    // Builds the export text into the sink; false when it could not be built or the sink
    // refused a piece (what was given is then not to be used).
    std::function<bool(const ExportRequest&, const TextSink&)> MakeExportText;
    // Runs a print job: asks for the printer and prints (a cancelled choice prints nothing).
    std::function<void(const PrintRequest&, const PrintSource&)> Print;
    // Shows the alarm-trend pop-up modally and returns when it is closed.
    std::function<void(const TrendLink&)> ShowAlarmTrend;
    // The certificate of the calibration whose Before row of the table is the given row.
    std::function<void(int beforeRow)> CertificateReport;
};

}  // namespace dataview
