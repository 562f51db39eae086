// The log list of a node: the grouping layouts, the type-folder layout with its icons and
// Sampling rules, the span folders' one item per power-on span, and the empty folder.
#include "core/modMain.h"
#include "core/VbDate.h"
#include "logs/snapshot/clsLeak.h"
#include "logs/snapshot/clsSnapShot.h"
#include "mainwindow/library/LogDelete.h"
#include "mainwindow/library/LogList.h"
#include "mainwindow/library/LogTree.h"
#include "support/QueryPlan.h"
#include "support/StoredLogFixture.h"

#include <QRegularExpression>

using namespace library;

namespace {

OleDate At(int day, int hour, int minute = 0) { return OleDateFromParts(2020, 3, day, hour, minute, 0); }

class LogListTest : public StoredLogFixture {
protected:

    ListFill Fill(const QString& key, ListOptions options = {}, std::array<bool, 3> grouping = {false, false, false})
    {
        db::Connection conn = Open();
        tree = BuildLogTree(conn, TreeOptions{grouping, false, QStringLiteral("ZL-4")});
        const int node = tree.IndexOf(key);
        EXPECT_GE(node, 0) << key.toStdString();
        return FillLogList(conn, tree, node, options);
    }

    static QStringList Headers(const ListFill& fill)
    {
        QStringList h;
        for (const ListColumn& c : fill.columns)
            h << c.header + "@" + QString::number(c.width);
        return h;
    }

    LogTree tree;
};

TEST_F(LogListTest, GroupingListsNameTheirChildKind)
{
    Add({.types = 1, .serial = "B2"});
    Add({.types = 5, .serial = "A1"});
    const ListFill root = Fill("0 #", {}, {true, false, false});
    EXPECT_EQ(root.kind, ListKind::Grouping);
    EXPECT_EQ(Headers(root), (QStringList{"Serial No.@0.3", "Type@0.25", "Date/Time@0.44"}));
    ASSERT_EQ(root.items.size(), 2u);
    EXPECT_EQ(root.items[0].key, "1.A1 S");
    EXPECT_EQ(root.items[0].text, "A1");
    EXPECT_EQ(root.items[0].icon, "CloseFolder");
    EXPECT_EQ(root.items[0].smallIcon, "OpenFolder");
    EXPECT_FALSE(root.sorted);

    const ListFill month = Fill("1.03/20 M");
    EXPECT_EQ(month.columns[0].header, "Folder");
    ASSERT_EQ(month.items.size(), 2u);
    EXPECT_EQ(month.items[0].text, "Interval Trend");
    EXPECT_EQ(month.items[1].text, "Alarm Events");
    EXPECT_TRUE(month.items[0].model.isEmpty());

    const ListFill months = Fill("0 #");
    EXPECT_EQ(months.columns[0].header, "(MM/YY)");
}

TEST_F(LogListTest, TypeFolderColumnsIconsAndSamplingRules)
{
    const int64_t s0 = Add({.types = 1, .dates = At(1, 9), .names = "C", .sampling = 0});
    const int64_t s1 = Add({.types = 1, .dates = At(2, 9), .names = "A", .sampling = 1});
    const int64_t s2 = Add({.types = 1, .dates = At(3, 9), .names = "B", .sampling = 2});
    Add({.types = 1, .dates = At(4, 9), .names = "D", .sampling = 3});
    const ListFill fill = Fill("1.03/20 I");
    EXPECT_EQ(Headers(fill), (QStringList{"Name@0.25", "SerialNo@0.16", "StationID@0.16", "UserID@0.15",
                                          "Date/Time@0.27"}));
    ASSERT_EQ(fill.items.size(), 3u);  // Sampling 3 is not listed; sorted by name
    EXPECT_EQ(fill.items[0].key, QString::number(s1) + " G");
    EXPECT_EQ(fill.items[0].icon, "Interval1");
    EXPECT_EQ(fill.items[1].key, QString::number(s2) + " G");
    EXPECT_EQ(fill.items[1].icon, "Interval2");
    EXPECT_EQ(fill.items[2].key, QString::number(s0) + " G");
    EXPECT_EQ(fill.items[2].icon, "Interval0");
    EXPECT_EQ(fill.items[2].sub, (QStringList{"A1", "ST1", "U1", vb::GeneralDateText(At(1, 9))}));
    EXPECT_EQ(fill.items[2].model, "ZL-4");
    const logs::LogCondition folder{{logs::LogColumn::Types, int64_t{1}}, {logs::LogColumn::FolderID, QStringLiteral("03/20")}};
    EXPECT_EQ(fill.condition, folder);
}

// Logs of one name stay in the order they were stored (a later SeqNo after an earlier one),
// whatever their dates and IDs, and only the folder's own month and type are listed.
TEST_F(LogListTest, LogsOfOneNameKeepTheirStoredOrder)
{
    const int64_t first = Add({.types = 1, .serial = "B2", .dates = At(9, 9), .names = "Same"});
    const int64_t named = Add({.types = 1, .dates = At(8, 9), .names = "Alpha"});
    Add({.types = 1, .dates = OleDateFromParts(2020, 4, 1, 9, 0, 0), .names = "Same"});
    Add({.types = 5, .dates = At(7, 9), .names = "Same"});
    const int64_t second = Add({.types = 1, .serial = "A1", .dates = At(1, 9), .names = "Same"});
    const int64_t third = Add({.types = 1, .serial = "C3", .dates = At(5, 9), .names = "Other"});
    // Stored names as they come from elsewhere: the store itself gives each log a name of its own.
    Open().Execute("UPDATE Log_Head SET Names = 'Same' WHERE Names LIKE 'Same%'");
    Open().Execute("UPDATE Log_Head SET Names = ' Same' WHERE Names = 'Other'");
    const ListFill fill = Fill("1.03/20 I");
    std::vector<int64_t> seqNos;
    for (const ListItem& item : fill.items)
        seqNos.push_back(item.seqNo);
    EXPECT_EQ(seqNos, (std::vector<int64_t>{named, first, second, third}));
    ASSERT_EQ(fill.items.size(), 4u);
    EXPECT_EQ(fill.items[1].sub, (QStringList{"B2", "ST1", "U1", vb::GeneralDateText(At(9, 9))}));
    EXPECT_EQ(fill.items[3].text, "Same");
}

TEST_F(LogListTest, AlarmTrendsOfTheSamplingModeOnlyInDebugMode)
{
    const int64_t sampling = Add({.types = 2, .sampling = 2});
    const ListFill normal = Fill("1.03/20 A");
    EXPECT_TRUE(normal.items.empty());
    EXPECT_TRUE(normal.emptyFolder);
    EXPECT_EQ(normal.columns.size(), 5u);
    const ListFill debug = Fill("1.03/20 A", ListOptions{true});
    ASSERT_EQ(debug.items.size(), 1u);
    EXPECT_EQ(debug.items[0].key, QString::number(sampling) + " K");
    EXPECT_EQ(debug.items[0].icon, "Interval0");
    EXPECT_FALSE(debug.emptyFolder);
}

// An alarm trend without a Sampling value is hidden like the sampling mode's outside debug mode,
// and listed with the alarm icon in it; a plain alarm trend is listed either way.
TEST_F(LogListTest, AlarmTrendsWithoutASamplingValueOnlyInDebugMode)
{
    const int64_t plain = Add({.types = 2, .dates = At(1, 9), .names = "A", .sampling = 0});
    const int64_t unknown = Add({.types = 2, .dates = At(2, 9), .names = "B", .sampling = 0});
    {
        db::Connection conn = Open();
        conn.Prepare("UPDATE Log_Head SET Sampling = NULL WHERE SeqNo = ?").Bind(1, unknown).Run();
    }
    const ListFill normal = Fill("1.03/20 A");
    ASSERT_EQ(normal.items.size(), 1u);
    EXPECT_EQ(normal.items[0].key, QString::number(plain) + " K");
    EXPECT_EQ(normal.items[0].icon, "Alarm0");
    const ListFill debug = Fill("1.03/20 A", ListOptions{true});
    ASSERT_EQ(debug.items.size(), 2u);
    EXPECT_EQ(debug.items[1].key, QString::number(unknown) + " K");
    EXPECT_EQ(debug.items[1].icon, "Alarm0");
}

TEST_F(LogListTest, LeakChecksOfOneSpanAreOneItem)
{
    // Power on at 8:00, off at 12:00, on again at 13:00.
    AddPowerEvents("ZL-4", "A1", {{At(5, 8), true}, {At(5, 12), false}, {At(5, 13), true}});
    const int64_t first = Add({.types = 13, .dates = At(5, 9), .names = "L"});
    Add({.types = 13, .dates = At(5, 10), .names = "L"});
    const int64_t third = Add({.types = 13, .dates = At(5, 14), .names = "L"});
    const ListFill fill = Fill("1.03/20 Y");
    EXPECT_EQ(Headers(fill), (QStringList{"Name@0.25", "SerialNo@0.16", "Start Date/Time@0.3", "End Date/Time@0.3"}));
    ASSERT_EQ(fill.items.size(), 2u);
    EXPECT_EQ(fill.items[0].key, QString::number(first) + " d");
    EXPECT_EQ(fill.items[0].sub, (QStringList{"A1", vb::GeneralDateText(At(5, 8)), vb::GeneralDateText(At(5, 12))}));
    EXPECT_EQ(fill.items[1].key, QString::number(third) + " d");
    EXPECT_EQ(fill.items[1].sub, (QStringList{"A1", vb::GeneralDateText(At(5, 13)), vb::GeneralDateText(At(5, 14))}));

    // A snapshot without power events: its own time at both ends.
    Add({.types = 11, .serial = "Z9", .dates = At(6, 7), .names = "S"});
    const ListFill snap = Fill("1.03/20 O");
    ASSERT_EQ(snap.items.size(), 1u);
    EXPECT_EQ(snap.items[0].icon, "SnapShot");
    EXPECT_EQ(snap.items[0].sub, (QStringList{"Z9", vb::GeneralDateText(At(6, 7)), vb::GeneralDateText(At(6, 7))}));
}

// The item of a span, the log that item opens and its delete take the same readings, also where
// no switch-off follows them (the instrument was still on at the download), so a deleted item
// does not come back with readings it showed.
TEST_F(LogListTest, ASpanItemOpensAndDeletesEveryReadingItShows)
{
    struct Case {
        const char* name;
        int types;
        const char* folder;
        std::vector<std::pair<OleDate, bool>> power;
        bool keyIsFirst;  // the first reading keys the item
    };
    const Case cases[] = {
        {"snapshots after a switch-on", 11, "1.03/20 O", {{At(5, 8), true}}, false},
        {"benzene-select snapshots after a switch-on", 16, "1.03/20 f", {{At(5, 8), true}}, false},
        {"leak checks after a switch-on", 13, "1.03/20 Y", {{At(5, 8), true}}, false},
        {"leak checks, the last after the switch-off", 13, "1.03/20 Y", {{At(5, 8), true}, {At(5, 10, 30), false}},
         false},
        {"snapshots between a switch-on and a switch-off", 11, "1.03/20 O", {{At(5, 8), true}, {At(5, 12), false}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddPowerEvents("ZL-4", "A1", c.power);
        const int64_t first = Add({.types = c.types, .dates = At(5, 9), .names = "R"});
        Add({.types = c.types, .dates = At(5, 10), .names = "R"});
        Add({.types = c.types, .dates = At(5, 11), .names = "R"});
        const ListFill fill = Fill(c.folder);
        ASSERT_EQ(fill.items.size(), 1u);
        const ListItem& item = fill.items[0];
        EXPECT_EQ(item.text, "R");
        EXPECT_EQ(item.sub[1], vb::GeneralDateText(At(5, 8)));
        EXPECT_EQ(item.sub[2], vb::GeneralDateText(c.power.size() > 1 && c.keyIsFirst ? At(5, 12) : At(5, 11)));
        EXPECT_EQ(item.seqNo == first, c.keyIsFirst);
        EXPECT_EQ(item.key, QString::number(item.seqNo) + u' ' + item.key.back());

        // Open: the readings the item shows.
        int opened = 0;
        if (c.types == 13) {
            clsLeak r;
            r.SetSeqNo(item.seqNo);
            r.SetModelName(item.model);
            ASSERT_TRUE(r.ReLoad()) << r.FailLine().toStdString();
            opened = r.LeakCount();
        } else {
            clsSnapShot r;
            r.SetSeqNo(item.seqNo);
            r.SetModelName(item.model);
            ASSERT_TRUE(r.ReLoad()) << r.FailLine().toStdString();
            opened = r.SnapCount();
        }
        EXPECT_EQ(opened, 3);

        // Delete: every one of them, with its Log_Head row.
        db::Connection conn = Open();
        const DeleteResult deleted =
            RunDelete(conn, DeleteTarget{DeleteKind::Log, item.model, {}, item.seqNo, c.types}, dataFolder_);
        EXPECT_TRUE(deleted.error.isEmpty()) << deleted.error.toStdString();
        const auto rows = Rows();
        EXPECT_TRUE(rows.at(c.types == 13 ? "Leak" : "SnapShot").empty());
        db::Statement left = conn.Prepare("SELECT COUNT(*) FROM Log_Head WHERE Types = ?");
        left.Bind(1, int64_t{c.types});
        ASSERT_TRUE(left.Step());
        EXPECT_EQ(left.ColumnInt64(0), 0);
        conn.Execute("DELETE FROM Log_Head; DELETE FROM Power_Event; DELETE FROM SnapShot; DELETE FROM Leak");
    }
}

// A folder click on a large store must not read every stored log: each statement that the fill
// of a type folder runs on Log_Head finds its rows through an index (a plain folder's logs, and
// for a span folder the instrument's power events too).
TEST_F(LogListTest, TypeFolderStatementsFindTheirRowsThroughAnIndex)
{
    Add({.types = 1, .dates = At(1, 9)});
    Add({.types = 11, .dates = At(2, 9)});
    Add({.types = 7, .dates = At(2, 8)});
    db::Connection conn = Open();
    tree = BuildLogTree(conn, TreeOptions{{false, false, false}, true, QStringLiteral("ZL-4")});
    StatementLog log(conn);
    for (const char* key : {"1.03/20 I", "1.03/20 O"}) {
        log.Clear();
        const ListFill fill = FillLogList(conn, tree, tree.IndexOf(key), {});
        ASSERT_EQ(fill.items.size(), 1u) << key;
        int onLogHead = 0;
        const QStringList statements = log.Statements();  // the plans below are traced too
        for (const QString& sql : statements) {
            if (!sql.contains("Log_Head", Qt::CaseInsensitive))
                continue;
            ++onLogHead;
            const QString plan = QueryPlan(conn, sql);
            EXPECT_FALSE(plan.contains("SCAN")) << key << ": " << sql.toStdString() << " -> " << plan.toStdString();
            // The instrument's power events are found by its serial number (through either index
            // that begins with it: they cost the same).
            const QString index = sql.contains("SerialNo = ?")
                                      ? "Log_head_Model_SerialNo_Types(_Dates)? \\(Model=\\? AND SerialNo=\\? AND Types=\\?"
                                      : "Log_head_Model_Types \\(";
            EXPECT_TRUE(plan.contains(QRegularExpression("INDEX " + index)))
                << key << ": " << sql.toStdString() << " -> " << plan.toStdString();
        }
        EXPECT_EQ(onLogHead, QString(key).endsWith('O') ? 2 : 1) << key;
    }
}

}  // namespace
