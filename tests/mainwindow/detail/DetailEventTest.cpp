// The event-log layouts: alarm, trouble and power events, setting changes and the sensor change
// history, each the newest events first, with the summary row past ten events.
#include "DetailFixture.h"

namespace {

class DetailEventTest : public DetailFixture {
protected:
    // The log's head row with its events replaced by the given ones.
    int64_t GasEvents(int types, const std::vector<std::tuple<OleDate, QVariant, QString, int>>& events)
    {
        // Adds a head row of the given type and empties its event table: types 5 uses Alarm_Event
        // and any other type uses Trouble_Event. The events are then inserted in order, each tied
        // to the head row by RelNo.
        const int64_t seq = Add({.types = types});
        const QString table = types == 5 ? "Alarm_Event" : "Trouble_Event";
        Sql("DELETE FROM " + table);
        // SeqNo counts up from 1, so insertion order is stored. Two events with the same date are
        // shown with the later-stored one first.
        int64_t n = 0;
        for (const auto& [when, gasNo, gas, code] : events)
            Sql("INSERT INTO " + table + " (SeqNo, RelNo, GasNo, GasName, Alarm_Type, Dates) VALUES (?, ?, ?, ?, ?, ?)",
                {qlonglong(++n), qlonglong(seq), gasNo, gas, code, DbDate(when)});
        return seq;
    }
};

TEST_F(DetailEventTest, AlarmEventsNewestFirstWithTheirChannelAndCode)
{
    const OleDate same = At(9, 12);
    // The fourth event has a null GasNo, an empty name and code -999, and it shows blank Ch, Gas
    // and Event cells. In the expected rows, GasNo 0 shows "1", GasNo 1 shows "2" and GasNo 15
    // shows "-". Codes -104, -103 and -101 read ALARM, WARNING and blank.
    const int64_t seq = GasEvents(5, {{At(8, 1), 0, "CH4", -104},
                                      {same, 15, "Body", -103},
                                      {same, 1, "O2", -101},  // stored after the body's: shown first
                                      {At(10, 1), QVariant(), QString(), -999}});
    Fill(Key(seq, "V"));
    ExpectTexts({{"DateTime", "Ch", "Gas", "Event"},
                 {Gd(At(10, 1)), "", "", ""},
                 {Gd(same), "2", "O2", ""},
                 {Gd(same), "-", "Body", "WARNING"},
                 {Gd(At(8, 1)), "1", "CH4", "ALARM"}});
    EXPECT_TRUE(g.ColHidden(1));
    EXPECT_EQ(g.VisibleCols(), 3);
    EXPECT_EQ(Aligns(0), "CCCC");
    EXPECT_EQ(Aligns(1), "LCLL");
    EXPECT_EQ(MergedRows(), std::vector<int>{});
}

TEST_F(DetailEventTest, TenEventsAreAllShownElevenGiveTheEightNewestAndTheCount)
{
    // With 10 events, all ten fill rows 1 to 10. Above ten, rows 1 to 8 hold the eight newest, row
    // 9 is blank and row 10 is the total. For example, with 25 events row 8 holds minute 17.
    for (const int count : {10, 11, 25}) {
        SCOPED_TRACE(count);
        // Clearing both tables each round keeps the earlier rounds' logs and events out of the
        // count.
        for (const char* t : {"Log_Head", "Trouble_Event"})
            Sql(QStringLiteral("DELETE FROM %1").arg(t));
        std::vector<std::tuple<OleDate, QVariant, QString, int>> events;
        for (int i = 0; i < count; ++i)
            events.emplace_back(At(1, 0, i), 0, "CO", -132);
        const int64_t seq = GasEvents(6, events);
        Fill(Key(seq, "W"));
        ASSERT_EQ(g.Rows(), 11);
        EXPECT_EQ(g.TextMatrix(0, 2), "Gas/Body");
        EXPECT_EQ(g.TextMatrix(1, 0), Gd(At(1, 0, count - 1)));
        EXPECT_EQ(g.TextMatrix(1, 3), "Fail(Sens.)");
        if (count == 10) {
            EXPECT_EQ(g.TextMatrix(10, 0), Gd(At(1, 0, 0)));
        } else {
            EXPECT_EQ(g.TextMatrix(8, 0), Gd(At(1, 0, count - 8)));
            EXPECT_EQ(Texts()[9], QStringList({"", "", "", ""}));
            EXPECT_EQ(Texts()[10], QStringList({"...", "Total", QString::number(count) + " Datas", ""}));
        }
    }
}

TEST_F(DetailEventTest, PowerSettingAndSensorLogs)
{
    const int64_t power = AddPowerEvents("ZL-4", "A1", {{At(1, 8), true}, {At(1, 17), false}});
    Fill(Key(power, "P"));
    ExpectTexts({{"DateTime", "Power"}, {Gd(At(1, 17)), "OFF"}, {Gd(At(1, 8)), "ON"}});
    EXPECT_EQ(Aligns(0), "CC");
    EXPECT_EQ(Aligns(1), "LL");

    std::vector<std::pair<OleDate, bool>> many;
    // Twelve events that alternate ON and OFF. The two-column power layout puts the whole total in
    // one cell, "Total 12 Datas".
    for (int i = 0; i < 12; ++i)
        many.emplace_back(At(2, 0, i), i % 2 == 0);
    const int64_t longer = AddPowerEvents("ZL-4", "B2", many);
    Fill(Key(longer, "P"));
    ASSERT_EQ(g.Rows(), 11);
    EXPECT_EQ(Texts()[10], QStringList({"...", "Total 12 Datas"}));

    // Setting changes: sorted by the row's date, showing the change's own date.
    const int64_t setting = Add({.types = 14});
    Sql("DELETE FROM Setting_Event");
    // Row 1 changed at day 1 with Dates day 5, and row 2 changed at day 2 with Dates day 4. Newest
    // Dates first puts row 1's change date on top.
    Sql("INSERT INTO Setting_Event (SeqNo, RelNo, ChangeDate, Dates) VALUES (1, ?, ?, ?), (2, ?, ?, ?)",
        {qlonglong(setting), DbDate(At(1, 1)), DbDate(At(5, 0)), qlonglong(setting), DbDate(At(2, 2)), DbDate(At(4, 0))});
    Fill(Key(setting, "z"));
    ExpectTexts({{"DateTime", "Setting"}, {Gd(At(1, 1)), "Change"}, {Gd(At(2, 2)), "Change"}});
}

TEST_F(DetailEventTest, SensorHistoryWithAndWithoutItsTable)
{
    // Without the table, which no part of the program makes: the title row and one empty row.
    const int64_t before = Add({.types = 6});
    // Adding the log as type 6 and then relabelling it 8 leaves the database without a
    // SensorHistory table.
    Sql("UPDATE Log_Head SET Types = 8 WHERE SeqNo = ?", {qlonglong(before)});
    const detail::DetailOutcome o = Fill(Key(before, "Q"));
    EXPECT_EQ(o.error, QString());
    EXPECT_EQ(o.types, 8);
    ExpectTexts({{"DateTime", "SensorNO", "Gas", "FullScale"}, {"", "", "", ""}});

    const int64_t seq = Add({.types = 8});  // makes the table with one bare row
    // The bare row that Add made is dated day 5 at 10:00, so the day-20 row is listed above it.
    // FullScale 30.5 is shown with the locale's decimal point.
    Sql("INSERT INTO SensorHistory (SeqNo, RelNo, Dates, SensorNo, gasName, FullScale) VALUES (9, ?, ?, 3, 'H2S', 30.5)",
        {qlonglong(seq), DbDate(At(20, 0))});
    Fill(Key(seq, "Q"));
    ExpectTexts({{"DateTime", "SensorNO", "Gas", "FullScale"}, {Gd(At(20, 0)), "3", "H2S", QString("30") + QLocale().decimalPoint() + "5"},
                 {Gd(OleDateFromParts(2020, 3, 5, 10, 0, 0)), "", "", ""}});
    EXPECT_EQ(Aligns(1), "LLLC");
}

TEST_F(DetailEventTest, AMissingHeadRowShowsTheTitleRowAndOneEmptyRow)
{
    const int64_t seq = Add({.types = 5});
    // Filling under model ZL-5, and filling with the non-numeric number "abc", both find no head
    // row. Each gives the title row and one empty row.
    Fill(Key(seq, "V"), "ZL-5");  // listed under another model
    ExpectTexts({{"DateTime", "Ch", "Gas", "Event"}, {"", "", "", ""}});
    Fill("abc V");
    ExpectTexts({{"DateTime", "Ch", "Gas", "Event"}, {"", "", "", ""}});
}

}  // namespace
