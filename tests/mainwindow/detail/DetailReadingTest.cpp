// The reading layouts: snapshots (five gases and the temperature side by side), leak checks (gas
// 1 and, when the reading has it, gas 4) and benzene-select snapshots (the first named gas).
#include "DetailFixture.h"

namespace {

// Replaces every '.' with the current locale's decimal point, so expected numbers such as "5.0 %"
// match what the grid writes under a locale whose decimal point is a comma.
QString Dec(QString text) { return text.replace(u'.', QLocale().decimalPoint()); }

// Each test gets a new fixture, so logs_ starts at 0 in every test, and each Reading() call in a
// test adds one more log.
class DetailReadingTest : public DetailFixture {
protected:
    // A reading log whose head enables the given slots and gives slot 4 a low range.
    int64_t Reading(int types, const QList<int>& enabled = {1, 2, 4, 5, 6})
    {
        // The incremented counter makes each log's date differ from every earlier one in the same
        // test; the first call of a test uses At(7, 9, 1), which
        // SnapshotShowsTheNewestReadingOfEverySlot relies on for the expected name.
        const int64_t seq = Add({.types = types, .dates = At(7, 9, ++logs_)});
        QStringList set;
        // With the default list this writes "Gas1Enable = 1, Gas2Enable = 1, Gas3Enable = 0, …",
        // so slot 3 is off in the head unless a caller enables it.
        for (int n = 1; n <= 6; ++n)
            set << QStringLiteral("Gas%1Enable = %2").arg(n).arg(enabled.contains(n) ? 1 : 0);
        // The enable list and the fixed low-range columns of slots 3 and 4 go into one UPDATE;
        // only the SeqNo is bound, so the row updated is the one Add just created.
        Sql("UPDATE Log_Head SET " + set.join(", ") +
                ", Gas4Full_l = 50, Gas4Point_l = 1, Gas4Unit_l = 'ppmL', Gas3Full_l = 5, Gas3Point_l = 2, Gas3Unit_l = 'L' "
                "WHERE SeqNo = ?",
            {qlonglong(seq)});
        return seq;
    }
    // The detail row's slots: name, unit, full scale, decimals, reading and status.
    void Slots(const QString& table, int64_t relNo, const QString& assignments)
    {
        // The table name and assignments are spliced into the SQL text, so callers may pass
        // literals such as NULL; only the RelNo is bound, and it matches the detail rows tied to
        // the log's SeqNo.
        Sql("UPDATE " + table + " SET " + assignments + " WHERE RelNo = ?", {qlonglong(relNo)});
    }
    static QString Gases()
    {
        // One value per display case: slot 2 has an empty name, slot 3 is off in the default head,
        // slot 4 carries a nonzero status, slot 5's reading of 600 is above its full scale of 500,
        // and slot 6 is the temperature.
        return "Gas1Name = 'CO', Gas1Unit = 'ppm', Gas1Full = 500, Gas1Point = 0, Gas1val = 12, Gas1sts = 0, "
               "Gas2Name = '', Gas2Unit = '%', Gas2Full = 25, Gas2Point = 1, Gas2val = 5, Gas2sts = 0, "
               "Gas3Name = 'O2', Gas3Unit = '%', Gas3Full = 25, Gas3Point = 1, Gas3val = 20.9, Gas3sts = 0, "
               "Gas4Name = 'H2S', Gas4Unit = 'ppm', Gas4Full = 100, Gas4Point = 0, Gas4val = 60, Gas4sts = 64, "
               "Gas5Name = 'CH4', Gas5Unit = 'LEL', Gas5Full = 500, Gas5Point = 0, Gas5val = 600, Gas5sts = 0, "
               "Gas6Name = 'T', Gas6Unit = 'C', Gas6Full = 100, Gas6Point = 0, Gas6val = 25, Gas6sts = 0";
    }
    int logs_ = 0;
};

TEST_F(DetailReadingTest, SnapshotShowsTheNewestReadingOfEverySlot)
{
    // Type 11 is the snapshot layout that key letter "c" selects.
    const int64_t seq = Reading(11);
    Slots("SnapShot", seq, Gases());
    // An older reading of the same log is not shown.
    Sql("INSERT INTO SnapShot (SeqNo, RelNo, Dates, Gas1Name, Gas1val) VALUES (900, ?, '2001-01-01 00:00:00', 'OLD', 1)",
        {qlonglong(seq)});
    Fill(Key(seq, "c"));
    const QString start = StartOf(seq);
    // The name is "T11_" followed by the first log's date in seconds, because this is the test's
    // first Reading() call.
    const QString name = QStringLiteral("T11_%1").arg(OleDateToSeconds(At(7, 9, 1)));
    // Rows 1 to 7 are merged across all columns, so each of the six value cells holds the same
    // text.
    auto all = [](const QString& label, const QString& value) {
        return QStringList{label, value, value, value, value, value, value};
    };
    // Row 0 leaves its last two header cells empty. In row 8, slot 2's empty name becomes
    // "----(---)", and slot 6 shows "Temperature" rather than its stored name 'T'.
    ExpectTexts({{"Property", "Value", "Value", "Value", "Value", "", ""},
                 all("Name", name),
                 all("Sampling Date/Time", start),
                 all("Serial No.", "A1"),
                 all("Station ID", "ST1"),
                 all("User ID", "U1"),
                 all("-----", "-----"),
                 all("-----", "-----"),
                 {"Gas(FullScale)", "CO(500ppm)", "----(---)", Dec("O2(25.0%)"), "H2S(100ppm)", "CH4(500LEL)", "Temperature"},
                 {"Concentration", "12 ppm", Dec("5.0 %"), "-----", "over", "OVER", "25 C"}});
    // Rows 0 to 7 are merged; the gas rows 8 and 9 keep a cell per slot.
    EXPECT_EQ(MergedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(GreyCells(), (std::vector<std::pair<int, int>>{{8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}}));
    // Each letter is one column's alignment, C for centred and L for left; row 9 keeps its label
    // left and centres the readings.
    EXPECT_EQ(Aligns(0), "CCCCCCC");
    EXPECT_EQ(Aligns(1), "LLLLLLL");
    EXPECT_EQ(Aligns(9), "LCCCCCC");
}

TEST_F(DetailReadingTest, WithoutAReadingOrAHeadRowTheGasRowsStayEmpty)
{
    // The same checks run for the snapshot, leak-check and benzene-select layouts.
    for (const char* letter : {"c", "d", "e"}) {
        SCOPED_TRACE(letter);
        // The letter maps to the log type: c to 11, d to 13, e to 16.
        const int types = letter[0] == 'c' ? 11 : letter[0] == 'd' ? 13 : 16;
        const int64_t seq = Reading(types);
        // This removes every detail row the layout reads but keeps the head row, so rows 1 to 7
        // still fill while rows 8 and 9 stay empty.
        Sql(types == 13 ? "DELETE FROM Leak" : "DELETE FROM SnapShot");
        Fill(Key(seq, letter));
        ASSERT_EQ(g.Rows(), 10);
        EXPECT_EQ(g.TextMatrix(1, 0), "Name");
        EXPECT_EQ(Texts()[8].join(""), "");
        EXPECT_EQ(Texts()[9].join(""), "");
        // With no reading, only the title row is merged, yet the gas-name cell (8, 1) is still
        // grey.
        EXPECT_EQ(MergedRows(), std::vector<int>{0});
        EXPECT_EQ(GreyCells().front(), (std::pair<int, int>{8, 1}));
        // No head row: rows 1 to 7 stay empty as well.
        Fill(Key(seq + 1000, letter));
        // These guards keep the Texts() indexing below from going out of range when the fill
        // yields a smaller grid.
        ASSERT_GT(g.Rows(), 1);
        ASSERT_GT(g.Cols(), 0);
        EXPECT_EQ(Texts()[1].join(""), "");
        EXPECT_EQ(Texts()[0][0], "Property");
    }
}

TEST_F(DetailReadingTest, LeakCheckShowsGasFourOnlyWhenTheReadingHasIt)
{
    struct Case {
        const char* gas4Enable;
        QList<int> headEnabled;
        int cols;
        QStringList row8;
        QStringList row9;
    };
    // Gas4Enable on the leak row decides whether a third column appears. An empty head enable list
    // turns both readings into "-----", and NULL behaves like 0.
    const Case cases[] = {
        {"1", {1, 4}, 3, {"Gas(FullScale)", "CO(500ppm)", "H2S(100ppm)"}, {"BASE", "12 ppm", "over"}},
        {"1", {}, 3, {"Gas(FullScale)", "CO(500ppm)", "H2S(100ppm)"}, {"BASE", "-----", "-----"}},
        {"0", {1, 4}, 2, {"Gas(FullScale)", "CO(500ppm)"}, {"BASE", "12 ppm"}},
        {"NULL", {1, 4}, 2, {"Gas(FullScale)", "CO(500ppm)"}, {"BASE", "12 ppm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gas4Enable);
        const int64_t seq = Reading(13, c.headEnabled);
        // The case's Gas4Enable text is spliced in unquoted, so "NULL" becomes an SQL NULL rather
        // than a string.
        Slots("Leak", seq, Gases() + ", Mode = 'BASE', Gas4Enable = " + c.gas4Enable);
        Fill(Key(seq, "d"));
        ASSERT_EQ(g.Cols(), c.cols);
        ASSERT_GT(g.Rows(), 9);
        EXPECT_EQ(Texts()[8], c.row8);
        EXPECT_EQ(Texts()[9], c.row9);
        // mid(0, cols) trims the three-cell expectation to the two-column grid.
        EXPECT_EQ(Texts()[6], QStringList({"-----", "-----", ""}).mid(0, c.cols));
        EXPECT_EQ(Texts()[0], QStringList({"Property", "Value", ""}).mid(0, c.cols));
        EXPECT_EQ(MergedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        // There is one grey cell per value column in row 8.
        EXPECT_EQ(GreyCells().size(), static_cast<size_t>(c.cols - 1));
        EXPECT_EQ(Aligns(8), c.cols == 3 ? "LCC" : "LC");
    }
}

TEST_F(DetailReadingTest, BenzeneSelectShowsTheFirstNamedGas)
{
    struct Case {
        const char* name;
        const char* set;
        int lunchBreak;
        QStringList row8;
        QStringList row9;
    };
    // ' ' and '' are not counted as names, so the first case falls through to slot 3 (O2), which
    // is off in the head and reads "-----". LunchBreak 4 labels row 9 "Concentration" and 5 labels
    // it "STEL". When no slot is named, rows 8 and 9 stay blank.
    const Case cases[] = {
        {"slot 3 first named", "Gas1Name = ' ', Gas2Name = ''", 4, {"Gas(FullScale)", Dec("O2(25.0%)")}, {"Concentration", "-----"}},
        {"slot 1 named", "Gas2Name = 'B'", 5, {"Gas(FullScale)", "CO(500ppm)"}, {"STEL", "12 ppm"}},
        {"no named slot",
         "Gas1Name = '', Gas2Name = NULL, Gas3Name = '', Gas4Name = '', Gas5Name = '', Gas6Name = ''", 4, {"", ""}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t seq = Reading(16, {1, 2, 4});
        // The LunchBreak value is bound first and the SeqNo second, matching the order of the
        // placeholders.
        Sql("UPDATE Log_Head SET LunchBreak = ? WHERE SeqNo = ?", {c.lunchBreak, qlonglong(seq)});
        // The case's name assignments come after those of Gases() in the same SET, and the
        // expected rows rely on them taking effect.
        Slots("SnapShot", seq, Gases() + ", " + c.set);
        Fill(Key(seq, "e"));
        // This layout always has one value column, whichever slot is chosen.
        ASSERT_EQ(g.Cols(), 2);
        ASSERT_GT(g.Rows(), 9);
        EXPECT_EQ(Texts()[8], c.row8);
        EXPECT_EQ(Texts()[9], c.row9);
        EXPECT_EQ(MergedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(GreyCells(), (std::vector<std::pair<int, int>>{{8, 1}}));
    }
}

}  // namespace
