// The interval-trend and alarm-trend tables. Both keep only which sample or event each row
// shows; a row's texts, colours and alignment are made when it is shown or read, so opening a
// long trend costs a walk over its items and one screen of rows.
#include "mainwindow/dataview/DataTablesCommon.h"

#include "core/Vb.h"
#include "core/modGasCommon.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "platform/grid/GridView.h"

#include <cmath>
#include <vector>

namespace dataview::tables {

namespace {

// The alignment pass of coloured cells is part of the table's look only up to this many rows
// (unless the Condensed box is on).
constexpr int kAlignedRowLimit = 5400;
const OleDate kCutOff = OleDateFromParts(2099, 1, 1, 0, 0, 0);

bool IsRangeCode(float code) { return code == -173.0f || code == -174.0f || code == -175.0f; }
bool IsMarker(float v) { return v == -121.0f || v == -118.0f || v == -101.0f; }

// The text of a sample's reading on channel g, divided by the channel's factor unless the
// reading is a marker, the channel has one unit for both ranges or the sample is in the low range.
QString SampleText(const TrendGas& gas, int g, float value, int16_t loFlag)
{
    const int bit = 1 << g;
    if (!IsMarker(value) && gas.Factor != kNoValue && gas.Unit != gas.Unit_l && (loFlag & bit) == 0)
        value /= gas.Factor;
    return FormatGasValue(value, gas.Point, g < 2 ? gas.UpperLimit : 0.0f, gas.Full, gas.Point_l, gas.Full_l, loFlag & bit,
                   gas.Unit, gas.Unit_l);
}

void Headers(grid::GridModel& t, const clsTrendRecord& record)
{
    const TrendHead& h = record.Head();
    Row(t, 0, false, {T(kTextNo), T(kTextDateTime), modGasCommon::GasTitle(h.Gas[0].Name, h.Gas[0].Unit, h.Gas[0].Full, h.Gas[0].Point),
                      modGasCommon::GasTitle(h.Gas[1].Name, h.Gas[1].Unit, h.Gas[1].Full, h.Gas[1].Point), kTemperature});
}

void TrendAlignment(grid::GridModel& t)
{
    AlignAllColumns(t, grid::Align::Center);
    t.SetColAlignment(1, grid::Align::Left);
    AlignCells(t, 0, 0, 0, t.Cols() - 1, grid::Align::Center);
}

// The rows of an interval trend: item n > 0 is sample n - 1, n < 0 event -n - 1.
class IntervalRows : public grid::RowSource {
public:
    IntervalRows(const clsInterval& record, std::vector<int32_t> items, bool debug, bool alignColoured)
        : record_(record), items_(std::move(items)), debug_(debug), alignColoured_(alignColoured)
    {
    }

    std::optional<RowMoment> Moment(int row) const
    {
        const int64_t k = int64_t{row} - 1;
        if (k < 0 || k >= static_cast<int64_t>(items_.size()))
            return std::nullopt;
        const int32_t item = items_[static_cast<size_t>(k)];
        if (item > 0)
            return RowMoment{false, record_.DateTimes(item - 1)};
        return RowMoment{true, record_.EventDateTimes(-item - 1)};
    }

    void MakeRow(int row, std::vector<grid::Cell>& cells) const override
    {
        const int64_t k = int64_t{row} - 1;
        if (k < 0 || k >= static_cast<int64_t>(items_.size()) || cells.size() < 5)
            return;  // the empty rows after a cut-off
        const int32_t item = items_[static_cast<size_t>(k)];
        const TrendHead& h = record_.Head();
        cells[0].text = QString::number(row);
        if (item > 0) {
            const size_t n = static_cast<size_t>(item - 1);
            if (n >= record_.SampleRows().size())
                return;
            const IntervalSampleRow& s = record_.SampleRows()[n];
            cells[1].text = General(s.time);
            for (int g = 0; g < 3; ++g)
                cells[static_cast<size_t>(g + 2)].text = SampleText(h.Gas[static_cast<size_t>(g)], g, s.values[static_cast<size_t>(g)], s.loFlag);
            return;
        }
        const size_t n = static_cast<size_t>(-item - 1);
        if (n >= record_.Events().size())
            return;
        const IntervalEventRow& e = record_.Events()[n];
        cells[1].text = General(e.time);
        for (int g = 0; g < 3; ++g) {
            grid::Cell& cell = cells[static_cast<size_t>(g + 2)];
            const float code = e.codes[static_cast<size_t>(g)];
            if (IsRangeCode(code) && !debug_) {
                cell.text = kDashes;
                continue;
            }
            if (code < -101.0f)
                cell.back = CodeColour(static_cast<int32_t>(code), cell.back);
            cell.text = modGasCommon::StatusText(code, h.Gas[static_cast<size_t>(g)].Point);
            if (code == -182.0f)
                cell.text = QStringLiteral("S ID Change:") + vb::Trim(e.text);
            if (alignColoured_ && cell.back.isValid())
                cell.align = grid::Align::Left;
        }
    }

private:
    const clsInterval& record_;
    std::vector<int32_t> items_;
    bool debug_;
    bool alignColoured_;
};

// The rows of an alarm trend: row n + 1 is sample n; the alarm moment's row is red.
class AlarmRows : public grid::RowSource {
public:
    explicit AlarmRows(const clsAlarm& record) : record_(record) {}

    void MakeRow(int row, std::vector<grid::Cell>& cells) const override
    {
        const int n = row - 1;
        if (n < 0 || n >= record_.DataCount() || cells.size() < 5)
            return;
        const TrendHead& h = record_.Head();
        cells[0].text = QString::number(row);
        cells[1].text = General(record_.DateTimes(n));
        for (int g = 0; g < 3; ++g)
            cells[static_cast<size_t>(g + 2)].text = SampleText(h.Gas[static_cast<size_t>(g)], g, record_.Value(g, n), record_.LoFlag(n));
        if (row == kAlarmMomentRow)
            for (size_t c = 1; c < cells.size(); ++c)
                cells[c].back = QColor(255, 0, 0);
    }

private:
    const clsAlarm& record_;
};

}  // namespace

void ShowIntervalTable(clsInterval& record, const TableState& state, grid::GridModel& summary, grid::GridModel& t)
{
    t.Clear();
    t.SetRows(1);
    t.SetCols(5);
    Headers(t, record);

    std::vector<int32_t> items;
    items.reserve(static_cast<size_t>(record.DataCount()) + static_cast<size_t>(record.EventCount()));
    int64_t leftOut = 0;
    bool cutOff = false;
    const int64_t cutOffSecond = OleDateToSeconds(kCutOff);
    record.SetGetOrder(0);
    for (int32_t n = record.getOrder(); n != 0; n = record.getOrder()) {
        if (n > 0) {
            if (state.eventOnly)
                continue;
            if (OleDateToSeconds(record.DateTimes(n - 1)) > cutOffSecond) {
                cutOff = true;
                break;
            }
            items.push_back(n);
            continue;
        }
        const IntervalEventRow& e = record.Events()[static_cast<size_t>(-n - 1)];
        if (OleDateToSeconds(e.time) > cutOffSecond) {
            cutOff = true;
            break;
        }
        bool range = false;
        bool status = false;
        for (int g = 0; g < 2; ++g) {
            const float code = e.codes[static_cast<size_t>(g)];
            if (IsRangeCode(code))
                range = range || !state.debugControls;
            else if (code < -101.0f)
                status = true;
        }
        if (range && !status) {
            ++leftOut;
            continue;
        }
        items.push_back(n);
    }
    if (cutOff && record.Head().Last != kNullDate)
        Row(summary, 2, true, {T(kTextSamplingDate), General(record.Head().Dates) + T(kTextTo) + General(kCutOff)});
    Row(summary, 6, true, {T(kTextDataCount), QString::number(record.SampleTotal() + record.EventCount() - leftOut)});

    // The table keeps the row count of every item, also when a cut-off left the last rows empty.
    const int64_t rows = (state.eventOnly ? 0 : int64_t{record.DataCount()}) + record.EventCount() - leftOut + 1;
    const bool alignColoured = rows <= kAlignedRowLimit || state.condensed;
    t.SetRowSource(1, static_cast<int>(std::max<int64_t>(rows - 1, 0)),
                   std::make_shared<IntervalRows>(record, std::move(items), state.debugControls, alignColoured));
    TrendAlignment(t);
}

void ShowAlarmTable(const clsAlarm& record, grid::GridModel& t, TableResult& result)
{
    t.Clear();
    t.SetRows(1);
    t.SetCols(5);
    Headers(t, record);
    t.SetRowSource(1, record.DataCount(), std::make_shared<AlarmRows>(record));
    TrendAlignment(t);
    if (t.Rows() > kAlarmMomentRow)
        result.centreRow = kAlarmMomentRow;
}

}  // namespace dataview::tables

namespace dataview {

int AlarmTopRow(int bottomRow)
{
    return static_cast<int>(vb::RoundHalfEven(kAlarmMomentRow - bottomRow / 2.0 + 1));
}

void CentreAlarmMoment(grid::GridView& view)
{
    view.SetTopRow(1);
    view.SetTopRow(AlarmTopRow(view.BottomRow()));
}

std::optional<RowMoment> IntervalRowMoment(const grid::GridModel& table, int row)
{
    const auto* rows = dynamic_cast<const tables::IntervalRows*>(table.Source());
    if (!rows || row < table.SourcedFrom() || row >= table.Rows())
        return std::nullopt;
    return rows->Moment(row);
}

}  // namespace dataview
