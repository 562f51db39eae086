// The trend layouts: the interval-trend and bar-hole grid of statistics and settings, the
// alarm-trend grid with the readings of its own alarm moment.
#include "core/modMainText.h"
#include "logs/modTrendFile.h"

#include "DetailFixture.h"
#include "support/FileSizeLimit.h"
#include "support/PlantedFiles.h"

#include <QFile>

#include <functional>

#include <sys/stat.h>

namespace {

// Uses the same locale swap as in the reading tests, for expected texts such as "H2S(30.0ppm)".
QString Dec(QString text) { return text.replace(u'.', QLocale().decimalPoint()); }

// Rows 0 to 8 of both trend grids for the Trend() log; row 2 as given.
std::vector<QStringList> HeadRows(const QStringList& row2)
{
    // Rows 0 to 8 are the same for both trend layouts. Slot 2's one decimal gives "30.0", and slot
    // 3 shows "Temperature" rather than its stored name 'X'.
    return {{"Property", "Value", "Value", "Value"},
            {"Name", "N1", "N1", "N1"},
            row2,
            {"Serial No.", "A1", "A1", "A1"},
            {"Station ID", "ST1", "ST1", "ST1"},
            {"User ID", "U1", "U1", "U1"},
            {"Data Count", "3600", "3600", "3600"},
            {"Interval Time (sec)", "10", "10", "10"},
            {"Gas(FullScale)", "CO(500ppm)", Dec("H2S(30.0ppm)"), "Temperature"}};
}

// Takes the left side by value and appends to it, so the head rows and a layout's own rows combine
// into one expectation.
std::vector<QStringList> operator+(std::vector<QStringList> a, const std::vector<QStringList>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class DetailTrendTest : public DetailFixture {
protected:
    // A trend log of the type with every column the layouts read set to a known value.
    int64_t Trend(int types)
    {
        // The counter gives each trend log its own date and a name N1, N2, and so on; HeadRows()
        // assumes the first log, N1.
        const int64_t seq = Add({.types = types, .dates = At(5, 10, ++logs_), .names = QStringLiteral("N%1").arg(logs_)});
        // The four bound values fill the placeholders in text order: Gas1MaxDate, Gas3MaxDate,
        // Gas3MinDate, then the SeqNo. Slot 2 is off, and the 1900 minimum date, Gas3Max of -118
        // and Gas3STEL of -101 are the values the tests expect to see as "*****" or "-----".
        Sql("UPDATE Log_Head SET Dcount = 3600, Interval = 10, LunchBreak = 0, AH1 = 0, "
            "Gas1Name = 'CO', Gas1Unit = 'ppm', Gas1Full = 500, Gas1Point = 0, Gas1Enable = 1, Gas1LoFlag = 0, "
            "Gas1Full_l = 50, Gas1Point_l = 1, Gas1Unit_l = 'ppmL', Gas1UpperLimit = NULL, "
            "Gas1Avr = 10, Gas1Max = 20, Gas1Min = 2, Gas1MaxDate = ?, Gas1MinDate = '1900-01-01 00:00:00', "
            "Gas1Warning = 25, Gas1Alarm = 50, Gas1Third = NULL, Gas1STEL = 100, Gas1TWA = 30, "
            "Gas2Name = 'H2S', Gas2Unit = 'ppm', Gas2Full = 30, Gas2Point = 1, Gas2Enable = 0, Gas2LoFlag = 0, "
            "Gas3Name = 'X', Gas3Unit = 'C', Gas3Full = 100, Gas3Point = 0, Gas3Enable = 1, Gas3LoFlag = 0, "
            "Gas3Full_l = 10, Gas3Point_l = 0, Gas3Unit_l = 'c', Gas3UpperLimit = NULL, "
            "Gas3Max = -118, Gas3Min = 5, Gas3MaxDate = ?, Gas3MinDate = ?, "
            "Gas3Warning = 40, Gas3Alarm = 45, Gas3Third = 48, Gas3STEL = -101, Gas3TWA = 20 WHERE SeqNo = ?",
            {DbDate(At(5, 11)), DbDate(At(5, 12)), DbDate(At(5, 13)), qlonglong(seq)});
        return seq;
    }
    void Set(int64_t seq, const QString& assignments, QVariantList values = {})
    {
        // The SeqNo is appended last, so placeholders inside the assignments take the caller's
        // values in order and the WHERE clause gets the SeqNo.
        values << qlonglong(seq);
        Sql("UPDATE Log_Head SET " + assignments + " WHERE SeqNo = ?", values);
    }
    // The sample file of the log, `bytes` long, with the three readings at record 181 when it holds them.
    void SampleFile(int64_t seq, qint64 bytes, float c1 = 12.0f, float c2 = 0.0f, float c3 = -100.0f)
    {
        // The file is all zero bytes apart from the three floats at offsets 3608, 3612 and 3616.
        // Each float is written only if all four of its bytes fit, so 3619 bytes gets the first
        // two and 3620 is the smallest size that holds all three.
        QByteArray data(bytes, '\0');
        const float values[] = {c1, c2, c3};
        for (int c = 0; c < 3; ++c)
            if (3608 + 4 * c + 4 <= bytes)
                std::memcpy(data.data() + 3608 + 4 * c, &values[c], 4);
        QFile f(SampleFileOf(seq));
        // Truncate replaces any file an earlier case left at the same name.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    int logs_ = 0;
};

TEST_F(DetailTrendTest, IntervalTrendGrid)
{
    const int64_t seq = Trend(1);
    // LunchBreak 1 adds "(After Lunch break)" to the span, AH1 1 labels row 18 "A-1H", and the
    // 1900 Last date leaves nothing after "to ".
    Set(seq, "LunchBreak = 1, AH1 = 1, Last = '1900-01-01 00:00:00'");
    Fill(Key(seq, "G"));
    const QString start = StartOf(seq);
    const QString span = start + " (After Lunch break)  to ";
    // Slot 2 is off, so its column is "-----" throughout; slot 1's 1900 minimum date is expected
    // as "*****".
    ExpectTexts(HeadRows({"Sampling Date/Time", span, span, span}) + std::vector<QStringList>{
        {"Avg", "10 ppm", "-----", "*****"},
        {"Max", "20 ppm", "-----", "*****"},
        {"Max Date/Time", modMain::FormatEventTime(20, At(5, 11)), "-----", "-----"},
        {"Min", "2 ppm", "-----", "*****"},
        {"Min Date/Time", "*****", "-----", modMain::FormatEventTime2(5, At(5, 13))},
        {"Warning", "25 ppm", "-----", "40 C"},
        {"Alarm", "50 ppm", "-----", "45 C"},
        {"AlarmH", "-----", "-----", "48 C"},
        {"STEL", "100 ppm", "-----", "-----"},
        {"A-1H", "30 ppm", "-----", "20 C"},
    });
    EXPECT_EQ(GreyCells(), (std::vector<std::pair<int, int>>{{8, 1}, {8, 2}, {8, 3}}));
    EXPECT_EQ(MergedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // No row is hidden in the interval layout; only the bar-hole case of the variants hides rows.
    EXPECT_EQ(HiddenRows(), std::vector<int>{});
    EXPECT_EQ(Aligns(0), "CCCC");
    EXPECT_EQ(Aligns(1), "LLLL");
    EXPECT_EQ(Aligns(9), "LCCC");
    // The date and min rows 11 and 13 are left-aligned in every column, unlike the value rows.
    EXPECT_EQ(Aligns(11), "LLLL");
    EXPECT_EQ(Aligns(13), "LLLL");
    EXPECT_EQ(Aligns(18), "LCCC");
}

TEST_F(DetailTrendTest, IntervalTrendVariants)
{
    struct Case {
        const char* name;
        const char* letter;
        const char* set;  // Log_Head assignments
        bool serviceMode;
        std::vector<std::pair<std::pair<int, int>, QString>> cells;
        std::vector<int> hidden;
    };
    // Each case's Trend() call raises the counter, so the seventh case's log, the one whose Last
    // is NULL, has the date At(5, 10, 7); the span is worked out before the loop.
    const QString start = Gd(At(5, 10, 7));  // the seventh case's log
    // Each case patches the head and checks only the listed cells and the hidden rows. The
    // bar-hole case hides rows 9 and 14 to 17, and the hydrogen channel shows its values only in
    // service mode.
    const Case cases[] = {
        {"bar hole", "a", "Gas2Enable = 1", false,
         {{{6, 0}, "-----"}, {{6, 1}, "-----"}, {{6, 3}, "-----"}, {{9, 1}, "10 ppm"}, {{10, 1}, "20 ppm"}},
         {9, 14, 15, 16, 17}},
        {"hydrogen channel", "G", "Gas2Name = 'H2_CO-H2', Gas2Enable = 1", false,
         {{{8, 2}, "----(---)"}, {{9, 2}, "-----"}, {{18, 2}, "-----"}},
         {}},
        {"hydrogen channel in service", "G", "Gas2Name = 'H2_CO-H2', Gas2Enable = 1, Gas2Avr = 1.2", true,
         {{{8, 2}, Dec("H2_CO-H2(30.0ppm)")}, {{9, 2}, Dec("1.2 ppm")}},
         {}},
        {"low range of alarm and alarm H, average", "G", "Gas1LoFlag = 18, Gas1Third = 40, Gas1Alarm = 60", false,
         {{{15, 1}, "over"}, {{16, 1}, Dec("40.0 ppmL")}, {{9, 1}, Dec("10.0 ppmL")}, {{14, 1}, "25 ppm"}},
         {}},
        {"decimals outside 0 to 3", "G", "Gas1Point = 5", false,
         {{{8, 1}, Dec("CO(500.00000ppm)")}, {{9, 1}, "10 ppm"}},
         {}},
        {"below a tenth of the upper limit", "G", "Gas1UpperLimit = 100, Gas1Min = -20", false,
         {{{12, 1}, "-OVER"}},
         {}},
        {"row stored before the upgrade", "G", "LunchBreak = NULL, AH1 = NULL, Last = NULL, Gas1Third = NULL", false,
         {{{2, 1}, start + " to "}, {{18, 0}, "TWA"}, {{16, 1}, "-----"}},
         {}},
        {"end of the log", "G", "Last = '2020-03-05 11:00:00'", false,
         {{{2, 1}, Gd(At(5, 10, 8)) + " to " + Gd(OleDateFromParts(2020, 3, 5, 11, 0, 0))}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Letter "a" takes type 9, the bar-hole log; every other case uses type 1.
        const int64_t seq = Trend(QLatin1String(c.letter) == QLatin1String("a") ? 9 : 1);
        Set(seq, QString::fromLatin1(c.set));
        // The model "ZL-4" and the case's service mode go to the fill, which must report no error.
        const detail::DetailOutcome o = Fill(Key(seq, c.letter), "ZL-4", c.serviceMode);
        EXPECT_EQ(o.error, QString());
        // The grid keeps all 19 rows even when some are hidden.
        ASSERT_EQ(g.Rows(), 19);
        for (const auto& [cell, text] : c.cells)
            EXPECT_EQ(g.TextMatrix(cell.first, cell.second), text) << cell.first << "," << cell.second;
        EXPECT_EQ(HiddenRows(), c.hidden);
    }
}

TEST_F(DetailTrendTest, AMissingHeadRowShowsTheTitleRowOverEmptyRows)
{
    // A SeqNo of 999 has no head row. The interval grid still has 19 rows and the alarm grid 15,
    // and both keep four columns.
    for (const char* letter : {"G", "K"}) {
        SCOPED_TRACE(letter);
        Fill(Key(999, letter));
        ASSERT_EQ(g.Rows(), QLatin1String(letter) == QLatin1String("G") ? 19 : 15);
        EXPECT_EQ(g.Cols(), 4);
        EXPECT_EQ(Texts()[0], QStringList({"Property", "Value", "Value", "Value"}));
        // Every row below the title must be four empty cells.
        for (int r = 1; r < g.Rows(); ++r)
            EXPECT_EQ(Texts()[static_cast<size_t>(r)], QStringList({"", "", "", ""}));
        EXPECT_EQ(MergedRows(), std::vector<int>{0});
        EXPECT_TRUE(GreyCells().empty());
    }
}

TEST_F(DetailTrendTest, AlarmTrendGrid)
{
    const int64_t seq = Trend(2);
    // Gas1LoFlag 2 puts slot 1's alarm into its low range ("50.0 ppmL", from Gas1Full_l and
    // Gas1Point_l), and AH1 0 labels the last row "TWA".
    Set(seq, "Gas2Enable = 1, Gas1LoFlag = 2, Gas1Third = 40, AH1 = 0");
    // The default readings 12, 0 and -100 are expected as "12 ppm", "-----" and "0 C" in row 9.
    SampleFile(seq, 7200);
    Fill(Key(seq, "K"));
    const QString start = StartOf(seq);
    ExpectTexts(HeadRows({"Alarm Date/Time", start, start, start}) + std::vector<QStringList>{
        {"Value", "12 ppm", "-----", "0 C"},
        {"Warning", "25 ppm", "-----", "40 C"},
        {"Alarm", Dec("50.0 ppmL"), "-----", "45 C"},
        {"AlarmH", Dec("40.0 ppmL"), "-----", "48 C"},
        {"STEL", "100 ppm", "-----", "-----"},
        {"TWA", "30 ppm", "-----", "20 C"},
    });
    EXPECT_EQ(GreyCells(), (std::vector<std::pair<int, int>>{{8, 1}, {8, 2}, {8, 3}}));
    EXPECT_EQ(MergedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Aligns(9), "LCCC");
    EXPECT_EQ(Aligns(2), "LLLL");
}

TEST_F(DetailTrendTest, AlarmMomentReadsWholeRecordsOfTheLogsOwnFile)
{
    struct Case {
        qint64 bytes;  // -1: no file
        QStringList moment;
    };
    const QStringList none{"Value", "-----", "-----", "-----"};
    const QStringList read{"Value", "12 ppm", "-----", "0 C"};
    // Sizes from 3599 up to 3619 hold at most part of the moment and must show nothing, as must a
    // missing file; 3620 and 7200 hold all three readings.
    const Case cases[] = {{3599, none}, {3600, none}, {3611, none}, {3619, none},
                          {3620, read}, {7200, read}, {-1, none}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const int64_t seq = Trend(2);
        Set(seq, "Gas2Enable = 1");
        // For the -1 case, no file exists at the log's name at all.
        if (c.bytes < 0)
            QFile::remove(SampleFileOf(seq));
        else
            SampleFile(seq, c.bytes);
        Fill(Key(seq, "K"));
        ASSERT_GT(g.Rows(), 9);
        EXPECT_EQ(Texts()[9], c.moment);
    }
}

// What is no sample file of the store's at the log's file name: the rest of the detail is shown,
// the moment stays blank, and the fill tells why, at once (a FIFO waited on, or /dev/zero read to
// its end, fails the bound here).
TEST_F(DetailTrendTest, AnAlarmMomentFromWhatIsNoSampleFileIsRefusedWithItsReason)
{
    const int64_t seq = Trend(2);
    Set(seq, "Gas2Enable = 1");
    const QString file = SampleFileOf(seq);
    // Each entry pairs a reason text with a maker that plants something at the log's file name;
    // the reason must appear in the fill's file error.
    for (const auto& [why, make] : testsupport::UnendingReadsAt(file)) {
        SCOPED_TRACE(why);
        // Clearing the name first lets each maker create its object; the removal after the checks
        // leaves the name free for the next maker.
        QFile::remove(file);
        ASSERT_TRUE(make());
        // The fill runs under a 512 MiB memory limit (512 << 20 bytes) and a 20-second limit. The
        // lambda returns the file error only when row 9 is blank, and "shown" otherwise, so a
        // reading taken from the planted object fails the checks below.
        const QString answer = testsupport::WithMemoryLimitWithinSeconds(512 << 20, 20, [&] {
            const detail::DetailOutcome out = Fill(Key(seq, "K"));
            return g.Rows() > 9 && Texts()[9] == QStringList({"Value", "-----", "-----", "-----"}) ? out.fileError
                                                                                                   : QString("shown");
        });
        EXPECT_TRUE(answer.startsWith("Cannot read the sample file " + file + ": ")) << answer.toStdString();
        EXPECT_TRUE(answer.contains(why)) << answer.toStdString();
        QFile::remove(file);
    }
}

TEST_F(DetailTrendTest, EveryAlarmTrendShowsItsOwnMoment)
{
    const int64_t first = Trend(2);
    // The first log's file holds the reading 77, so a later fill that showed 77 would be reading
    // the wrong log's file.
    SampleFile(first, 7200, 77.0f, 1.0f, 2.0f);
    const int64_t big = Trend(2);
    // The file name is taken before the renumbering, and the last check proves that it is also the
    // name for SeqNo 40000.
    const QString file = SampleFileOf(big);
    Set(big, "SeqNo = 40000");
    Fill(Key(first, "K"));
    EXPECT_EQ(g.TextMatrix(9, 1), "77 ppm");
    // Right after: a log numbered past 16 bits, its file too short, shows no reading of the first.
    Fill(Key(40000, "K"));
    ASSERT_GT(g.Rows(), 9);
    EXPECT_EQ(Texts()[9], QStringList({"Value", "-----", "-----", "-----"}));
    // And its own file once it holds the moment.
    SampleFile(40000, 7200, 5.0f, 1.0f, 2.0f);
    Fill(Key(40000, "K"));
    // Once its own file holds the moment, log 40000 shows 5 rather than the first log's 77.
    EXPECT_EQ(g.TextMatrix(9, 1), "5 ppm");
    EXPECT_EQ(SampleFileOf(40000), file);
}

TEST_F(DetailTrendTest, AlarmMomentOfTheLogAndModel)
{
    const int64_t seq = Trend(2);
    // 3620 bytes is the smallest file that holds the moment.
    SampleFile(seq, 3620, 3.0f, 0.0f, -100.0f);
    db::Connection conn = Open();
    // Called directly with the connection, SeqNo, model name and data folder, the reader returns
    // three values and three low-range flags.
    const detail::AlarmMoment m = detail::ReadAlarmMoment(conn, seq, "ZL-4", dataFolder_);
    // The file holds 3, 0 and -100, and the reader is expected to give 3, -101 and 0; -101 is the
    // value every slot gets when nothing is read, as the next checks show.
    EXPECT_EQ(m.value, (std::array<float, 3>{3.0f, -101.0f, 0.0f}));
    EXPECT_EQ(m.loFlag, (std::array<int16_t, 3>{0, 0, 0}));
    // Another model's log of that number: none.
    EXPECT_EQ(detail::ReadAlarmMoment(conn, seq, "ZL-5", dataFolder_).value, (std::array<float, 3>{-101.0f, -101.0f, -101.0f}));
    // A month text that would lead out of the data folder: no file is read.
    Set(seq, "FolderID = '../..'");
    EXPECT_EQ(detail::ReadAlarmMoment(conn, seq, "ZL-4", dataFolder_).value, (std::array<float, 3>{-101.0f, -101.0f, -101.0f}));
}

}  // namespace
