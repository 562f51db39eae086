// The pop-up's table and summary: the Data View's alarm-trend fill on the pop-up's own holder,
// from small records.
#include "core/VbDate.h"
#include "core/modMain.h"
#include "mainwindow/dataview/DataTables.h"
#include "platform/grid/GridModel.h"
#include "support/LocaleGuard.h"

#include "AlarmRecord.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// English texts, the C locale, one holder and the two grids the Data View's fill writes into; each
// Show refills both.
class PopupTables : public ::testing::Test {
protected:
    void SetUp() override { modMain::SetMessageLanguageOverride("EN"); }
    void TearDown() override { modMain::SetMessageLanguageOverride(""); }

    // All texts of row r, column 0 first.
    QStringList Row(const grid::GridModel& g, int r) const
    {
        QStringList row;
        for (int c = 0; c < g.Cols(); ++c)
            row << g.TextMatrix(r, c);
        return row;
    }

    // The pop-up's fill: its holder (Types 2, the record) into its two grids.
    void Show(const clsAlarm& record)
    {
        holder.Types = 2;
        *holder.Alarm = record;
        dataview::ShowDataTable(holder, {}, summary, table);
    }
    // The summary comes from the same fill as the table.
    void ShowSummary(const clsAlarm& record) { Show(record); }

    LocaleGuard locale_{QLocale::c()};
    BrowseDatasType holder;
    grid::GridModel table;
    grid::GridModel summary;
};

}  // namespace

TEST_F(PopupTables, TableRowsConvertReadingsOfTheInfraredChannelOnly)
{
    auto r = MakeAlarm(5);
    r->SetValue(0, 1, -101);  // special values keep their texts under a Factor
    r->SetValue(0, 2, -118);
    r->SetValue(0, 3, -121);
    r->SetValue(1, 3, 600);   // above the full scale of a one-range channel
    r->SetValue(2, 1, std::numeric_limits<float>::quiet_NaN());
    r->SetValue(0, 0, 1e30f);  // huge: over the range after the division
    Show(*r);
    // One heading row plus one row per sample.
    ASSERT_EQ(table.Rows(), 6);
    EXPECT_EQ(Row(table, 0), (QStringList{"No", "Date/Time", "CH4(5.0vol%)", "CO(500ppm)", "Temperature"}));
    const auto date = [&](int i) { return vb::GeneralDateText(r->DateTimes(i)); };
    // 1e30 / 20 leaves the range and reads OVER; the CO and temperature readings are shown as
    // stored, with their units.
    EXPECT_EQ(Row(table, 1), (QStringList{"1", date(0), "OVER", "5 ppm", "20 C"}));
    // −101 and −118 read -----; −121 on channel 0 and a NaN temperature read *****.
    EXPECT_EQ(Row(table, 2), (QStringList{"2", date(1), "-----", "5 ppm", "*****"}));
    EXPECT_EQ(Row(table, 3), (QStringList{"3", date(2), "-----", "5 ppm", "20 C"}));
    EXPECT_EQ(Row(table, 4), (QStringList{"4", date(3), "*****", "OVER", "20 C"}));
    EXPECT_EQ(Row(table, 5), (QStringList{"5", date(4), "0.5 vol%", "5 ppm", "20 C"})) << "10 %LEL / 20";
    // Data rows centre the number column and left-align the date; the heading row is centred.
    EXPECT_EQ(table.CellAlignment(2, 0), grid::Align::Center);
    EXPECT_EQ(table.CellAlignment(2, 1), grid::Align::Left);
    EXPECT_EQ(table.CellAlignment(0, 1), grid::Align::Center);
}

TEST_F(PopupTables, AlarmRowIsRedOnlyWhenTheTableReachesIt)
{
    // Row 181 holds sample 180, the one dated at the alarm moment itself, so red needs at least
    // 181 samples.
    for (int samples : {180, 181, 360}) {
        SCOPED_TRACE(samples);
        Show(*MakeAlarm(samples));
        ASSERT_EQ(table.Rows(), samples + 1);
        const bool red = samples >= 181;
        // The number column and the row before the alarm row stay uncoloured.
        EXPECT_FALSE(table.CellBackColor(181, 0).isValid());
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(table.CellBackColor(181, c) == QColor(255, 0, 0), red) << c;
        EXPECT_FALSE(table.CellBackColor(180, 2).isValid());
    }
    // A shorter record built next leaves nothing of the red row.
    Show(*MakeAlarm(2));
    EXPECT_EQ(table.Rows(), 3);
    Show(*MakeAlarm(200));
    EXPECT_EQ(table.TextMatrix(181, 2), "0.5 vol%");
    Show(*MakeAlarm(0));
    EXPECT_EQ(table.Rows(), 1);
}

TEST_F(PopupTables, SummaryIdentityAndLevels)
{
    auto r = MakeAlarm(3);
    r->Head().Gas[1].Enable = false;
    r->Head().Gas[2].Name = "X";
    r->Head().StationID.clear();
    Show(*r);
    // Eight identity rows, then the caption row and five level rows: Warning, Alarm, AlarmH, STEL
    // and TWA.
    ASSERT_EQ(summary.Rows(), 14);
    ASSERT_EQ(summary.Cols(), 4);
    const QString alarm = vb::GeneralDateText(r->Head().Dates);
    // A blank Station ID shows sixteen dashes; a disabled channel keeps its caption but shows no
    // levels; channel 2 is Temperature whatever its name.
    const std::vector<QStringList> expected{
        {"Property", "Value", "Value", "Value"},
        {"Name", "al05100000_A1", "al05100000_A1", "al05100000_A1"},
        {"Alarm Date/Time", alarm, alarm, alarm},
        {"Serial No.", "A1", "A1", "A1"},
        {"Station ID", "----------------", "----------------", "----------------"},
        {"User ID", "U1", "U1", "U1"},
        {"Data Count", "3", "3", "3"},
        {"Interval Time (sec)", "10", "10", "10"},
        {"Gas(FullScale)", "CH4(5.0vol%)", "CO(500ppm)", "Temperature"},
        {"Warning", "1.0 vol%", "-----", "-----"},
        {"Alarm", "2.0 vol%", "-----", "-----"},
        {"AlarmH", "4.0 vol%", "-----", "-----"},
        {"STEL", "-----", "-----", "-----"},
        {"TWA", "-----", "-----", "-----"},
    };
    for (size_t row = 0; row < expected.size(); ++row)
        EXPECT_EQ(Row(summary, int(row)), expected[row]) << row;
    for (int row = 0; row < 14; ++row)
        EXPECT_EQ(summary.MergeRow(row), row <= 7) << row;
    // The caption row's value cells are grey; the label column has no colour.
    EXPECT_EQ(summary.CellBackColor(8, 2), QColor(224, 224, 224));
    EXPECT_FALSE(summary.CellBackColor(8, 0).isValid());
    EXPECT_EQ(summary.CellAlignment(3, 2), grid::Align::Left);
    EXPECT_EQ(summary.CellAlignment(10, 1), grid::Align::Center);

    // The AH1 flag names the last row; its values are the TWA levels either way.
    r->Head().AH1 = 1;
    r->Head().Gas[1].Enable = true;
    Show(*r);
    EXPECT_EQ(Row(summary, 13), (QStringList{"A-1H", "-----", "25 ppm", "-----"}));
    EXPECT_EQ(Row(summary, 12), (QStringList{"STEL", "-----", "200 ppm", "-----"}));
}

TEST_F(PopupTables, LevelInTheLowRangeByItsBit)
{
    auto r = MakeAlarm(1);
    // LoFlag 2 puts alarm and alarm H in the %LEL range with its Point_l of 0 decimals; the
    // warning stays in vol% at Point 1.
    r->Head().Gas[0].LoFlag = 2;  // alarm and alarm H in the low range
    r->Head().Gas[0].Alarm = 20;
    r->Head().Gas[0].Third = 50;
    r->Head().Gas[0].Stel = 6;    // above the normal range's full scale
    ShowSummary(*r);
    EXPECT_EQ(summary.TextMatrix(9, 1), "1.0 vol%");
    // A STEL of 6 is above the vol% full scale of 5.
    EXPECT_EQ(summary.TextMatrix(12, 1), "OVER");
    EXPECT_EQ(summary.TextMatrix(10, 1), "20 %LEL");
    EXPECT_EQ(summary.TextMatrix(11, 1), "50 %LEL");
}

TEST_F(PopupTables, FactorZeroShowsNoNumber)
{
    auto r = MakeAlarm(2);
    r->Head().Gas[0].Factor = 0;
    r->SetValue(0, 1, -101);
    Show(*r);
    EXPECT_EQ(table.TextMatrix(1, 2), "*****") << "10 / 0 is no reading";
    // The −101 special value keeps its text even with Factor 0.
    EXPECT_EQ(table.TextMatrix(2, 2), "-----");
}
