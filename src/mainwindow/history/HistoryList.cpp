/*
 * Reads the newest rows of the calibration or bump "latest" table into LatestRow values, turns
 * them into a ListFill for a display mode, writes a fill into a grid, and deletes an instrument's
 * rows. ReadLatestRows feeds BuildList, and ApplyList draws its result. BuildList keeps one RowKey
 * per list row beside the cells, so a caller can map a chosen grid row back to the identity as
 * stored and hand it to DeleteLatest. Table picks the table for a kind and is shared by the read
 * and the delete.
 */
#include "mainwindow/history/HistoryList.h"

#include "core/DatabaseQuery.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "logs/StoreColumns.h"
#include "mainwindow/history/TextNumbers.h"
#include "mainwindow/operations/CalDue.h"

namespace history {

namespace {

// The last-download column turns pink 91 days after the row was written.
constexpr int16_t kLastDownloadDays = 91;
// Shown in place of a date or reading for a gas that is not enabled.
const QString kDash = QStringLiteral("-----");

// Any kind other than Calibration selects the bump table.
QString Table(ListKind kind) { return kind == ListKind::Calibration ? QStringLiteral("cLatestHist") : QStringLiteral("cLatestBumpHist"); }

}  // namespace

std::vector<LatestRow> ReadLatestRows(db::Connection& conn, ListKind kind)
{
    const bool cal = kind == ListKind::Calibration;
    // The columns by name once; the rows then by position (a list of thousands of instruments).
    QStringList columns{"SerialNo", "UserID", "StationID", "WriteDates", cal ? "CalLimit" : "BumpLimit"};
    // Each gas adds exactly seven columns, so gas g starts at 5 + 7 * g. For bumps, Result fills
    // both the second and the third slot so the count stays seven; that duplicate is not read.
    for (int n = 1; n <= 2; ++n) {
        for (const char* c : {"Name", "Point", "Enable"})
            columns << logs::GasColumn(n, c);
        columns << logs::GasColumn(n, cal ? "CalDate" : "BumpDate") << logs::GasColumn(n, cal ? "Before" : "Result")
                << logs::GasColumn(n, cal ? "After" : "Result") << logs::GasColumn(n, cal ? "AutoCal" : "Concentration");
    }
    // Newest write first, so the numbers BuildList shows follow this order.
    db::Statement q = conn.Prepare(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                   QStringLiteral(" FROM ") + Table(kind) + QStringLiteral(" ORDER BY WriteDates DESC"));
    // NULL handling: text gives an empty string, single gives -101 (the LatestGas default), whole
    // gives 0, and date gives 0 for NULL or for a value that parses to kNoDate.
    auto text = [&q](int i) { return q.IsNull(i) ? QString() : q.ColumnText(i); };
    auto single = [&q](int i) { return q.IsNull(i) ? -101.0f : static_cast<float>(q.ColumnDouble(i)); };
    auto whole = [&q](int i) { return q.IsNull(i) ? int64_t(0) : q.ColumnInt64(i); };
    auto date = [&q](int i) {
        const OleDate d = q.IsNull(i) ? kNoDate : OleDateFromDbText(q.ColumnText(i));
        return d == kNoDate ? OleDate(0) : d;
    };
    std::vector<LatestRow> rows;
    while (q.Step()) {
        LatestRow row;
        row.serialNo = text(0);
        row.userId = text(1);
        row.stationId = text(2);
        row.writeDates = date(3);
        row.limit = static_cast<int16_t>(whole(4));
        for (int g = 0; g < 2; ++g) {
            // Gas 0 reads columns 5..11, gas 1 reads 12..18.
            const int at = 5 + 7 * g;
            LatestGas& gas = row.gas[static_cast<size_t>(g)];
            gas.name = text(at);
            gas.point = static_cast<int16_t>(whole(at + 1));
            gas.enable = whole(at + 2) != 0;
            gas.date = date(at + 3);
            gas.first = single(at + 4);
            // Bumps ignore column at + 5 (the repeated Result) and keep -101.
            gas.second = cal ? single(at + 5) : -101;
            gas.gasValue = single(at + 6);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Modes 0 and 1 give one seven-column row per instrument: number, three IDs, two gas dates and the
// last-download date. Any other mode gives one row per gas. In both shapes, keys gets one entry
// per list row, so keys[r - 1] belongs to grid row r.
ListFill BuildList(ListKind kind, int mode, const std::vector<LatestRow>& rows, OleDate now, int16_t limitDays)
{
    using operations::GetDueColor;
    const bool cal = kind == ListKind::Calibration;
    ListFill fill;
    if (mode == 0 || mode == 1) {
        fill.cols = 7;
        if (rows.empty())
            return fill;  // no captions
        fill.header = modMain::LoadMessage(kTextDateHeader).split(QLatin1Char('|'));
        for (size_t p = 0; p < rows.size(); ++p) {
            const LatestRow& row = rows[p];
            std::array<uint32_t, 2> colour{};
            for (size_t g = 0; g < 2; ++g)
                colour[g] = GetDueColor(row.gas[g].date, row.limit, row.gas[g].enable, now, limitDays);
            // Mode 0 drops instruments where neither gas has a due colour. The number p + 1 still
            // counts from the full list, so the shown numbers can skip, for example 1, 4, 7.
            if (mode == 0 && colour[0] == 0 && colour[1] == 0)
                continue;
            std::vector<ListCell> cells{
                {QString::number(p + 1)},
                {modMain::EmptyIdPlaceholder(row.serialNo, 2)},
                {modMain::EmptyIdPlaceholder(row.userId, 0)},
                {modMain::EmptyIdPlaceholder(row.stationId, 1)},
            };
            for (size_t g = 0; g < 2; ++g) {
                const LatestGas& gas = row.gas[g];
                // A disabled gas shows dashes with no colour, even when GetDueColor returned one.
                cells.push_back({gas.enable ? operations::FormatHistDate(gas.date) : kDash, gas.enable ? colour[g] : 0});
            }
            // The last-download date is checked against a 91-day limit as if always enabled, and
            // any nonzero result shows as kDuePink.
            cells.push_back({operations::FormatHistDate(row.writeDates),
                             GetDueColor(row.writeDates, kLastDownloadDays, true, now, limitDays) ? operations::kDuePink
                                                                                                 : 0});
            fill.rows.push_back(std::move(cells));
            fill.keys.push_back({row.serialNo, row.userId});
        }
        return fill;
    }
    // Mode 2: one row per gas.
    fill.cols = cal ? 9 : 8;
    // With no rows the calibration header is loaded even for bumps, and cols is set to 8.
    fill.header = modMain::LoadMessage(cal || rows.empty() ? kTextCalRecordHeader : kTextBumpRecordHeader)
                      .split(QLatin1Char('|'));
    if (rows.empty())
        fill.cols = 8;
    for (size_t p = 0; p < rows.size(); ++p) {
        const LatestRow& row = rows[p];
        for (size_t g = 0; g < 2; ++g) {
            const LatestGas& gas = row.gas[g];
            std::vector<ListCell> cells;
            if (g == 0) {
                cells = {{QString::number(p + 1)},
                         {modMain::EmptyIdPlaceholder(row.serialNo, 2)},
                         {modMain::EmptyIdPlaceholder(row.userId, 0)},
                         {modMain::EmptyIdPlaceholder(row.stationId, 1)}};
            } else {
                // The second gas row leaves the number and the three ID cells blank.
                cells.resize(4);
            }
            cells.push_back({gas.name});
            if (!gas.enable) {
                // Pads a disabled gas to the full width with dashes: 8 or 9 cells.
                cells.resize(static_cast<size_t>(fill.cols), ListCell{kDash});
            } else {
                cells.push_back({modGasCommon::StatusText(gas.first, gas.point)});
                if (cal)
                    cells.push_back({modGasCommon::StatusText(gas.second, gas.point)});
                cells.push_back({modGasCommon::StatusText(gas.gasValue, gas.point)});
                // Enabled calibration rows hold 4 + name + before + after + value + due = 9 cells;
                // bump rows have no after cell and hold 8.
                cells.push_back({operations::GetDueText(gas.date, row.limit, now),
                                 GetDueColor(gas.date, row.limit, gas.enable, now, limitDays)});
            }
            fill.rows.push_back(std::move(cells));
            fill.keys.push_back({row.serialNo, row.userId});
        }
    }
    return fill;
}

void ApplyList(grid::GridModel& grid, const ListFill& fill)
{
    // Sizing and filling happen inside one update. Row 0 is the fixed header, so the grid has one
    // row more than fill.rows.
    grid.BeginUpdate();
    grid.SetCols(fill.cols);
    grid.SetRows(static_cast<int>(fill.rows.size()) + 1);
    grid.SetFixedRows(1);
    grid.Clear();
    // Captions beyond cols are dropped.
    for (int c = 0; c < fill.header.size() && c < fill.cols; ++c)
        grid.SetTextMatrix(0, c, fill.header[c]);
    for (size_t r = 0; r < fill.rows.size(); ++r) {
        const std::vector<ListCell>& cells = fill.rows[r];
        for (size_t c = 0; c < cells.size(); ++c) {
            const int row = static_cast<int>(r) + 1, col = static_cast<int>(c);
            grid.SetTextMatrix(row, col, cells[c].text);
            // Colour 0 leaves the grid's own text colour.
            if (cells[c].color != 0)
                grid.SetCellForeColor(row, col, QColor::fromRgb(cells[c].color));
        }
    }
    grid.EndUpdate();
}

void DeleteLatest(db::Connection& conn, ListKind kind, const RowKey& key)
{
    // SQLite's IS compares like = but also matches when both sides are NULL. StationID is not part
    // of the match, so every station's row for the instrument goes.
    db::Statement s = conn.Prepare(QStringLiteral("DELETE FROM ") + Table(kind) +
                                   QStringLiteral(" WHERE SerialNo IS ? AND UserID IS ?"));
    s.Bind(1, key.serialNo).Bind(2, key.userId);
    s.Run();
}

}  // namespace history
