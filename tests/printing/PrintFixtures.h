// What the print suites share: small trend records built in memory, the calling window's table
// and series boxes, and the rows of texts a recording surface received.
#pragma once

#include "core/OleDate.h"
#include "core/modMain.h"
#include "logs/trend/clsAlarm.h"
#include "logs/trend/clsInterval.h"
#include "mainwindow/dataview/DataViewHooks.h"
#include "platform/grid/GridModel.h"
#include "platform/print/RecordingSurface.h"
#include "printing/PrintJob.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace printtest {

inline const OleDate kStart = OleDateFromParts(2026, 5, 14, 8, 0, 0);

// The string table's English texts for the test.
class EnglishTest : public ::testing::Test {
protected:
    void SetUp() override { modMain::SetMessageLanguageOverride("EN"); }
    void TearDown() override { modMain::SetMessageLanguageOverride(""); }
};

// The calling window: its table, its summary and its three series boxes.
class FakeSource : public dataview::PrintSource {
public:
    grid::GridModel table;
    grid::GridModel summary;
    std::array<bool, 3> checked{true, true, false};
    const grid::GridModel& BrowseTable() const override { return table; }
    const grid::GridModel& SummaryTable() const override { return summary; }
    bool SeriesChecked(int series) const override { return series >= 0 && series < 3 && checked[size_t(series)]; }

    // A table of the titles and rows of texts "r.c".
    void Fill(int rows, int cols)
    {
        table.SetRows(rows + 1);
        table.SetCols(cols);
        for (int c = 0; c < cols; ++c)
            table.SetTextMatrix(0, c, QStringLiteral("T%1").arg(c));
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < cols; ++c)
                table.SetTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    }
};

// Gas settings of a trend channel.
inline void SetGas(TrendGas& g, const QString& name, float full, int16_t point, const QString& unit, bool enable = true)
{
    g.Name = name;
    g.Full = full;
    g.Desit = 0.1f;
    g.Point = point;
    g.Unit = unit;
    g.Enable = enable;
    g.Warning = 10;
    g.Alarm = 20;
    g.Stel = 15;
    g.Twa = 5;
    g.Third = 30;
    g.Max = 40;
    g.Min = 1;
    g.Avr = 12.5f;
    g.MaxDate = kStart + 0.01;
    g.MinDate = kStart + 0.02;
    g.LoFlag = 0;
    g.Factor = -101;
    g.Full_l = -101;
    g.Point_l = 0;
    g.Unit_l = QStringLiteral("-101");
    g.UpperLimit = 0;
}

template <class Record>
void SetTrendHead(Record& r, const QString& name)
{
    TrendHead& h = r.Head();
    h.Names = name;
    h.Dates = kStart;
    h.Last = kStart + 1;
    h.SerialNo = QStringLiteral("SN0001");
    h.StationID = QStringLiteral("ST1");
    h.UserID = QStringLiteral("U1");
    h.Interval = 10;
    SetGas(h.Gas[0], QStringLiteral("CH4"), 100, 1, QStringLiteral("%LEL"));
    SetGas(h.Gas[1], QStringLiteral("O2"), 25, 1, QStringLiteral("vol%"));
    SetGas(h.Gas[2], QStringLiteral("Temp"), 60, 0, QStringLiteral("C"));
}

// An interval trend of n samples 10 s apart (n below 54000), every reading different from the one before.
inline void BuildInterval(clsInterval& r, int32_t n)
{
    SetTrendHead(r, QStringLiteral("IV0001"));
    r.SetDataCount(n);
    for (int32_t i = 0; i < n; ++i) {
        r.SetDateTimes(i, kStart + i * 10.0 / 86400);
        r.SetGasValue(0, i, QVariant(float(10 + (i % 50) * 0.5)));
        r.SetGasValue(1, i, QVariant(float(20.9 - (i % 7) * 0.1)));
        r.SetGasValue(2, i, QVariant(float(20 + i % 3)));
    }
}

// A full alarm trend of 360 samples.
inline void BuildAlarm(clsAlarm& r, int16_t sampling = 0)
{
    SetTrendHead(r, QStringLiteral("AL0001"));
    r.Head().Sampling = sampling;
    r.SetDataCount(360);
    for (int i = 0; i < 360; ++i) {
        r.SetDateTimes(i, kStart + i / 86400.0);
        r.SetValue(0, i, float(i < 180 ? 5 : 30));
        r.SetValue(1, i, 20.9f);
        r.SetValue(2, i, 21);
    }
}

// The texts printed at the given height on the page of call `at`, left to right.
inline QStringList TextsAt(const print::RecordingSurface& s, double y, size_t at = 0)
{
    const auto& calls = s.Calls();
    size_t first = at;
    while (first > 0 && calls[first].kind != print::RecordedCall::Kind::NewPage)
        --first;
    std::vector<print::RecordedCall> row;
    for (size_t i = first; i < calls.size(); ++i) {
        if (i > at && calls[i].kind == print::RecordedCall::Kind::NewPage)
            break;
        if (calls[i].kind == print::RecordedCall::Kind::Text && std::abs(calls[i].points[0].y() - y) < 0.5)
            row.push_back(calls[i]);
    }
    std::stable_sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.points[0].x() < b.points[0].x(); });
    QStringList texts;
    for (const auto& c : row)
        texts << c.text;
    return texts;
}

// The row of texts of the first text that is exactly the label.
inline QStringList RowOf(const print::RecordingSurface& s, const QString& label)
{
    const auto& calls = s.Calls();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].kind == print::RecordedCall::Kind::Text && calls[i].text == label)
            return TextsAt(s, calls[i].points[0].y(), i);
    return {};
}

// Positions of the pages' starts in the call list.
inline std::vector<size_t> PageStarts(const print::RecordingSurface& s)
{
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < s.Calls().size(); ++i)
        if (s.Calls()[i].kind == print::RecordedCall::Kind::NewPage)
            starts.push_back(i);
    return starts;
}

// pdfinfo's page count of a file; -1 when it is no readable PDF.
inline int PdfPages(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    p.waitForFinished(30000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.section(':', 1).trimmed().toInt();
    return -1;
}

}  // namespace printtest
