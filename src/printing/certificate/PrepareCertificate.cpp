/*
 * Builds a certificate's fields and its storage key from one calibration in the Data View. The
 * table gives the gas titles (row above), the Before readings (the given row) and the After
 * readings (row below). The history SeqNo in the Before row finds the calibration's data index in
 * the record, which supplies the date, the instrument's identity and each gas's reading to judge.
 */
#include "printing/certificate/PrepareCertificate.h"

#include "core/OleDate.h"
#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "logs/history/clsHistory.h"
#include "platform/grid/GridModel.h"
#include "printing/certificate/TextNumbers.h"

#include <cmath>

namespace certificate {

namespace {

// The Before row carries the history SeqNo in this column; gas readings start at kFirstGasColumn,
// one column per slot.
constexpr int kSeqNoColumn = 9;
constexpr int kFirstGasColumn = 3;
constexpr int kRecordGases = 3;  // a history holds gases 0 to 2

QString Cell(const grid::GridModel& t, int row, int col)
{
    // Any cell outside the table reads as empty, so row r - 1 or r + 1 never needs a separate
    // check here.
    if (row < 0 || row >= t.Rows() || col < 0 || col >= t.Cols())
        return {};
    return t.TextMatrix(row, col);
}

}  // namespace

QString CalibrationResult(const HistoryReading& gas)
{
    const float v = gas.After;
    // FAIL for a value that is not finite, at or below NoValue, or one of the raw blank codes.
    if (!std::isfinite(v) || v <= float(modGasCommon::NoValue) || v == modGasCommon::kRawBlankFFFF ||
        v == modGasCommon::kRawBlankFF07 || v == modGasCommon::kRawBlankDDDD)
        return kFail;
    // Over the range as the table shows it ("OVER", or "over" in the low range).
    const int lowBit = int(std::lround(gas.LoFlag)) & 2;
    QString unit = QStringLiteral("-");
    const QString shown = modGasCommon::FormatGasValue(v, gas.Points, 0, gas.FullScale, gas.Point_l, gas.FullScale_l,
                                                       int16_t(lowBit), gas.unit, gas.unit_l, unit);
    for (const char* marker : {"-----", "*****", "OVER", "over", "-OVER"}) {
        if (shown == QLatin1String(marker))
            return kFail;
    }
    return kPass;
}

Preparation PrepareFields(const grid::GridModel& table, int beforeRow, const clsHistory& record, int64_t logSeqNo)
{
    Preparation out;
    const int r = beforeRow;
    bool ok = false;
    const int64_t seqNo = Cell(table, r, kSeqNoColumn).trimmed().toLongLong(&ok);
    // Needs a title row above and an After row below, with r at least 2, and a numeric SeqNo;
    // otherwise the row is not a calibration.
    if (r < 2 || r + 1 >= table.Rows() || !ok) {
        out.error = modMain::LoadReason(kTextRowNotCalibration, {r});
        return out;
    }
    int32_t d = -1;
    // The first data index with that SeqNo is taken.
    for (int32_t i = 0; i < record.DataCount(); ++i) {
        if (record.RealSeqNo(i) == seqNo) {
            d = i;
            break;
        }
    }
    if (d < 0) {
        out.error = modMain::LoadReason(kTextNotInHistory, {qlonglong(seqNo)});
        return out;
    }
    CertificateFields& f = out.fields;
    f.date = vb::ShortDateText(record.Dates(d));
    f.serial = record.GasBaseInfo(8).toString();
    f.station = record.GasBaseInfo(7).toString();
    f.user = record.GasBaseInfo(6).toString();
    f.manufacturer = kManufacturer;
    f.model = kModel;
    for (int i = 0; i < kGasSlots; ++i) {
        const int c = kFirstGasColumn + i;
        const QString after = Cell(table, r + 1, c);
        // A slot without an After reading stays empty on the page.
        if (after.isEmpty() || after == QLatin1String("-----"))
            continue;
        GasSlot& slot = f.gases[size_t(i)];
        QString title;
        QString fullScale;
        modMain::SplitParenNumber(Cell(table, r - 1, c), title, fullScale);
        slot.gas = title;
        const qsizetype paren = title.indexOf(QLatin1Char('('));
        const QString unitPart = paren >= 0 ? title.mid(paren + 1) : title;
        // For a title "CO(ppm)", unitPart is "ppm)" and dropping its last character gives a range
        // of "0-" + fullScale + "ppm".
        slot.range = QStringLiteral("0-") + fullScale + unitPart.left(unitPart.size() - 1);
        slot.before = Cell(table, r, c);
        slot.after = after;
        slot.concentration = after;
        // Slots past the history's three gases have no reading to judge and print FAIL.
        slot.result = i < kRecordGases ? CalibrationResult(record.Reading(i, d)) : kFail;
    }
    out.key.relNo = logSeqNo;
    out.key.seqNo = seqNo;
    out.key.serial = f.serial;
    // The key carries the date as database text, while f.date holds its short display form.
    out.key.calDate = OleDateToDbText(record.Dates(d));
    return out;
}

}  // namespace certificate
