// The detail grid's dispatch by key letter, the folder layout, the page around it (buttons,
// browsed log, column widths) and what a database failure leaves.
#include "core/modMain.h"
#include "link/uclZmif.h"
#include "mainwindow/detail/DetailPage.h"
#include "mainwindow/library/LibraryPageCommands.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"
#include "support/RecordingUi.h"

#include "DetailFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Runs the dispatch cases without a window: each Fill writes into the fixture's own grid model g,
// and the checks read that same model back.
class DetailDispatchTest : public DetailFixture {};

TEST_F(DetailDispatchTest, TheLetterChoosesTheTypeAndTheLayout)
{
    // One row of expectations per key: whether it opens a folder, the types and seqNo the outcome
    // reports, and the grid's row and column counts after filling.
    struct Case {
        const char* key;
        bool folder;
        // The type number the letter maps to. It is 0 for folders, for an unknown letter such as
        // "q" and for the empty key, and those keys also report seqNo 0.
        int types;
        // The number in front of the letter, so "12 P" reports 12 and "5 Q" reports 5.
        int64_t seqNo;
        int rows;
        int cols;
    };
    // Letters are compared with case; "J" and "N" are folders like every other type folder.
    const Case cases[] = {
        {"ZL-4 #", true, 0, 0, 2, 2},  {"03/20 M", true, 0, 0, 2, 2}, {"x A", true, 0, 0, 2, 2},
        {"x J", true, 0, 0, 2, 2},     {"x N", true, 0, 0, 2, 2},     {"x f", true, 0, 0, 2, 2},
        {"x E", true, 0, 0, 2, 2},     {"x Z", true, 0, 0, 2, 2},     {"12 P", false, 7, 12, 2, 2},
        {"5 Q", false, 8, 5, 2, 4},    {"7 a", false, 9, 7, 19, 4},  {"7 G", false, 1, 7, 19, 4},
        {"7 K", false, 2, 7, 15, 4},   {"7 H", false, 3, 7, 2, 4},    {"7 b", false, 10, 7, 2, 5},
        {"7 c", false, 11, 7, 10, 7},  {"7 d", false, 13, 7, 10, 2},  {"7 e", false, 16, 7, 10, 2},
        {"7 V", false, 5, 7, 2, 4},    {"7 W", false, 6, 7, 2, 4},    {"7 z", false, 14, 7, 2, 2},
        {"7 q", false, 0, 0, 2, 2},    {"", false, 0, 0, 2, 2},
    };
    // Every case fills the same grid in turn, so each fill starts from whatever the previous case
    // left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const detail::DetailOutcome o = Fill(QString::fromLatin1(c.key));
        EXPECT_EQ(o.folder, c.folder);
        EXPECT_EQ(o.types, c.types);
        EXPECT_EQ(o.seqNo, c.seqNo);
        EXPECT_EQ(o.error, QString());
        EXPECT_EQ(g.Rows(), c.rows);
        EXPECT_EQ(g.Cols(), c.cols);
        // Every folder key gives the same two-row table: the title row is centred and the value
        // row is left-aligned.
        if (c.folder) {
            ExpectTexts({{"Property", "Value"}, {"Type", "Folder"}});
            EXPECT_EQ(Aligns(0), "CC");
            EXPECT_EQ(Aligns(1), "LL");
        } else if (c.types == 0) {
            ExpectTexts({{"Property", "Value"}, {"", ""}});
        }
    }
}

TEST_F(DetailDispatchTest, AFolderAfterALogLeavesNothingOfTheLogBehind)
{
    // Two stored logs. The third key pairs the types-9 log with the letter "V", so the letter, not
    // the stored type, picks that layout.
    const int64_t bar = Add({.types = 9});
    const int64_t leak = Add({.types = 13});
    // Each key fills a log layout and then a folder on the same grid. The checks show the folder
    // clears the hidden rows, merged rows, cell colours and hidden column 1 that the log left.
    for (const QString& key : {Key(bar, "a"), Key(leak, "d"), Key(bar, "V")}) {
        SCOPED_TRACE(key.toStdString());
        Fill(key);
        Fill("03/20 M");
        ExpectTexts({{"Property", "Value"}, {"Type", "Folder"}});
        EXPECT_EQ(HiddenRows(), std::vector<int>{});
        EXPECT_EQ(MergedRows(), std::vector<int>{});
        EXPECT_TRUE(GreyCells().empty());
        EXPECT_FALSE(g.ColHidden(1));
    }
}

TEST_F(DetailDispatchTest, ADatabaseFailureKeepsTheTitleRowAndIsReported)
{
    const int64_t seq = Add({.types = 7});
    // A table of the wrong shape: the layout's query fails half-way.
    Sql("DROP TABLE Power_Event");
    // The new table keeps its name but has a single unrelated column, so the query for the layout
    // fails after the title row is written.
    Sql("CREATE TABLE Power_Event (Other INTEGER)");
    const detail::DetailOutcome o = Fill(Key(seq, "P"));
    EXPECT_NE(o.error, QString());
    ExpectTexts({{"DateTime", "Power"}, {"", ""}});

    // No database at all.
    const detail::DetailOutcome none = detail::FillLogDetail(g, {Key(seq, "V"), "ZL-4", dataFolder_}, dataFolder_ + "/none/ZL4.mdb");
    EXPECT_NE(none.error, QString());
    EXPECT_EQ(none.types, 5);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 2);
}

// The page: the buttons, the browsed log and the widths of the visible columns.
class DetailPageTest : public DetailFixture {
protected:
    // The recorder is installed before the window is built, so any message the window shows is
    // captured. The log folder is set before show(), because the first showing writes the log.
    void SetUp() override
    {
        DetailFixture::SetUp();
        ui::Install(&recorder);
        w = std::make_unique<frmMain>();
        w->InitMainDefaults();
        w->ApplyDisplayFont(shellsettings::ToQFont(modMain::FontSetting{}));
        w->LoadMainCaptions();
        detail::InstallDetailView(*w);
        w->uclZM43->SetLogFolder(dir_.path());  // the first showing writes the log
        w->show();
        w->ShowPage(2);
    }
    // Undoes SetUp in reverse order: the window closes without asking, is destroyed, and the
    // recorder is removed before the fixture's own teardown.
    void TearDown() override
    {
        w->CloseWithoutQuestion();
        w.reset();
        ui::Install(nullptr);
        DetailFixture::TearDown();
    }
    // The model behind the data page's vfgLog view. Tests driven through the window's hooks read
    // this instead of g.
    grid::GridModel& Grid() { return w->Data()->vfgLog->Model(); }

    ui::RecordingUi recorder;
    std::unique_ptr<frmMain> w;
};

TEST_F(DetailPageTest, ALogSetsTheBrowsedLogAndAFolderTurnsTheButtonsOff)
{
    const int64_t power = Add({.types = 7});
    DataPage& page = *w->Data();
    w->hooks.ShowLogDetail(Key(power, "P"), "ZL-4");
    EXPECT_EQ(w->Browse.Types, 7);
    EXPECT_EQ(w->Browse.SeqNo, power);
    EXPECT_EQ(w->Browse.ModelName(), "ZL-4");
    EXPECT_TRUE(page.cmdDetail->isEnabled());
    EXPECT_TRUE(page.cmdLogInst->isEnabled());
    // The first data row's Power cell reads ON for the added log.
    EXPECT_EQ(Grid().TextMatrix(1, 1), "ON");

    // A folder key with an empty model name.
    w->hooks.ShowLogDetail("03/20 M", "");
    EXPECT_EQ(w->Browse.Types, 7);  // a folder leaves the browsed log as it was
    EXPECT_EQ(w->Browse.SeqNo, power);
    EXPECT_FALSE(page.cmdDetail->isEnabled());
    EXPECT_FALSE(page.cmdLogInst->isEnabled());

    // A letter outside the table: both buttons on, the head's two rows.
    w->hooks.ShowLogDetail("9 q", "ZL-4");
    EXPECT_TRUE(page.cmdDetail->isEnabled());
    EXPECT_EQ(w->Browse.Types, 7);
    // None of the three calls showed a message.
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(DetailPageTest, TheWidthsFollowTheVisibleColumnsAndCutNoText)
{
    const int64_t alarm = Add({.types = 5});
    const int64_t trend = Add({.types = 1});
    const grid::GridView& view = *w->Data()->vfgLog;
    const grid::GridModel& m = Grid();
    // The alarm layout hides column 1, so widths are checked only for visible columns 0 and 2.
    w->hooks.ShowLogDetail(Key(alarm, "V"), "ZL-4");
    ASSERT_EQ(m.Cols(), 4);
    EXPECT_TRUE(m.ColHidden(1));
    for (int c : {0, 2})
        EXPECT_GE(m.ColWidth(c), view.TextWidth(c)) << c;
    // Four visible columns: the three value columns share the width alike.
    w->hooks.ShowLogDetail(Key(trend, "G"), "ZL-4");
    EXPECT_EQ(m.VisibleCols(), 4);
    ASSERT_GT(m.ColWidth(1), 0);
    EXPECT_EQ(m.ColWidth(2), m.ColWidth(1));
    EXPECT_EQ(m.ColWidth(3), m.ColWidth(1));
    EXPECT_GE(m.ColWidth(0), view.TextWidth(0));
}

TEST_F(DetailPageTest, ALargeWindowShowsTheWholeGridWithoutAScrollBar)
{
    const int64_t trend = Add({.types = 1});
    const int64_t snap = Add({.types = 11});
    // processEvents lets the resize take effect before the first fill, and again after each fill
    // so the scroll bars' visibility is up to date.
    w->resize(1600, 1000);
    QApplication::processEvents();
    const grid::GridView& view = *w->Data()->vfgLog;
    for (const QString& key : {Key(trend, "G"), Key(snap, "c")}) {
        SCOPED_TRACE(key.toStdString());
        w->hooks.ShowLogDetail(key, "ZL-4");
        QApplication::processEvents();
        EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
        EXPECT_FALSE(view.verticalScrollBar()->isVisible());
    }
}

TEST_F(DetailPageTest, ADatabaseFailureIsShownOnce)
{
    const int64_t power = Add({.types = 7});
    // The table is dropped and not re-created, so the power query fails outright.
    Sql("DROP TABLE Power_Event");
    w->hooks.ShowLogDetail(Key(power, "P"), "ZL-4");
    // Exactly one message is shown for the failure, the title row still reads Power, and the
    // browsed log's type is still set to 7.
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].text.startsWith("Database error."));
    EXPECT_EQ(Grid().TextMatrix(0, 1), "Power");
    EXPECT_EQ(w->Browse.Types, 7);
}

}  // namespace
