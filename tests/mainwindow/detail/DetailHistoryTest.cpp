// The bump-test and calibration-history layouts: the newest tests first, two rows per test, the
// titles and scales of the newest row, each row's own unit and low-range bits, the total line.
#include "DetailFixture.h"

namespace {

struct Gas {
    QString name;
    QString unit;
    double full = 0;
    int point = 0;
    QVariant before = -101.0;
    QVariant after = -101.0;
    int judge = 0;
    int lo = 0;
    double fullLow = 50;
    int pointLow = 1;
    QString unitLow = QStringLiteral("ppmL");
};

QString Dec(QString text) { return text.replace(u'.', QLocale().decimalPoint()); }

class DetailHistoryTest : public DetailFixture {
protected:
    // A history log (bump tests or calibrations) with no rows of its own yet.
    int64_t History(int types)
    {
        const int64_t seq = Add({.types = types});
        Sql(types == 10 ? "DELETE FROM Bump" : "DELETE FROM cHistory");
        return seq;
    }
    void AddRow(int types, int64_t relNo, OleDate when, const Gas& g1, const Gas& g2)
    {
        const bool bump = types == 10;
        QString cols = "SeqNo, RelNo, Dates";
        QVariantList values{qlonglong(++rowNo_), qlonglong(relNo), DbDate(when)};
        int n = 1;
        for (const Gas* g : {&g1, &g2}) {
            const QString p = "Gas" + QString::number(n++);
            for (const char* c : {"Name", "Unit", "Full", "Point", "Before", "After", "LoFlag", "Full_l", "Point_l", "Unit_l"})
                cols += ", " + p + c;
            values << g->name << g->unit << g->full << g->point << g->before << g->after << g->lo << g->fullLow << g->pointLow
                   << g->unitLow;
            if (bump) {
                cols += ", " + p + "Judge";
                values << g->judge;
            }
        }
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << "?";
        Sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(bump ? "Bump" : "cHistory", cols, marks.join(", ")), values);
    }
    int64_t rowNo_ = 100;
};

const Gas kCo{"CO", "ppm", 500, 0, 25.0, 30.4, 2, 1};

TEST_F(DetailHistoryTest, TheNumberOfTestsSetsTheRows)
{
    struct Case {
        int types;
        int count;
        int rows;
        std::vector<int> filled;  // rows holding a test
        QStringList total;        // the total line, last row
    };
    const Case cases[] = {
        {10, 0, 2, {}, {}},
        {10, 1, 7, {1, 2}, {}},
        {10, 2, 13, {1, 2, 7, 8}, {}},
        {10, 5, 14, {1, 2, 7, 8}, {"...", "Total", "5", "Datas", ""}},
        {3, 0, 2, {}, {}},
        {3, 1, 4, {1, 2}, {}},
        {3, 2, 7, {1, 2, 4, 5}, {}},
        {3, 4, 13, {1, 2, 4, 5, 7, 8, 10, 11}, {}},
        {3, 5, 14, {1, 2, 4, 5, 7, 8, 10, 11}, {"...", "Total", "5", "Datas"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.types << " with " << c.count);
        const int64_t seq = History(c.types);
        for (int i = 0; i < c.count; ++i)
            AddRow(c.types, seq, At(1 + i, 9), kCo, kCo);
        Fill(Key(seq, c.types == 10 ? "b" : "H"));
        ASSERT_EQ(g.Rows(), c.rows);
        EXPECT_EQ(g.Cols(), c.types == 10 ? 5 : 4);
        EXPECT_EQ(Texts()[0], c.types == 10 ? QStringList({"DateTime", "Gas", "Test Result", "Concentration", "Judge"})
                                            : QStringList({"DateTime", "Gas", "Before", "After"}));
        for (int r = 1; r < g.Rows(); ++r) {
            const bool filled = std::find(c.filled.begin(), c.filled.end(), r) != c.filled.end();
            if (!c.total.isEmpty() && r == g.Rows() - 1) {
                EXPECT_EQ(Texts()[static_cast<size_t>(r)], c.total);
            } else {
                EXPECT_EQ(g.TextMatrix(r, 1).isEmpty(), !filled) << r;
            }
        }
        // Newest first: the first row is the last test added.
        if (c.count > 0) {
            EXPECT_EQ(g.TextMatrix(1, 0), Gd(At(c.count, 9)));
        }
        EXPECT_EQ(Aligns(0), c.types == 10 ? "CCCCC" : "CCCC");
        EXPECT_EQ(Aligns(1), c.types == 10 ? "LLCCC" : "LLCC");
        EXPECT_EQ(MergedRows(), std::vector<int>{});
        EXPECT_TRUE(GreyCells().empty());
        Sql("DELETE FROM Log_Head");
    }
}

TEST_F(DetailHistoryTest, BumpReadingsRangesAndJudgements)
{
    const int64_t seq = History(10);
    Gas older = kCo;
    older.unit = "mg";       // its own unit, the newest row's title and scale
    older.full = 9999;       // never used: the newest row's full scale is
    older.before = 600.0;    // above 500: OVER
    older.after = 60.0;      // low range above 50: over
    older.lo = 2;
    older.judge = 1;
    Gas noBefore = kCo;
    noBefore.before = -101.0;
    noBefore.lo = 3;
    AddRow(10, seq, At(1, 9), older, Gas{});
    AddRow(10, seq, At(2, 9), kCo, Gas{});
    Fill(Key(seq, "b"));
    ExpectTexts({{"DateTime", "Gas", "Test Result", "Concentration", "Judge"},
                 {Gd(At(2, 9)), "CO(500ppm)", Dec("25.0 ppmL"), "30 ppm", "PASS"},
                 {"", "----(---)", "-----", "-----", ""},
                 {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""},
                 {Gd(At(1, 9)), "CO(500ppm)", "OVER", "over", "FAIL"},
                 {"", "----(---)", "-----", "-----", ""},
                 {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}, {"", "", "", "", ""}});

    // A test result of -101 shows dashes under the result and the judgement; judgement 0 too.
    Sql("DELETE FROM Bump");
    Gas zeroJudge = kCo;
    zeroJudge.judge = 0;
    zeroJudge.lo = 0;
    AddRow(10, seq, At(3, 9), noBefore, zeroJudge);
    Fill(Key(seq, "b"));
    ASSERT_GT(g.Rows(), 2);
    EXPECT_EQ(Texts()[1], QStringList({Gd(At(3, 9)), "CO(500ppm)", "-----", Dec("30.4 ppmL"), "-----"}));
    EXPECT_EQ(Texts()[2], QStringList({Gd(At(3, 9)), "CO(500ppm)", "25 ppm", "30 ppm", "-----"}));
}

TEST_F(DetailHistoryTest, CalibrationReadingsAndNamelessSlots)
{
    const int64_t seq = History(3);
    Gas older = kCo;
    older.unit = "mg";
    older.before = 1.5;
    older.after = 2.25;
    older.lo = 3;
    AddRow(3, seq, At(1, 9), older, kCo);
    AddRow(3, seq, At(2, 9), Gas{}, kCo);  // newest: slot 1 without a name
    Fill(Key(seq, "H"));
    ExpectTexts({{"DateTime", "Gas", "Before", "After"},
                 {Gd(At(2, 9)), "----(---)", "-----", "-----"},
                 {Gd(At(2, 9)), "CO(500ppm)", Dec("25.0 ppmL"), "30 ppm"},
                 {"", "", "", ""},
                 {Gd(At(1, 9)), "----(---)", "-----", "-----"},
                 {Gd(At(1, 9)), "CO(500ppm)", Dec("25.0 ppmL"), "30 ppm"},
                 {"", "", "", ""}});
    // Slot 1 named in the newest row: the older row's readings in its own unit and both low bits.
    Sql("UPDATE cHistory SET Gas1Name = 'CO', Gas1Unit = 'ppm', Gas1Full = 500, Gas1Point = 0 WHERE Dates = ?",
        {DbDate(At(2, 9))});
    Fill(Key(seq, "H"));
    ASSERT_GT(g.Rows(), 4);
    EXPECT_EQ(Texts()[4], QStringList({Gd(At(1, 9)), "CO(500ppm)", Dec("1.5 ppmL"), Dec("2.3 ppmL")}));
}

}  // namespace
