// The calling window's table under the summary block: each kind's columns and titles, the
// window's cell texts as they stand, and page breaks between records, with the titles again on
// every new page.
#include "core/modMain.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "platform/grid/GridModel.h"
#include "printing/Pages.h"
#include "printing/RecordBags.h"
#include "printing/TextNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace printing {

namespace {

QString T(int number)
{
    return modMain::LoadMessage(number);
}

struct TableLayout {
    QStringList titles;
    int cells = 5;
    int group = 1;  // grid rows of one record, kept on one page
    std::function<void(PageWriter&, const grid::GridModel&, int row)> align;
};

void AlignLeft(PageWriter& w, std::initializer_list<int> columns)
{
    w.SetAlign(kCentre);
    for (int c : columns)
        w.ColumnAlign[size_t(c)] = kLeft;
}

// The room a text leaves on either side within its column, so that neighbours never touch.
constexpr double kCellGap = 60;

// The snapshot table's columns: the left ones as the other tables have them, gases 2 to 5 in
// the room from 0.91 of the width to its end, each as wide as its widest text (title or value,
// measured in the surface's font) with the room left shared out equally. A column whose texts
// need more room gets it from the columns whose texts leave room free, each giving in
// proportion to what it has spare; when all of it is not enough, every column gets its share of
// the width in proportion to its texts, so that none runs off the page.
void SnapshotColumns(PageWriter& w, const grid::GridModel& grid, const QStringList& titles)
{
    constexpr int kCols = 10;
    constexpr int kFirstGas = 6;  // gases 2 to 5 are columns 6 to 9
    const double width = w.S.ScaleWidth();
    std::array<double, kCols> need{};
    for (int c = 0; c < kCols; ++c) {
        double widest = w.S.TextWidth(titles.value(c));
        for (int r = 1; r < grid.Rows(); ++r)
            widest = std::max(widest, w.S.TextWidth(grid.TextMatrix(r, c)));
        need[size_t(c)] = widest + 2 * kCellGap;
    }
    const std::array<double, kFirstGas + 1> fixed{0.02, 0.15, 0.4, 0.5, 0.7, 0.8, 0.91};
    std::array<double, kCols> cols{};
    for (int c = 0; c < kFirstGas; ++c)
        cols[size_t(c)] = std::max(need[size_t(c)], (fixed[size_t(c) + 1] - fixed[size_t(c)]) * width);
    const double room = (1.0 - fixed[kFirstGas]) * width;
    double gasNeed = 0;
    for (int c = kFirstGas; c < kCols; ++c)
        gasNeed += need[size_t(c)];
    const double share = std::max(0.0, room - gasNeed) / (kCols - kFirstGas);
    for (int c = kFirstGas; c < kCols; ++c)
        cols[size_t(c)] = need[size_t(c)] + share;

    const double usable = (1.0 - fixed[0]) * width;
    double used = 0, spare = 0, all = 0;
    for (int c = 0; c < kCols; ++c) {
        used += cols[size_t(c)];
        spare += cols[size_t(c)] - need[size_t(c)];
        all += need[size_t(c)];
    }
    const double excess = used - usable;
    if (excess > 0.5) {
        for (int c = 0; c < kCols; ++c)
            cols[size_t(c)] = excess <= spare ? cols[size_t(c)] - excess * (cols[size_t(c)] - need[size_t(c)]) / spare
                                              : need[size_t(c)] * usable / all;
    }
    double x = fixed[0] * width;
    for (int c = 0; c < kCols; ++c) {
        w.ColumnX[size_t(c)] = float(x);
        x += cols[size_t(c)];
    }
    w.ColumnX[kCols] = float(width);
}

TableLayout LayoutOf(PageWriter& w, const grid::GridModel& grid)
{
    const PrintJob& job = w.Job;
    TableLayout t;
    auto gridTitles = [&grid](int count) {
        QStringList titles;
        for (int c = 0; c < count; ++c)
            titles << grid.TextMatrix(0, c);
        return titles;
    };
    switch (job.DataType) {
    case 1:
        t.titles = {T(kTextNo), T(kTextDateTime), GasColumnTitle(job, 0), GasColumnTitle(job, 1),
                    QStringLiteral("Temperature")};
        // A cell the window coloured by its reading's state prints left, a plain one centred.
        t.align = [](PageWriter& w, const grid::GridModel& g, int r) {
            for (int c = 0; c < 5; ++c)
                w.ColumnAlign[size_t(c)] = g.CellBackColor(r, c).isValid() ? kLeft : kCentre;
        };
        return t;
    case 3:
    case 10: {
        const double width = std::round(w.S.ScaleWidth());
        for (int i = 0; const double f : {0.02, 0.15, 0.4, 0.5, 0.7, 0.8, 0.92, 0.93, 0.96, 1.0})
            w.ColumnX[size_t(i++)] = float(f * width);
        t.titles = {T(kTextNo), T(kTextDateTime), QString(), QStringLiteral("Ch1"), QStringLiteral("Ch2")};
        t.group = job.DataType == 3 ? 3 : 4;
        t.align = [](PageWriter& w, const grid::GridModel&, int) { AlignLeft(w, {1, 2}); };
        return t;
    }
    case 11:
        t.titles = {T(kTextNo), T(kTextUserId), T(kTextStationId), T(kTextDateTime)};
        for (int g = 0; g < 6; ++g)
            t.titles << GasColumnTitle(job, g);
        SnapshotColumns(w, grid, t.titles);
        t.cells = 10;
        t.group = 2;
        t.align = [](PageWriter& w, const grid::GridModel&, int) { AlignLeft(w, {3}); };
        return t;
    case 16: {
        w.SetColumns({0.02, 0.05, 0.2, 0.4, 0.6, 0.7, 0.9, 1.0});
        int g = 0;
        while (g < 6 && GasColumnTitle(job, g) == kNoGasTitle)
            ++g;
        t.titles = {T(kTextNo), T(kTextUserId), T(kTextStationId), T(kTextDateTime), T(kTextData),
                    GasColumnTitle(job, g)};
        t.cells = 6;
        t.align = [](PageWriter& w, const grid::GridModel&, int) { AlignLeft(w, {3}); };
        return t;
    }
    case 13:
        t.cells = grid.Cols() == 7 ? 7 : 6;
        t.titles = gridTitles(t.cells);
        t.align = [](PageWriter& w, const grid::GridModel&, int) { AlignLeft(w, {1, 2, 4}); };
        return t;
    case 14:
        w.SetColumns({0.02, 0.05, 0.2, 0.42});
        t.titles = gridTitles(4);
        t.cells = 4;
        t.align = [](PageWriter& w, const grid::GridModel&, int) { AlignLeft(w, {1, 2, 3}); };
        return t;
    default:
        t.titles = {T(kTextNo), T(kTextDateTime), GasColumnTitle(job, 0), GasColumnTitle(job, 1),
                    QStringLiteral("Temperature")};
        t.align = [](PageWriter& w, const grid::GridModel&, int) { AlignLeft(w, {1}); };
        return t;
    }
}

void TitleRow(PageWriter& w, const TableLayout& t)
{
    w.SetAlign(kCentre);
    w.PrintTableRow(t.titles);
    w.Rule();
}

}  // namespace

void PrintGridTable(PageWriter& w)
{
    if (w.Job.Source == nullptr)
        throw PrintError("a table job without its window");
    const grid::GridModel& grid = w.Job.Source->BrowseTable();
    w.SetColumns({0.02, 0.15, 0.4, 0.5, 0.7, 0.8, 0.92, 0.93, 0.95, 1.0});
    w.SetAlign(kCentre);
    w.S.SetForeColor(Qt::black);
    w.BlankLine();
    w.BlankLine();
    const TableLayout t = LayoutOf(w, grid);
    TitleRow(w, t);
    const int last = grid.Rows() - 1;
    const bool alarmTable = w.Job.DataType == 2;
    for (int r = 1; r <= last; ++r) {
        t.align(w, grid, r);
        QStringList cells;
        for (int c = 0; c < t.cells; ++c)
            cells << grid.TextMatrix(r, c);
        w.PrintTableRow(cells);
        if (alarmTable && r == 181) {
            // The end of the row of the alarm moment.
            const double y = w.S.CurrentY();
            w.S.DrawLine(QPointF(0, y), QPointF(w.S.ScaleWidth(), y));
        }
        if (r % t.group != 0 && r != last)
            continue;
        if (w.BreakPage(r == last, std::min(t.group, last - r)))
            TitleRow(w, t);
    }
}

}  // namespace printing
