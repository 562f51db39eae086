#include "mainwindow/history/HistoryList.h"

#include "core/DatabaseQuery.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "logs/StoreValues.h"
#include "mainwindow/history/TextNumbers.h"
#include "mainwindow/operations/CalDue.h"

namespace history {

namespace {

// The last-download column turns pink 91 days after the row was written.
constexpr int16_t kLastDownloadDays = 91;
const QString kDash = QStringLiteral("-----");

QString Table(ListKind kind) { return kind == ListKind::Calibration ? QStringLiteral("cLatestHist") : QStringLiteral("cLatestBumpHist"); }

}  // namespace

std::vector<LatestRow> ReadLatestRows(db::Connection& conn, ListKind kind)
{
    const bool cal = kind == ListKind::Calibration;
    db::Statement q = conn.Prepare(QStringLiteral("SELECT * FROM ") + Table(kind) +
                                   QStringLiteral(" ORDER BY WriteDates DESC"));
    const logs::RowReader r{q};
    std::vector<LatestRow> rows;
    while (q.Step()) {
        LatestRow row;
        row.serialNo = r.Text("SerialNo", QString());
        row.userId = r.Text("UserID", QString());
        row.stationId = r.Text("StationID", QString());
        row.writeDates = r.Date("WriteDates", 0);
        row.limit = static_cast<int16_t>(r.Whole(cal ? "CalLimit" : "BumpLimit", 0));
        for (int n = 1; n <= 2; ++n) {
            LatestGas& g = row.gas[static_cast<size_t>(n - 1)];
            g.name = r.Text(logs::GasColumn(n, "Name"), QString());
            g.point = static_cast<int16_t>(r.Whole(logs::GasColumn(n, "Point"), 0));
            g.enable = r.Whole(logs::GasColumn(n, "Enable"), 0) != 0;
            g.date = r.Date(logs::GasColumn(n, cal ? "CalDate" : "BumpDate"), 0);
            g.first = r.Single(logs::GasColumn(n, cal ? "Before" : "Result"), -101);
            g.second = cal ? r.Single(logs::GasColumn(n, "After"), -101) : -101;
            g.gasValue = r.Single(logs::GasColumn(n, cal ? "AutoCal" : "Concentration"), -101);
        }
        rows.push_back(row);
    }
    return rows;
}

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
                cells.push_back({gas.enable ? operations::FormatHistDate(gas.date) : kDash, gas.enable ? colour[g] : 0});
            }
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
                cells.resize(4);
            }
            cells.push_back({gas.name});
            if (!gas.enable) {
                cells.resize(static_cast<size_t>(fill.cols), ListCell{kDash});
            } else {
                cells.push_back({modGasCommon::StatusText(gas.first, gas.point)});
                if (cal)
                    cells.push_back({modGasCommon::StatusText(gas.second, gas.point)});
                cells.push_back({modGasCommon::StatusText(gas.gasValue, gas.point)});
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
    grid.BeginUpdate();
    grid.SetCols(fill.cols);
    grid.SetRows(static_cast<int>(fill.rows.size()) + 1);
    grid.SetFixedRows(1);
    grid.Clear();
    for (int c = 0; c < fill.header.size() && c < fill.cols; ++c)
        grid.SetTextMatrix(0, c, fill.header[c]);
    for (size_t r = 0; r < fill.rows.size(); ++r) {
        const std::vector<ListCell>& cells = fill.rows[r];
        for (size_t c = 0; c < cells.size(); ++c) {
            const int row = static_cast<int>(r) + 1, col = static_cast<int>(c);
            grid.SetTextMatrix(row, col, cells[c].text);
            if (cells[c].color != 0)
                grid.SetCellForeColor(row, col, QColor::fromRgb(cells[c].color));
        }
    }
    grid.EndUpdate();
}

void DeleteLatest(db::Connection& conn, ListKind kind, const RowKey& key)
{
    db::Statement s = conn.Prepare(QStringLiteral("DELETE FROM ") + Table(kind) +
                                   QStringLiteral(" WHERE SerialNo IS ? AND UserID IS ?"));
    s.Bind(1, key.serialNo).Bind(2, key.userId);
    s.Run();
}

}  // namespace history
