// The stored reports of T_CERTIFICATE and their numbering.
//
// A report belongs to one calibration: the log's Log_Head SeqNo (RelNo), the calibration's
// cHistory SeqNo (SeqNo), and, since history rows are deleted and their SeqNo given out again,
// the instrument's serial number and the calibration's date. A stored report is reused only when
// all four match (a report stored before the last two were kept matches by the first two and
// takes them at its next storing); any other calibration gets a new number.
//
// A new report takes n = (the larger of the counter and the highest C_NUMBER) + 1; the counter
// and the row are written in one transaction, so a number is used only with its stored row. That
// transaction looks for the calibration's report again first: one stored meanwhile through another
// connection is the one used (its texts replaced), so a calibration never gets two numbers.
#pragma once

#include "printing/certificate/CertificateFields.h"

#include <QString>

#include <array>
#include <cstdint>

namespace db {
class Connection;
}

namespace certificate {

struct ReportKey {
    int64_t relNo = 0;
    int64_t seqNo = 0;
    QString serial;
    QString calDate;  // the database's date text of the calibration
};

using ReportTexts = std::array<QString, kTypedTextCount>;

// What the editor starts from.
struct Draft {
    bool existing = false;   // the calibration's own report, else a new one
    int64_t number = 0;      // its number, or the number a new report will take
    QString identity;        // the stored identity, or the database's for a new report
    ReportTexts texts;       // its texts, or the newest report's (empty when none)
};

// "identity-number".
QString ReportNumber(const QString& identity, int64_t number);

// Reads the draft. Throws db::Error.
Draft LoadDraft(db::Connection& conn, const ReportKey& key, const QString& databaseGuid);

struct StoreResult {
    bool ok = false;
    int64_t number = 0;
    QString identity;
    QString error;  // why nothing was stored
};

// Stores the report at Print: a new one numbered, an existing one's texts replaced (also when it
// was stored after the draft was read). All or nothing; a failure leaves the database as it was
// and says why.
StoreResult StoreReport(db::Connection& conn, const ReportKey& key, const Draft& draft, const ReportTexts& texts,
                        const QString& databaseGuid);

}  // namespace certificate
