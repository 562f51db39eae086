// Filling a certificate from the Data View: the calibration's three rows of the view's table
// (its gas titles, its Before and After readings as shown) and the calibration's own values in
// the browsed history record (its date, the judgement of each gas, the instrument's identity).
#pragma once

#include "printing/certificate/CertificateFields.h"
#include "printing/certificate/CertificateStore.h"

#include <QString>

class clsHistory;
struct HistoryReading;

namespace grid {
class GridModel;
}

namespace certificate {

struct Preparation {
    CertificateFields fields;  // everything but the number and the texts
    ReportKey key;
    QString error;             // why no certificate can be made of that row (fields unusable)
};

// beforeRow is the calibration's Before row of the table; logSeqNo the browsed log's Log_Head
// SeqNo; record its loaded history.
Preparation PrepareFields(const grid::GridModel& table, int beforeRow, const clsHistory& record, int64_t logSeqNo);

// PASS for an after-calibration value that is a reading (a number, whatever its sign), FAIL for
// a marker: no value, a state or failure code, unreadable, or over the range as shown.
QString CalibrationResult(const HistoryReading& gas);

}  // namespace certificate
