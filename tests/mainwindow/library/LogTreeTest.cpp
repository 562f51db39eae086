// The log tree built from stored logs: its keys and texts in order for each grouping, one and two
// models, service mode, the empty store, colliding key texts, hostile and Null IDs, and the order
// of sibling folders.
#include "core/modMain.h"
#include "mainwindow/library/LogList.h"
#include "mainwindow/library/LogTree.h"
#include "support/QueryPlan.h"
#include "support/StoredLogFixture.h"

using namespace library;

namespace {

// Builds trees over the fixture's stored logs and reads them back, so each test can check a whole
// tree shape with one comparison.
class LogTreeTest : public StoredLogFixture {
protected:

    // The three grouping flags add, in order, serial-number (S), station (T) and user (U) folder
    // levels above the month folders, as the first test's cases show; ZL-4 names the root of an
    // empty store.
    LogTree Build(std::array<bool, 3> grouping = {false, false, false}, bool service = false)
    {
        db::Connection conn = Open();
        return BuildLogTree(conn, TreeOptions{grouping, service, QStringLiteral("ZL-4")});
    }

    // Lines follow the order of tree.nodes, so comparing them checks both which nodes exist and
    // their order.
    static QStringList Lines(const LogTree& tree)
    {
        QStringList lines;
        for (const Node& n : tree.nodes)
            lines << n.key + " | " + n.text;
        return lines;
    }

    // The SeqNos a node's list shows (a span item by its first reading).
    std::vector<int64_t> Listed(const LogTree& tree, const QString& key)
    {
        db::Connection conn = Open();
        const ListFill fill = FillLogList(conn, tree, tree.IndexOf(key), {});
        std::vector<int64_t> seqNos;
        for (const ListItem& item : fill.items)
            seqNos.push_back(item.seqNo);
        // Sorted so that a comparison does not depend on the order the list itself uses.
        std::sort(seqNos.begin(), seqNos.end());
        return seqNos;
    }
};

// A key joins each level's text after the root's position and a dot, then a space and the level's
// letter: with all three boxes, the Alarm Events folder is "1.A1ST1U103/20 E".
TEST_F(LogTreeTest, ShapesFollowTheGroupingBoxesInOrder)
{
    // The fixture's defaults put both logs under serial A1, station ST1, user U1 and month 03/20;
    // type 1 gives the Interval Trend folder (I) and type 5 gives the Alarm Events folder (E).
    Add({.types = 1});
    Add({.types = 5});
    struct Case {
        std::array<bool, 3> grouping;
        QStringList lines;
    };
    const Case cases[] = {
        {{false, false, false},
         {"0 # | ZL-4", "1.03/20 M | 03/20", "1.03/20 I | Interval Trend", "1.03/20 E | Alarm Events"}},
        {{true, false, false},
         {"0 # | ZL-4", "1.A1 S | A1", "1.A103/20 M | 03/20", "1.A103/20 I | Interval Trend",
          "1.A103/20 E | Alarm Events"}},
        {{false, false, true},
         {"0 # | ZL-4", "1.U1 U | U1", "1.U103/20 M | 03/20", "1.U103/20 I | Interval Trend",
          "1.U103/20 E | Alarm Events"}},
        {{true, true, true},
         {"0 # | ZL-4", "1.A1 S | A1", "1.A1ST1 T | ST1", "1.A1ST1U1 U | U1", "1.A1ST1U103/20 M | 03/20",
          "1.A1ST1U103/20 I | Interval Trend", "1.A1ST1U103/20 E | Alarm Events"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(Build(c.grouping)), c.lines) << c.grouping[0] << c.grouping[1] << c.grouping[2];

    // The type folder's condition: its type, then its month, user, station and serial number.
    const LogTree all = Build({true, true, true});
    // Find gives nullptr for a key no node has, hence the assertion before the dereference.
    const Node* folder = all.Find("1.A1ST1U103/20 E");
    ASSERT_NE(folder, nullptr);
    const logs::LogCondition expected{{logs::LogColumn::Types, int64_t{5}},
                                      {logs::LogColumn::FolderID, QStringLiteral("03/20")},
                                      {logs::LogColumn::UserID, QStringLiteral("U1")},
                                      {logs::LogColumn::StationID, QStringLiteral("ST1")},
                                      {logs::LogColumn::SerialNo, QStringLiteral("A1")}};
    EXPECT_EQ(folder->condition, expected);
    // The root adds no condition of its own.
    EXPECT_TRUE(all.Find("0 #")->condition.empty());
}

TEST_F(LogTreeTest, TwoModelsEmptyStoreAndServiceMode)
{
    // The empty store: one root named by the link, without children.
    EXPECT_EQ(Lines(Build()), QStringList{"0 # | ZL-4"});

    // This ZL-9 log keeps the default month, so only ZL-9 gets a 03/20 folder, and the second
    // root's children carry the prefix "2.".
    Add({.types = 1, .model = "ZL-9"});
    Add({.types = 1, .model = "ZL-4", .dates = OleDateFromParts(2020, 4, 1, 8, 0, 0)});
    // A month of power events only: its folder shows no type folder outside service mode.
    AddPowerEvents("ZL-4", "A1", {{OleDateFromParts(2020, 5, 2, 8, 0, 0), true}});
    const LogTree tree = Build();
    // May holds only power events, so its month folder has no type folder here; service mode adds
    // the "R" Power Events folder under it.
    EXPECT_EQ(Lines(tree), (QStringList{"0 # | ZL-4", "1.04/20 M | 04/20", "1.04/20 I | Interval Trend",
                                        "1.05/20 M | 05/20", "1 # | ZL-9", "2.03/20 M | 03/20",
                                        "2.03/20 I | Interval Trend"}));
    EXPECT_TRUE(tree.RootLines());
    const LogTree service = Build({false, false, false}, true);
    ASSERT_NE(service.Find("1.05/20 R"), nullptr);
    EXPECT_EQ(service.Find("1.05/20 R")->text, "Power Events");
}

// Siblings sort as text by serial (A1, A10, B2) and, within a serial, by year and then month, so
// 12/19 comes before 02/20 and the month "bad" comes last.
TEST_F(LogTreeTest, SiblingsInFixedOrder)
{
    for (const auto& [serial, year, month] : std::vector<std::tuple<QString, int, int>>{
             {"B2", 2020, 1}, {"A1", 2019, 12}, {"A10", 2020, 3}, {"A1", 2020, 2}, {"B2", 2019, 11}})
        Add({.types = 1, .serial = serial, .dates = OleDateFromParts(year, month, 3, 9, 0, 0)});
    // Only its FolderID is "bad"; its serial is the default A1, so it lands among A1's months.
    Add({.types = 1, .folderId = QStringLiteral("bad")});
    const LogTree tree = Build({true, false, false});
    QStringList keys;
    // Type folders are left out, so the list holds only the levels whose order is checked.
    for (const Node& n : tree.nodes)
        if (n.kind != NodeKind::TypeFolder)
            keys << n.key;
    EXPECT_EQ(keys, (QStringList{"0 #", "1.A1 S", "1.A112/19 M", "1.A102/20 M", "1.A1bad M", "1.A10 S",
                                 "1.A1003/20 M", "1.B2 S", "1.B211/19 M", "1.B201/20 M"}));
}

// Serial A1 with station B and serial A with station 1B both join to "1.A1B", so two nodes share
// one key; each is filled by its node index and must list only its own log.
TEST_F(LogTreeTest, CollidingKeysStayTwoNodesThatListTheirOwnLogs)
{
    const int64_t a = Add({.types = 1, .serial = "A1", .station = "B"});
    const int64_t b = Add({.types = 1, .serial = "A", .station = "1B", .dates = OleDateFromParts(2020, 3, 6, 10, 0, 0)});
    const LogTree tree = Build({true, true, false});
    std::vector<int> stations;
    // Both nodes are found by scanning every node for the shared key.
    for (size_t i = 0; i < tree.nodes.size(); ++i)
        if (tree.nodes[i].key == "1.A1B03/20 I")
            stations.push_back(static_cast<int>(i));
    ASSERT_EQ(stations.size(), 2u);
    db::Connection conn = Open();
    std::vector<int64_t> listed;
    for (int node : stations) {
        const ListFill fill = FillLogList(conn, tree, node, {});
        ASSERT_EQ(fill.items.size(), 1u);
        listed.push_back(fill.items[0].seqNo);
    }
    std::sort(listed.begin(), listed.end());
    // Sorted, so the check holds whichever node comes first; with one item in each list, {a, b}
    // means neither node listed the other's log.
    EXPECT_EQ(listed, (std::vector<int64_t>{a, b}));
}

// Station IDs holding quotes, SQL and glob wildcards or non-ASCII text each get a folder of their
// own, and none of them widens its folder's query to other logs.
TEST_F(LogTreeTest, HostileAndNullIdsAreFoldersOfTheirOwn)
{
    const QStringList ids{"x' OR 'a'='a", "50%_off", "st*r", "\"q\"", QString::fromUtf8("ｘ＇％＿＊")};
    std::vector<int64_t> seqNos;
    int day = 1;
    for (const QString& id : ids)
        seqNos.push_back(Add({.types = 5, .station = id, .dates = OleDateFromParts(2020, 3, day++, 9, 0, 0)}));
    // The plain station's folder must list only this log, even though a wildcard above could match
    // it.
    const int64_t plain = Add({.types = 5, .station = "plain", .dates = OleDateFromParts(2020, 3, 20, 9, 0, 0)});
    const int64_t nullId = Add({.types = 5, .station = "tmp", .dates = OleDateFromParts(2020, 3, 21, 9, 0, 0)});
    // Only this log's StationID becomes Null; its folder's text is sixteen dashes, both in the
    // station node ("1." + dashes + " T") and in its month's type folder key.
    Open().Prepare("UPDATE Log_Head SET StationID = NULL WHERE SeqNo = ?").Bind(1, nullId).Run();

    const LogTree tree = Build({false, true, false});
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // With grouping by station only, each type folder key is "1." + ID + month + " E".
        const QString key = "1." + ids[i] + "03/20 E";
        ASSERT_NE(tree.Find(key), nullptr) << key.toStdString();
        EXPECT_EQ(Listed(tree, key), std::vector<int64_t>{seqNos[static_cast<size_t>(i)]}) << key.toStdString();
    }
    EXPECT_EQ(Listed(tree, "1.plain03/20 E"), std::vector<int64_t>{plain});
    const QString dashes(16, u'-');
    ASSERT_NE(tree.Find("1." + dashes + " T"), nullptr);
    EXPECT_EQ(Listed(tree, "1." + dashes + "03/20 E"), std::vector<int64_t>{nullId});
}

// The tree reads its texts from their own index, whatever order the rows come in: a model stored
// in two letter cases is one root, IDs differing in case are folders of their own, blanks around
// an ID or a month do not count, and a log without a known type still makes its month.
TEST_F(LogTreeTest, TextsReadThroughTheirIndexGroupAsTheTreeShowsThem)
{
    Add({.types = 1, .serial = "b1", .dates = OleDateFromParts(2020, 3, 5, 10, 0, 0)});
    // The lower-case model "zl-4" joins the ZL-4 root, so B1 appears under it.
    Add({.types = 5, .model = "zl-4", .serial = "B1", .dates = OleDateFromParts(2020, 2, 5, 10, 0, 0)});
    // The blanks around the serial and the FolderID are dropped, so this log joins A1's 03/20
    // folder.
    Add({.types = 1, .serial = " A1 ", .folderId = QStringLiteral(" 03/20")});
    Add({.types = 1, .serial = "A1", .dates = OleDateFromParts(2019, 12, 5, 10, 0, 0)});
    // a1 stays a serial folder of its own and sorts after the upper-case serials.
    Add({.types = 1, .serial = "a1", .dates = OleDateFromParts(2020, 1, 5, 10, 0, 0)});
    // With the unknown type 99, b1's March month stays in the tree with no type folder under it.
    Open().Execute("UPDATE Log_Head SET Types = 99 WHERE FolderID = '03/20' AND SerialNo = 'b1'");
    Add({.types = 1, .serial = "b1", .dates = OleDateFromParts(2020, 4, 5, 10, 0, 0)});

    db::Connection conn = Open();
    StatementLog log(conn);
    const LogTree tree = BuildLogTree(conn, TreeOptions{{true, false, false}, false, QStringLiteral("ZL-4")});
    EXPECT_EQ(Lines(tree), (QStringList{"0 # | ZL-4", "1.A1 S | A1", "1.A112/19 M | 12/19", "1.A112/19 I | Interval Trend",
                                        "1.A103/20 M | 03/20", "1.A103/20 I | Interval Trend", "1.B1 S | B1",
                                        "1.B102/20 M | 02/20", "1.B102/20 E | Alarm Events", "1.a1 S | a1",
                                        "1.a101/20 M | 01/20", "1.a101/20 I | Interval Trend", "1.b1 S | b1",
                                        "1.b103/20 M | 03/20", "1.b104/20 M | 04/20", "1.b104/20 I | Interval Trend"}));
    int reads = 0;
    // Exactly one statement reads the tree rows, and its plan must walk Log_head_Tree with no
    // table scan and no temporary B-tree, so the order comes from the index and not from a sort.
    for (const QString& sql : log.Statements()) {
        if (!sql.contains("Types"))
            continue;  // the models
        ++reads;
        const QString plan = QueryPlan(conn, sql);
        EXPECT_TRUE(plan.contains("USING INDEX Log_head_Tree (")) << plan.toStdString();
        EXPECT_FALSE(plan.contains("SCAN")) << plan.toStdString();
        EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
    }
    EXPECT_EQ(reads, 1);
}

// MonthBefore compares MM/YY texts by year and then by month, and puts a text that is not a month
// after every month.
TEST(LogTreeOrder, MonthsByYearThenMonth)
{
    QStringList months{"03/20", "bad", "12/19", "01/20", "11/19"};
    std::sort(months.begin(), months.end(), MonthBefore);
    EXPECT_EQ(months, (QStringList{"11/19", "12/19", "01/20", "03/20", "bad"}));
}

}  // namespace
