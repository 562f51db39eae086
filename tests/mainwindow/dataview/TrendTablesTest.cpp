// The interval-trend and alarm-trend tables and their summaries: which events get a row, what
// their cells show, the cut-off date, the alignment of coloured cells in long tables, the
// factor of a reading, the red alarm moment, and rows made only when they are shown.
#include "DataViewFixture.h"

#include "core/VbDate.h"
#include "core/modGasCommon.h"
#include "mainwindow/dataview/CodeColor.h"
#include "platform/grid/GridView.h"

#include <QApplication>

#include <functional>

using dataview::TableState;

namespace {

// These tests build interval and alarm trends in memory, or store and reload them through the
// fixture, then call Show with a TableState and check table_ and summary_. Interval fills
// browse_'s interval holder from Sample and Event lists given in seconds from kStart. Every sample
// gets 20 and 25 on channels 1 and 2, and each event carries one code per channel and a text.
// Expected texts and colours are made with the program's own formatting and colour functions, so
// the tests check which cell gets which value rather than fixed strings.
const OleDate kStart = OleDateFromParts(2021, 6, 1, 8, 0, 0);

// The conversion goes through whole seconds, so At(10) is exactly ten seconds after kStart.
OleDate At(int64_t second) { return OleDateFromSeconds(OleDateToSeconds(kStart) + second); }

struct Sample {
    int second;
    // This is channel 0's reading, 10 unless a test gives another.
    float v0 = 10;
};
struct Event {
    int second;
    std::array<float, 3> codes;
    // This text goes to SetComEvent, and the station ID case shows it in the table.
    QString text = {};
};

QString Reading(const TrendGas& g, float v)
{
    QString unit;
    // The unit text that FormatGasValue writes back is not used here.
    return modGasCommon::FormatGasValue(v, g.Point, g.UpperLimit, g.Full, g.Point_l, g.Full_l, 0, g.Unit, g.Unit_l, unit);
}

class TrendTables : public DataViewFixture {
protected:
    // An interval trend in memory with its samples and events.
    clsInterval& Interval(const std::vector<Sample>& samples, const std::vector<Event>& events, OleDate last = At(3600))
    {
        browse_.Types = 1;
        clsInterval& r = browse_.Interval.Get();
        r.ClearDatas();
        // last is the log's end, and the cases below pass 2.0 when no end is known.
        r.Head() = Head(kStart, last);
        r.SetDataCount(static_cast<int32_t>(samples.size()));
        for (size_t i = 0; i < samples.size(); ++i) {
            const auto n = static_cast<int32_t>(i);
            r.SetDateTimes(n, At(samples[i].second));
            r.SetGasValue(0, n, samples[i].v0);
            r.SetGasValue(1, n, 20.0f);
            r.SetGasValue(2, n, 25.0f);
        }
        r.SetEventCount(static_cast<int32_t>(events.size()));
        for (size_t i = 0; i < events.size(); ++i) {
            const auto n = static_cast<int32_t>(i);
            r.SetEventDateTimes(n, At(events[i].second));
            for (int g = 0; g < 3; ++g)
                r.SetGasEvent(g, n, events[i].codes[static_cast<size_t>(g)]);
            r.SetComEvent(n, events[i].text);
        }
        return r;
    }

    static QString Status(float code) { return modGasCommon::StatusText(code, 0); }
    static QColor Colour(int32_t code)
    {
        const int32_t c = dataview::GetCodeColor(code, 0);
        // 0 means no colour and maps to a default QColor, which is what an uncoloured cell
        // reports. Otherwise red is in the low byte.
        return c == 0 ? QColor() : QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
};

}  // namespace

// One sample at 0 s and one event at 5 s: whether the event gets row 2, and what its three
// cells show and how they are coloured.
TEST_F(TrendTables, EventRowsByTheirCodes)
{
    const QString dashes = QStringLiteral("-----");
    struct Case {
        const char* what;
        std::array<float, 3> codes;
        bool debug;
        bool row;  // the event has a row
        std::array<QString, 3> texts;
        std::array<int32_t, 3> colours;  // the code whose colour each cell has (0: none)
    };
    // A range change from -173 to -175 on gas 1 or gas 2 drops the event, even with an alarm on
    // the temperature channel. A -104 on gas 2 keeps the event, and the range-change cell then
    // shows uncoloured dashes. Debug controls keep the event with every status text.
    const Case cases[] = {
        {"a range change alone is left out", {-173, -101, -101}, false, false, {}, {}},
        {"a range change on gas 2 too", {-101, -175, -101}, false, false, {}, {}},
        {"an alarm of the temperature channel does not keep a range change",
         {-174, -101, -104}, false, false, {}, {}},
        {"debug controls show range changes with their texts",
         {-173, -101, -101}, true, true, {Status(-173), Status(-101), Status(-101)}, {-173, 0, 0}},
        {"a range change beside an alarm", {-173, -104, -101}, false, true, {dashes, Status(-104), Status(-101)}, {0, -104, 0}},
        {"a warning on gas 1", {-103, -101, -101}, false, true, {Status(-103), Status(-101), Status(-101)}, {-103, 0, 0}},
        {"a station ID change", {-182, -101, -101}, false, true, {QStringLiteral("S ID Change:NEW ST"), Status(-101), Status(-101)}, {-182, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The station ID case shows the text '  NEW ST  ' trimmed, after 'S ID Change:'.
        Interval({{0}}, {{5, c.codes, QStringLiteral("  NEW ST  ")}});
        TableState state;
        state.debugControls = c.debug;
        Show(state);
        ASSERT_EQ(table_.Rows(), c.row ? 3 : 2);
        // Summary row 6 counts the sample, and the event as well when it has a row.
        EXPECT_EQ(summary_.TextMatrix(6, 1), c.row ? "2" : "1");
        EXPECT_EQ(table_.TextMatrix(1, 0), "1");
        if (!c.row)
            continue;
        EXPECT_EQ(table_.TextMatrix(2, 0), "2");
        EXPECT_EQ(table_.TextMatrix(2, 1), vb::GeneralDateText(At(5)));
        for (int g = 0; g < 3; ++g) {
            EXPECT_EQ(table_.TextMatrix(2, g + 2), c.texts[static_cast<size_t>(g)]) << "channel " << g;
            EXPECT_EQ(table_.CellBackColor(2, g + 2), Colour(c.colours[static_cast<size_t>(g)])) << "channel " << g;
        }
    }
}

TEST_F(TrendTables, HeaderAndSampleRows)
{
    Interval({{0, 12}, {10, 13}}, {});
    Show();
    EXPECT_EQ(RowTexts(table_, 0), (QStringList{"No", "Date/Time", "CH4(100%LEL)", "CO(500ppm)", "Temperature"}));
    const TrendHead& h = browse_.Interval->Head();
    EXPECT_EQ(RowTexts(table_, 2), (QStringList{"2", vb::GeneralDateText(At(10)), Reading(h.Gas[0], 13),
                                                Reading(h.Gas[1], 20), Reading(h.Gas[2], 25)}));
    EXPECT_EQ(table_.CellAlignment(2, 1), grid::Align::Left);
    EXPECT_EQ(table_.CellAlignment(2, 3), grid::Align::Center);
}

// A sample and an event of the same second: the sample's row first; each row keeps its own
// date value for the drill-down.
TEST_F(TrendTables, SampleBeforeEventOfTheSameSecondAndTheirMoments)
{
    // With a sample and an event both at 10 s, the sample takes row 2 and the event row 3.
    Interval({{0}, {10}}, {{10, {-104, -101, -101}}});
    Show();
    ASSERT_EQ(table_.Rows(), 4);
    EXPECT_EQ(table_.TextMatrix(2, 2), Reading(browse_.Interval->Head().Gas[0], 10));
    EXPECT_EQ(table_.TextMatrix(3, 2), Status(-104));
    // The moment is empty for the header, for a row past the last one, and for any grid that is
    // not the trend table.
    const auto sample = dataview::IntervalRowMoment(table_, 2);
    const auto event = dataview::IntervalRowMoment(table_, 3);
    ASSERT_TRUE(sample && event);
    EXPECT_FALSE(sample->isEvent);
    EXPECT_TRUE(event->isEvent);
    EXPECT_EQ(OleDateToSeconds(event->date), OleDateToSeconds(At(10)));
    EXPECT_FALSE(dataview::IntervalRowMoment(table_, 0));
    EXPECT_FALSE(dataview::IntervalRowMoment(table_, 4));
    EXPECT_FALSE(dataview::IntervalRowMoment(summary_, 1));
}

TEST_F(TrendTables, EventOnlyNumbersTheShownEventsWithoutGaps)
{
    // The range change at 5 s is dropped and the samples are hidden, so the events at 15 s and 25
    // s are numbered 1 and 2.
    Interval({{0}, {10}, {20}}, {{5, {-173, -101, -101}}, {15, {-104, -101, -101}}, {25, {-103, -101, -101}}});
    TableState state;
    state.eventOnly = true;
    Show(state);
    ASSERT_EQ(table_.Rows(), 3);
    EXPECT_EQ(RowTexts(table_, 1).mid(0, 3), (QStringList{"1", vb::GeneralDateText(At(15)), Status(-104)}));
    EXPECT_EQ(table_.TextMatrix(2, 0), "2");
    EXPECT_EQ(summary_.TextMatrix(6, 1), "5");  // three samples and two events shown
}

// Data after 2099-01-01 00:00:00 ends the table; the rows it would have had stay empty, and a
// log with a known end shows the cut-off date as its end.
TEST_F(TrendTables, TheCutOffDateEndsTheTable)
{
    // The samples sit ten seconds before the cut-off, exactly at it, and one second after it. The
    // first two show, and the third one's row stays empty.
    const OleDate lastSecond = OleDateFromParts(2098, 12, 31, 23, 59, 50);
    const OleDate cutOff = OleDateFromParts(2099, 1, 1, 0, 0, 0);
    for (const bool endKnown : {true, false}) {
        SCOPED_TRACE(endKnown ? "end known" : "no end");
        clsInterval& r = Interval({{0}, {1}, {2}}, {}, endKnown ? At(3600) : 2.0);
        r.SetDateTimes(0, lastSecond);
        r.SetDateTimes(1, cutOff);
        r.SetDateTimes(2, cutOff + 1.0 / 86400);
        Show();
        EXPECT_EQ(table_.Rows(), 4);
        EXPECT_EQ(table_.TextMatrix(2, 1), vb::GeneralDateText(cutOff));
        EXPECT_EQ(RowTexts(table_, 3), QStringList(5, QString()));
        if (endKnown)
            EXPECT_EQ(summary_.TextMatrix(2, 1), vb::GeneralDateText(kStart) + " to " + vb::GeneralDateText(cutOff));
        else
            EXPECT_EQ(summary_.TextMatrix(2, 1), vb::GeneralDateText(kStart) + " to ");
    }
}

// Coloured cells are aligned left in tables of up to 5400 rows, and in longer ones only with
// the Condensed box on.
TEST_F(TrendTables, ColouredCellsAlignLeftUpTo5400Rows)
{
    struct Case {
        int samples;
        bool condensed;
        grid::Align align;
    };
    // 5398 samples, one event and the header make 5400 rows, which are aligned left. 5399 samples
    // make 5401 rows, which need the Condensed box to stay left.
    for (const Case& c : {Case{5398, false, grid::Align::Left}, Case{5399, false, grid::Align::General},
                          Case{5399, true, grid::Align::Left}}) {
        SCOPED_TRACE(c.samples);
        std::vector<Sample> samples;
        for (int i = 0; i < c.samples; ++i)
            samples.push_back({10 * i});
        Interval(samples, {{5, {-104, -101, -101}}});
        TableState state;
        state.condensed = c.condensed;
        Show(state);
        ASSERT_EQ(table_.Rows(), c.samples + 2);
        EXPECT_EQ(table_.TextMatrix(2, 2), Status(-104));
        // An expected General alignment reads back from the cell as Center.
        EXPECT_EQ(table_.CellAlignment(2, 2), c.align == grid::Align::General ? grid::Align::Center : c.align);
        EXPECT_EQ(table_.CellAlignment(2, 3), grid::Align::Center);  // no colour of its own
    }
}

// A reading is divided by its channel's factor unless it is a marker or the channel has one
// unit for both ranges.
TEST_F(TrendTables, TheFactorOfAReading)
{
    struct Case {
        const char* what;
        float value;
        QString unitLow;
        float shown;
    };
    // With a factor of 10, 100 shows as 10. The markers -101, -118 and -121 pass through
    // unchanged, and a low unit equal to channel 0's unit, %LEL, means no division.
    const Case cases[] = {
        {"divided", 100, "ppm", 10},
        {"no value is never divided", -101, "ppm", -101},
        {"a dash marker", -118, "ppm", -118},
        {"a star marker", -121, "ppm", -121},
        {"one unit for both ranges", 100, "%LEL", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsInterval& r = Interval({{0, c.value}}, {});
        r.Head().Gas[0].Factor = 10;
        r.Head().Gas[0].Unit_l = c.unitLow;
        Show();
        EXPECT_EQ(table_.TextMatrix(1, 2), Reading(r.Head().Gas[0], c.shown));
    }
}

TEST_F(TrendTables, BarHoleSummaryHidesRowsAndTheNextTrendShowsThemAgain)
{
    Interval({{0}, {10}}, {});
    Show();
    ASSERT_EQ(table_.Rows(), 3);
    // Types 9 only changes the summary. It hides rows 9 and 14 to 17, fills row 6 with dashes and
    // empties the previous table.
    browse_.Types = 9;
    Show();
    for (int r : {9, 14, 15, 16, 17})
        EXPECT_TRUE(summary_.RowHidden(r)) << r;
    EXPECT_EQ(RowTexts(summary_, 6), QStringList(4, "-----"));
    // No table of its own: the one before is emptied.
    for (int r = 0; r < table_.Rows(); ++r)
        EXPECT_EQ(RowTexts(table_, r), QStringList(table_.Cols(), QString())) << r;
    browse_.Types = 1;
    // Showing the interval trend again unhides all 19 summary rows and rebuilds its values and
    // merges.
    Show();
    for (int r = 0; r < 19; ++r)
        EXPECT_FALSE(summary_.RowHidden(r)) << r;
    EXPECT_EQ(summary_.TextMatrix(9, 0), "Avg");
    EXPECT_EQ(summary_.TextMatrix(6, 1), "2");
    EXPECT_TRUE(summary_.MergeRow(6));
    EXPECT_FALSE(summary_.MergeRow(9));
    EXPECT_EQ(table_.TextMatrix(2, 0), "2");
}

// The interval summary's rows by what the log holds.
TEST_F(TrendTables, IntervalSummaryRows)
{
    struct Case {
        const char* what;
        std::function<void(TrendHead&)> change;
        int row, col;
        QString text;
    };
    const QString start = vb::GeneralDateText(kStart);
    const Case cases[] = {
        {"start to end", [](TrendHead&) {}, 2, 1, start + " to " + vb::GeneralDateText(At(3600))},
        {"no end known", [](TrendHead& h) { h.Last = 2.0; }, 2, 1, start + " to "},
        {"after a lunch break", [](TrendHead& h) { h.LunchBreak = 1; }, 2, 1,
         start + " (After Lunch break)  to " + vb::GeneralDateText(At(3600))},
        {"a channel without readings", [](TrendHead& h) { h.Gas[1].Max = -101; }, 12, 2, "-----"},
        {"its time too", [](TrendHead& h) { h.Gas[1].Max = -101; }, 13, 2, "-----"},
        {"a maximum of -118 has no time", [](TrendHead& h) { h.Gas[0].Max = -118; }, 11, 1, "-----"},
        {"a maximum at the null date", [](TrendHead& h) { h.Gas[0].MaxDate = 2.0; }, 11, 1, "*****"},
        {"a disabled channel shows no levels", [](TrendHead& h) { h.Gas[0].Enable = false; h.Gas[0].Warning = 5; }, 14, 1, "-----"},
        {"A-1H", [](TrendHead& h) { h.AH1 = 1; }, 18, 0, "A-1H"},
        {"TWA", [](TrendHead&) {}, 18, 0, "TWA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsInterval& r = Interval({{0}}, {});
        c.change(r.Head());
        TableState state;
        // The summary is built even when the table is not selected.
        state.tableSelected = false;
        Show(state);
        EXPECT_EQ(summary_.TextMatrix(c.row, c.col), c.text);
    }
}

// The Data Count counts every sample of the log, whether the reload was condensed or not and
// whether the table was built or not.
TEST_F(TrendTables, DataCountDoesNotDependOnCondensed)
{
    std::vector<IntervalEventRow> events(1);
    events[0].time = At(55);
    events[0].codes = {-104, -101, -101, -101};
    // The log has 100 samples 1 s apart and one event at 55 s, so the expected Data Count of 101
    // is 100 samples plus that event.
    const int64_t seqNo = StoreInterval(Head(kStart, At(1000)), Samples(kStart, 100, 1), events);
    QStringList seen;
    for (const bool condensed : {false, true}) {
        for (const bool table : {false, true}) {
            // All four combinations of condensed reload and table built must report the same
            // count.
            LoadInterval(seqNo, condensed);
            TableState state;
            state.tableSelected = table;
            state.condensed = condensed;
            Show(state);
            seen << summary_.TextMatrix(6, 1);
        }
    }
    EXPECT_EQ(seen, QStringList(4, "101"));
    EXPECT_LT(browse_.Interval->DataCount(), 100);  // the condensed reload kept fewer samples
    // After the last pass the table has one row per kept sample, plus the header and the event
    // row.
    EXPECT_EQ(table_.Rows(), browse_.Interval->DataCount() + 2);
}

TEST_F(TrendTables, AlarmTableMarksItsAlarmMoment)
{
    struct Case {
        int samples;
        bool red;
    };
    // With 360 or 181 samples row 181 is red and becomes the centre row. With 180 or 0 samples
    // there is no such row, and centreRow is -1.
    for (const Case& c : {Case{360, true}, Case{181, true}, Case{180, false}, Case{0, false}}) {
        SCOPED_TRACE(c.samples);
        browse_.Types = 2;
        clsAlarm& a = browse_.Alarm.Get();
        a.ClearDatas();
        a.Head() = Head(kStart, 2.0);
        a.SetDataCount(static_cast<int16_t>(c.samples));
        for (int n = 0; n < c.samples; ++n) {
            a.SetDateTimes(n, At(n));
            a.SetValue(0, n, static_cast<float>(n % 50));
        }
        const dataview::TableResult result = Show();
        // The alarm table has one row per sample plus the header, and no event rows.
        ASSERT_EQ(table_.Rows(), c.samples + 1);
        EXPECT_EQ(result.centreRow, c.red ? 181 : -1);
        EXPECT_EQ(summary_.TextMatrix(6, 1), QString::number(c.samples));
        if (c.samples > 0) {
            EXPECT_EQ(table_.TextMatrix(c.samples, 0), QString::number(c.samples));
        }
        for (int col = 1; col < 5; ++col)
            EXPECT_EQ(table_.CellBackColor(181, col), c.red ? QColor(255, 0, 0) : QColor()) << col;
        EXPECT_EQ(table_.CellBackColor(181, 0), QColor());
        EXPECT_EQ(table_.CellBackColor(180, 1), QColor());
    }
    EXPECT_EQ(dataview::AlarmTopRow(20), 172);
    EXPECT_EQ(dataview::AlarmTopRow(19), 172);  // 172.5 to the even row
}

TEST_F(TrendTables, AlarmSummaryLevelsAndTitles)
{
    browse_.Types = 2;
    clsAlarm& a = browse_.Alarm.Get();
    a.ClearDatas();
    a.Head() = Head(kStart, 2.0);
    a.Head().Gas[1].Enable = false;
    a.Head().Gas[0].Warning = 10;
    a.Head().AH1 = 1;
    Show();
    // The alarm summary has 14 rows, with the gas header in row 8 shaded grey and the levels below
    // it. The disabled channel 1 shows dashes.
    EXPECT_EQ(summary_.Rows(), 14);
    EXPECT_EQ(RowTexts(summary_, 8), (QStringList{"Gas(FullScale)", "CH4(100%LEL)", "CO(500ppm)", "Temperature"}));
    EXPECT_EQ(summary_.TextMatrix(9, 1), Reading(a.Head().Gas[0], 10));
    EXPECT_EQ(summary_.TextMatrix(9, 2), "-----");
    EXPECT_EQ(summary_.TextMatrix(13, 0), "A-1H");
    EXPECT_EQ(summary_.CellBackColor(8, 1), QColor(224, 224, 224));
    EXPECT_EQ(summary_.TextMatrix(2, 3), vb::GeneralDateText(kStart));
}

// Opening a long interval trend makes the rows a view shows, not one per sample; every row
// still answers when it is read.
TEST_F(TrendTables, ALongTrendMakesOnlyTheShownRows)
{
    // 54000 samples 10 s apart, so the last one is at 539990 s, and the head's end is At(540000).
    const int64_t seqNo = StoreInterval(Head(kStart, At(540000)), Samples(kStart, 54000));
    LoadInterval(seqNo);
    ASSERT_EQ(browse_.Interval->DataCount(), 54000);
    grid::GridView view;
    view.resize(800, 600);
    dataview::TableState state;
    state.databasePath = dbPath_;
    // The table is written straight into the view's model, so the view decides which rows get
    // made.
    dataview::ShowDataTable(browse_, state, summary_, view.Model());
    view.show();
    // Processing events lets the shown view lay out and ask for its visible rows only, which keeps
    // RowsMade below 100.
    QApplication::processEvents();
    const grid::GridModel& t = view.Model();
    EXPECT_EQ(t.Rows(), 54001);
    EXPECT_GT(t.RowsMade(), 0);
    EXPECT_LT(t.RowsMade(), 100);
    // Reading a row that has not been made yet makes it on demand, with its number and its date.
    EXPECT_EQ(t.TextMatrix(54000, 0), "54000");
    EXPECT_EQ(t.TextMatrix(54000, 1), vb::GeneralDateText(At(539990)));
    EXPECT_EQ(summary_.TextMatrix(6, 1), "54000");
}
