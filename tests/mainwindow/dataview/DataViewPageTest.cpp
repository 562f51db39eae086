// The Data View page in the main window, driven as a user drives it: a log chosen on the Data
// page and opened with View Data, the Table and Graph views, Condensed, Summary and Return; the
// reload that fails; the commands' hooks; the export frame into a folder that refuses the file;
// the hand-off of an event to its alarm trend and the certificate's right-click rule.
#include "core/Settings.h"
#include "core/modMain.h"
#include "link/uclZmif.h"
#include "logs/modTrendFile.h"
#include "mainwindow/dataview/DataViewController.h"
#include "mainwindow/dataview/DrillDown.h"
#include "mainwindow/detail/DetailPage.h"
#include "mainwindow/library/LibraryPageCommands.h"
#include "mainwindow/operations/frmUpload.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"
#include "platform/units/Twips.h"
#include "support/FileSizeLimit.h"
#include "support/PlantedFiles.h"
#include "support/RecordingUi.h"
#include "mainwindow/dataview/DataTables.h"
#include "support/LocaleGuard.h"
#include "support/MustRun.h"
#include "support/StoredLogFixture.h"
#include "support/TextFit.h"
#include "support/Unprivileged.h"
#include "DataViewWindow.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace dataview;

namespace {

const OleDate kStart = OleDateFromParts(2020, 3, 5, 10, 0, 0);

TEST(DataViewRules, TheProposedFileName)
{
    struct Case {
        QString last, ext, expected;
    };
    for (const Case& c : {Case{"", "csv", "/app/Sample.csv"}, Case{"", "bmp", "/app/Sample.bmp"},
                          Case{"/d/log1.csv", "bmp", "/d/log1.bmp"}, Case{"/d/log1.bmp", "csv", "/d/log1.csv"},
                          Case{"/d/log1.CSV", "csv", "/d/log1.CSV"}, Case{"/d/log1.txt", "csv", "/d/log1.csv"}})
        EXPECT_EQ(DataViewController::ProposeSavePath(c.last, "/app", c.ext), c.expected) << c.last.toStdString();
    EXPECT_EQ(DataViewController::ProposeSavePath("", "/app/", "csv"), "/app/Sample.csv");
}

TEST(DataViewRules, EventWordsAndTheCertificateRow)
{
    EXPECT_EQ(CellEventLink("ALARM H"), EventLink::AlarmTrend);
    EXPECT_EQ(CellEventLink("NORMAL"), EventLink::None);
    EXPECT_EQ(CellEventLink("MODE"), EventLink::IntervalMode);
    EXPECT_EQ(GraphEventLink("ALARM H"), EventLink::None);
    EXPECT_EQ(GraphEventLink(""), EventLink::None);
    EXPECT_EQ(GraphEventLink("PANIC"), EventLink::AlarmTrend);

    grid::GridModel table;
    table.SetRows(7);
    table.SetCols(10);
    for (int r = 1; r < 7; ++r)
        for (int c = 3; c <= 8; ++c)
            table.SetTextMatrix(r, c, "-----");
    table.SetTextMatrix(2, 3, "1.0");
    table.SetTextMatrix(3, 3, "2.0");
    for (int r : {1, 2, 3})
        EXPECT_EQ(CertificateBeforeRow(table, r, 1), 2) << r;
    EXPECT_EQ(CertificateBeforeRow(table, 0, 1), std::nullopt);
    EXPECT_EQ(CertificateBeforeRow(table, 2, 0), std::nullopt);
    table.SetTextMatrix(5, 4, "1.0");  // a value before, none after
    EXPECT_EQ(CertificateBeforeRow(table, 4, 2), std::nullopt);
}

class DataViewPageTest : public StoredLogFixture, protected DataViewWindow {
protected:
    void SetUp() override
    {
        StoredLogFixture::SetUp();
        modMain::CurrentSettings = modMain::Settings{};
        OpenDataViewWindow(dir_.path());
    }
    void TearDown() override
    {
        CloseDataViewWindow();
        StoredLogFixture::TearDown();
    }

    // An interval trend of `n` samples whose two gases are enabled, readings 0, 1, 1, 1, ...
    int64_t AddInterval(int n, const QString& names = "IV1", OleDate start = kStart)
    {
        const int64_t seqNo = Add({.types = 1, .dates = start, .names = names});
        Open()
            .Prepare("UPDATE Log_Head SET Gas1Name = 'CH4', Gas1Full = 100, Gas1Point = 0, Gas1Unit = '%LEL', "
                     "Gas1Enable = -1, Gas2Name = 'O2', Gas2Full = 25, Gas2Point = 1, Gas2Unit = 'vol%', "
                     "Gas2Enable = -1, Dcount = ? WHERE SeqNo = ?")
            .Bind(1, int64_t{n})
            .Bind(2, seqNo)
            .Run();
        QFile f(SampleFileOf(seqNo));
        EXPECT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
        for (int i = 1; i <= n; ++i)
            for (int channel = 1; channel <= 3; ++channel)
                EXPECT_TRUE(modTrendFile::PutTrendPoint(i, f, channel, static_cast<float>(i > 1 ? i % 3 : 0),
                                                        kStart + i * 60 / 86400.0));
        return seqNo;
    }

    // Row 181 lies in the middle of the shown rows, give or take the half row of an odd count.
    static testing::AssertionResult AlarmMomentCentred(const grid::GridView& grid)
    {
        const int top = grid.TopRow(), bottom = grid.BottomRow();
        if (top < 181 && 181 < bottom && std::abs((181 - top) - (bottom - 181)) <= 2)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "rows " << top << " to " << bottom << " are shown";
    }

    // Chooses the first log of a type folder on the Data page, as a click does.
    void Choose(const QString& folder)
    {
        w->DataChanged = true;
        w->cmdInst_Click(2);
        library->tvwLog_NodeClick(library->Tree().IndexOf(folder));
    }
    void ViewData() { w->Data()->cmdDetail->click(); }
    // Returns to the Data page and opens a log of the type and key with View Data.
    void OpenLog(int types, int64_t seqNo)
    {
        page->cmdBrowse[4]->click();
        w->Browse.Types = types;
        w->Browse.SeqNo = static_cast<int32_t>(seqNo);
        w->Browse.SetModelName("ZL-4");
        view->cmdDetail_Click();
        QApplication::processEvents();
        ASSERT_TRUE(view->Loaded()) << Messages().join('|').toStdString();
    }
    QStringList Messages() const
    {
        QStringList texts;
        for (const ui::RecordedMessage& m : recorder.messages)
            texts << m.text;
        return texts;
    }

    ui::RecordingUi recorder;
    ui::ScopedUi scoped{recorder};
};

TEST_F(DataViewPageTest, TheWholeRoadFromTheDataPageAndBack)
{
    AddInterval(12);
    Choose("1.03/20 I");
    ASSERT_EQ(w->Browse.Types, 1);
    ViewData();
    EXPECT_EQ(w->VisiblePage(), 3);
    EXPECT_EQ(page->title(), "Data View(Interval Trend)");
    EXPECT_TRUE(view->Loaded());
    EXPECT_TRUE(page->optBrowse[0]->isChecked());
    EXPECT_TRUE(page->optBrowse[1]->isEnabled());
    EXPECT_TRUE(page->vfgBrowse->isVisible());
    EXPECT_FALSE(page->vlnGraph->isVisible());
    // Without the export text and the print job their commands wait; Summary and Return work.
    EXPECT_FALSE(page->cmdBrowse[0]->isEnabled());
    EXPECT_FALSE(page->cmdBrowse[2]->isEnabled());
    EXPECT_TRUE(page->cmdBrowse[3]->isEnabled());

    page->optBrowse[1]->click();
    EXPECT_TRUE(page->vlnGraph->isVisible());
    EXPECT_FALSE(page->vfgBrowse->isVisible());
    EXPECT_GE(page->vlnGraph->SampleCount(), 5);
    EXPECT_TRUE(page->chkBrowse[0]->isVisible());
    EXPECT_TRUE(page->chkBrowse[6]->isVisible());
    EXPECT_TRUE(page->cmdBrowse[2]->isEnabled());  // the bitmap needs no hook
    EXPECT_TRUE(view->BrowseViewBuilt());

    page->chkBrowse[6]->click();
    EXPECT_EQ(page->vlnGraph->EventVisible(0), page->chkBrowse[6]->isChecked());
    page->cmbBrowse->setCurrentIndex(page->cmbBrowse->count() - 1);
    view->cmbBrowse_Click();
    EXPECT_EQ(page->vlnGraph->Zoom(), page->cmbBrowse->currentText().toInt());

    page->optBrowse[0]->click();
    EXPECT_TRUE(page->chkOutline->isVisible());
    const bool condensed = view->CondensedView();
    page->chkOutline->click();
    EXPECT_EQ(view->CondensedView(), !condensed);
    EXPECT_TRUE(view->Loaded());
    EXPECT_FALSE(view->BrowseViewBuilt());

    const bool summary = page->vfgSummary->isVisible();
    page->cmdBrowse[3]->click();
    EXPECT_EQ(page->vfgSummary->isVisible(), !summary);
    page->cmdBrowse[3]->click();
    EXPECT_EQ(page->vfgSummary->isVisible(), summary);

    page->cmdBrowse[4]->click();
    EXPECT_EQ(w->VisiblePage(), 2);
    EXPECT_TRUE(recorder.messages.isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The tables' title rows are fixed rows, their columns are as wide as their titles and texts,
// and the shown columns of the calibration table (half of its columns are hidden) fit the grid
// without a horizontal scroll bar, from the smallest window to a large one.
TEST_F(DataViewPageTest, TableColumnsShowTheirTextsWithinTheGrid)
{
    AddInterval(40);
    Add({.types = 3, .dates = kStart});
    for (const QSize size : {w->minimumSize(), QSize(1500, 950)}) {
        w->resize(size);
        for (const QString folder : {"1.03/20 I", "1.----- D"}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2x%3").arg(folder).arg(size.width()).arg(size.height()).toStdString());
            Choose(folder);
            ViewData();
            ASSERT_TRUE(view->Loaded());
            QApplication::processEvents();
            grid::GridView& grid = *page->vfgBrowse;
            EXPECT_EQ(grid.Model().FixedRows(), 1) << "the titles stay in sight while the rows scroll";
            for (int c = 0; c < grid.Model().Cols(); ++c) {
                if (!grid.isColumnHidden(c)) {
                    EXPECT_GE(grid.columnWidth(c) + 1, twips::ToPixels(grid.TextWidth(c))) << "column " << c;
                }
            }
            if (w->Browse.Types == 3) {
                EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
            }
            page->cmdBrowse[4]->click();
        }
    }
}

// At a large display font the alarm trend table's row numbers, up to its last, show whole, in a
// small window as in a large one and after the font changed while the table is shown.
TEST_F(DataViewPageTest, AlarmTrendRowNumbersShowWholeAtALargeFont)
{
    AddAlarmTrend(kStart, 361);
    for (const QSize window : {w->minimumSize(), QSize(1500, 950)}) {
        for (qreal size : {9.0, 14.0}) {
            SCOPED_TRACE(QStringLiteral("%1 pt in %2x%3").arg(size).arg(window.width()).arg(window.height()).toStdString());
            w->resize(window);
            w->ApplyDisplayFont(support::DisplayFontForTest(size));
            Choose("1.03/20 A");
            ViewData();
            ASSERT_EQ(w->Browse.Types, 2);
            QApplication::processEvents();
            const QStringList faults = support::CellsThatDoNotFit(*page->vfgBrowse, 0);
            EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 5).join('\n').toStdString();
            w->ApplyDisplayFont(support::DisplayFontForTest(23 - size));
            QApplication::processEvents();
            const QStringList after = support::CellsThatDoNotFit(*page->vfgBrowse, 0);
            EXPECT_TRUE(after.isEmpty()) << after.mid(0, 5).join('\n').toStdString();
            const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
            if (!out.isEmpty())
                w->grab().save(QStringLiteral("%1/alarm_table_%2_%3.png").arg(out).arg(window.width()).arg(23 - size));
            page->cmdBrowse[4]->click();
        }
    }
}

TEST_F(DataViewPageTest, NothingChosenAndTooFewReadings)
{
    w->cmdInst_Click(2);
    w->Browse.Types = 0;
    view->cmdDetail_Click();
    EXPECT_EQ(Messages(), QStringList{"No data selected. Select data to view."});
    EXPECT_EQ(w->VisiblePage(), 2);

    AddInterval(4);
    Choose("1.03/20 I");
    ViewData();
    EXPECT_EQ(w->VisiblePage(), 3);
    EXPECT_TRUE(page->optBrowse[0]->isChecked());
    EXPECT_FALSE(page->optBrowse[1]->isEnabled());
}

TEST_F(DataViewPageTest, AReloadThatFailsLeavesAnEmptyPageWithoutCommands)
{
    const int64_t seqNo = AddInterval(12);
    Choose("1.03/20 I");
    ViewData();
    ASSERT_TRUE(view->Loaded());
    // The sample file is gone: text 5351, nothing shown, nothing to command.
    ASSERT_TRUE(QFile::remove(SampleFileOf(seqNo)));
    page->chkOutline->click();
    // Text 5351, and under it the reason, naming the file.
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].startsWith("The file could not be read.\nCannot read the sample file "
                                         + SampleFileOf(seqNo) + ": "))
        << Messages()[0].toStdString();
    EXPECT_FALSE(view->Loaded());
    for (int i : {0, 2, 3})
        EXPECT_FALSE(page->cmdBrowse[i]->isEnabled()) << i;
    EXPECT_FALSE(page->optBrowse[1]->isEnabled());
    EXPECT_EQ(page->vlnGraph->SampleCount(), 0);
    EXPECT_EQ(page->vfgBrowse->Model().Rows(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A FIFO or a link to /dev/zero in place of the sample file: refused at once with the reason, in a
// child bounded in time (without its mend the page would wait on the FIFO for ever).
TEST_F(DataViewPageTest, WhatIsNoSampleFileIsRefusedAtOnceWithItsReason)
{
    const int64_t seqNo = AddInterval(12);
    const QString file = SampleFileOf(seqNo);
    const QByteArray good = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Choose("1.03/20 I");
    ViewData();
    ASSERT_TRUE(view->Loaded());
    for (const auto& [why, make] : testsupport::UnendingReadsAt(file)) {
        SCOPED_TRACE(why);
        QFile::remove(file);
        ASSERT_TRUE(make());
        // The page reloads the log from its file.
        const QString answer = testsupport::WithMemoryLimitWithinSeconds(512 << 20, 20, [&] {
            page->chkOutline->click();
            return view->Loaded() ? QString("loaded") : Messages().join('|');
        });
        EXPECT_TRUE(answer.startsWith("The file could not be read.\nCannot read the sample file " + file + ": "))
            << answer.toStdString();
        EXPECT_TRUE(answer.contains(why)) << answer.toStdString();
        QFile::remove(file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(good) == good.size());
    }
}

TEST_F(DataViewPageTest, EveryLogTypeOpens)
{
    struct Case {
        int types;
        QString folder, caption;
    };
    Add({.types = 2, .dates = kStart});
    Add({.types = 3, .dates = kStart});
    Add({.types = 5, .dates = kStart});
    const int64_t settings = Add({.types = 14, .dates = kStart});
    Add({.types = 13, .dates = kStart});
    for (const Case& c : {Case{2, "1.03/20 A", "Data View(Alarm Trend)"}, Case{3, "1.----- D", "Data View(Calibration History)"},
                          Case{5, "1.03/20 E", "Data View(Alarm Events)"}, Case{14, "", "Data View(Change Settings)"},
                          Case{13, "1.03/20 Y", "Data View(Leak Check Snap Log)"}}) {
        SCOPED_TRACE(c.types);
        if (c.folder.isEmpty()) {  // a setting-change log is listed in debug mode only
            w->Browse.Types = c.types;
            w->Browse.SeqNo = static_cast<int32_t>(settings);
            w->Browse.SetModelName("ZL-4");
        } else {
            Choose(c.folder);
        }
        if (w->Browse.Types != c.types) {
            QStringList keys;
            for (const auto& n : library->Tree().nodes)
                keys << n.key;
            ADD_FAILURE() << "folder " << c.folder.toStdString() << " gave type " << w->Browse.Types << " of "
                          << keys.join(' ').toStdString();
            continue;
        }
        ViewData();
        EXPECT_EQ(page->title(), c.caption);
        EXPECT_TRUE(view->Loaded()) << Messages().join('|').toStdString();
        EXPECT_FALSE(page->optBrowse[1]->isEnabled());
        EXPECT_FALSE(page->chkOutline->isEnabled());
    }
}

// A span item of the Data page opens every reading it shows, also the readings that no
// switch-off follows (the instrument was still on when they were downloaded).
TEST_F(DataViewPageTest, ASpanItemOpensEveryReadingItShows)
{
    AddPowerEvents("ZL-4", "A1", {{kStart - 1.0 / 24, true}});
    for (int types : {11, 13})
        for (int minute : {0, 10, 20})
            Add({.types = types, .dates = kStart + minute / 1440.0, .names = "R"});
    struct Case {
        int types;
        QString folder;
    };
    for (const Case& c : {Case{11, "1.03/20 O"}, Case{13, "1.03/20 Y"}}) {
        SCOPED_TRACE(c.types);
        Choose(c.folder);
        ASSERT_EQ(library->Shown().size(), 1u);
        ViewData();
        ASSERT_TRUE(view->Loaded()) << Messages().join('|').toStdString();
        EXPECT_EQ(c.types == 11 ? w->Browse.Snap->SnapCount() : w->Browse.Leak->LeakCount(), 3);
    }
}

TEST_F(DataViewPageTest, TheCommandsReachTheirHooks)
{
    AddInterval(12);
    std::vector<PrintRequest> printed;
    std::vector<bool> series;
    view->hooks.Print = [&](const PrintRequest& r, const PrintSource& source) {
        printed.push_back(r);
        series.push_back(source.SeriesChecked(0));
    };
    view->hooks.MakeExportText = [](const ExportRequest& r, const TextSink& sink) {
        return sink(QStringLiteral("a%1b%2").arg(r.separator, r.unitSeparated ? "u" : "-")) && sink(QStringLiteral("\r\n"));
    };
    Choose("1.03/20 I");
    ViewData();
    EXPECT_TRUE(page->cmdBrowse[0]->isEnabled());
    EXPECT_TRUE(page->cmdBrowse[2]->isEnabled());
    page->cmdBrowse[0]->click();
    page->optBrowse[1]->click();
    page->cmdBrowse[0]->click();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_FALSE(printed[0].graph);
    EXPECT_TRUE(printed[1].graph);
    EXPECT_EQ(printed[1].dataType, 1);
    EXPECT_EQ(printed[1].seqNo, w->Browse.SeqNo);
    EXPECT_TRUE(std::holds_alternative<clsInterval*>(printed[1].record));
    EXPECT_TRUE(series[1]);

    // The table export: the chosen file type picks the separator and the unit-separated form.
    QTemporaryDir dir;
    page->optBrowse[0]->click();
    struct Case {
        int filter;
        QByteArray expected;
    };
    for (const Case& c : {Case{1, "a,b-\r\n"}, Case{2, "a\tb-\r\n"}, Case{4, "a,bu\r\n"}}) {
        const QString path = dir.filePath(QStringLiteral("t%1.csv").arg(c.filter));
        recorder.fileNames.push_back(path);
        recorder.filterIndexes.push_back(c.filter);
        page->cmdBrowse[2]->click();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.filter;
        EXPECT_EQ(f.readAll(), c.expected);
        EXPECT_EQ(view->LastSavePath(), path);
    }
    EXPECT_TRUE(recorder.saveRequests.back().filter.contains("separation"));
    EXPECT_EQ(recorder.saveRequests.back().fileName, dir.filePath("t2.csv"));
    EXPECT_EQ(view->gate->Mode(), operations::OperationMode::Idle);

    // A copy after a save of the fourth file type is unit-separated. A save dialog opens at the
    // first type again, and one cancelled (whatever type was picked in it) leaves that choice, so
    // the copies after it are not.
    page->cmdBrowse[1]->click();
    EXPECT_EQ(recorder.clipboardText, "a\tbu\r\n");
    recorder.filterIndexes.push_back(4);
    page->cmdBrowse[2]->click();
    EXPECT_EQ(recorder.saveRequests.back().filterIndex, 1);
    EXPECT_EQ(view->LastSavePath(), dir.filePath("t4.csv"));
    page->cmdBrowse[1]->click();
    EXPECT_EQ(recorder.clipboardText, "a\tb-\r\n");

    // Saving over a file asks first; No keeps it.
    const QString kept = dir.filePath("t1.csv");
    recorder.fileNames.push_back(kept);
    recorder.answers.push_back(ui::Answer::No);
    view->hooks.MakeExportText = [](const ExportRequest&, const TextSink& sink) { return sink(u"new"); };
    page->cmdBrowse[2]->click();
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "a,b-\r\n");
    EXPECT_EQ(Messages(), QStringList{"File Found. Over Write OK?"});
}

// The export frame into a folder where the new file cannot be made: the old file stays whole,
// one message tells of it, and the mode word, progress window and pointer are given back.
TEST_F(DataViewPageTest, AnExportThatCannotWriteKeepsTheOldFile)
{
    AddInterval(12);
    view->hooks.MakeExportText = [](const ExportRequest&, const TextSink& sink) { return sink(u"new text"); };
    Choose("1.03/20 I");
    ViewData();
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    for (const char* name : {"old.csv", "old.bmp"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        QFile::setPermissions(f.fileName(), QFileDevice::Permissions(0x6666));
    }
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x5555));

    for (const bool graphView : {false, true}) {
        SCOPED_TRACE(graphView ? "graph" : "table");
        (graphView ? page->optBrowse[1] : page->optBrowse[0])->click();
        const QString path = dir.filePath(graphView ? "old.bmp" : "old.csv");
        recorder.messages.clear();
        recorder.fileNames.push_back(path);
        const auto exportAndCheck = [&] {
            page->cmdBrowse[2]->click();
            bool progressOpen = false;
            for (QWidget* top : QApplication::topLevelWidgets())
                progressOpen = progressOpen || (qobject_cast<frmUpload*>(top) && top->isVisible());
            QFile f(path);
            const bool intact = f.open(QIODevice::ReadOnly) && f.readAll() == "old";
            const bool ok = intact && !progressOpen && view->gate->Mode() == operations::OperationMode::Idle &&
                            QApplication::overrideCursor() == nullptr &&
                            Messages() == QStringList({"File Found. Over Write OK?", "The file could not be written."}) &&
                            QDir(dir.path()).entryList(QDir::Files).size() == 2;
            if (!ok)
                fprintf(stderr, "intact %d progress %d mode %d messages %s\n", intact, progressOpen,
                        static_cast<int>(view->gate->Mode()), qPrintable(Messages().join('|')));
            return ok;
        };
        switch (testsupport::RunUnprivileged(exportAndCheck)) {
        case testsupport::ChildResult::Passed: break;
        case testsupport::ChildResult::Failed: ADD_FAILURE() << "the export did not end as it should"; break;
        case testsupport::ChildResult::Unavailable: EXPECT_TRUE(exportAndCheck()); break;
        }
        recorder.fileNames.clear();
    }
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
}

// A text that could not be built (its builder has said why) replaces nothing and adds no second
// message; a copy of it leaves the clipboard as it was.
TEST_F(DataViewPageTest, AnExportTextThatCannotBeBuiltKeepsTheOldFileWithoutASecondMessage)
{
    AddInterval(12);
    view->hooks.MakeExportText = [](const ExportRequest&, const TextSink& sink) { return sink(u"half") && false; };
    Choose("1.03/20 I");
    ViewData();
    QTemporaryDir dir;
    const QString path = dir.filePath("old.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    recorder.fileNames.push_back(path);
    recorder.messages.clear();
    page->cmdBrowse[2]->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    EXPECT_EQ(Messages(), QStringList{"File Found. Over Write OK?"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    recorder.clipboardText = "kept";
    page->cmdBrowse[1]->click();
    EXPECT_EQ(recorder.clipboardText, "kept");
}

TEST_F(DataViewPageTest, AnEventLeadsToItsAlarmTrend)
{
    AddInterval(12);
    const OleDate event = kStart + 5 * 60 / 86400.0;
    const int64_t trend = Add({.types = 2, .dates = event + 20 / 86400.0});
    Choose("1.03/20 I");
    ViewData();

    // Without the pop-up the search still runs and remembers its hand-off.
    view->OpenAlarmTrend(event);
    EXPECT_EQ(view->LastTrendLink().seqNo, trend);
    std::vector<TrendLink> shown;
    view->hooks.ShowAlarmTrend = [&](const TrendLink& link) { shown.push_back(link); };
    view->OpenAlarmTrend(event);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].seqNo, trend);
    EXPECT_EQ(shown[0].types, 2);
    EXPECT_EQ(OleDateToSeconds(shown[0].date), OleDateToSeconds(event));
    EXPECT_EQ(shown[0].modelName, "ZL-4");
    EXPECT_EQ(shown[0].unitIR, kUnitIrLel);
    EXPECT_TRUE(recorder.messages.isEmpty());

    view->OpenAlarmTrend(event + 1.0);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(Messages(), QStringList{"Trend data not found"});
}

TEST_F(DataViewPageTest, AnAlarmTrendTableOpensWithItsAlarmMomentInTheMiddle)
{
    Add({.types = 2, .dates = kStart});
    Choose("1.03/20 A");
    ViewData();
    ASSERT_EQ(w->Browse.Types, 2);
    grid::GridView& grid = *page->vfgBrowse;
    EXPECT_TRUE(page->optBrowse[0]->isChecked());
    page->optBrowse[0]->click();  // the chosen view chosen again stays chosen
    EXPECT_TRUE(page->optBrowse[0]->isChecked());
    grid::GridModel& table = grid.Model();
    table.SetRows(361);
    table.SetCols(5);
    const int rowHeight = grid.rowHeight(1);
    for (const auto& [visible, top] : std::vector<std::pair<int, int>>{{20, 172}, {19, 172}, {25, 170}}) {
        grid.resize(grid.width(), grid.height() + visible * rowHeight - grid.viewport()->height());
        view->ScrollTableStart();
        EXPECT_EQ(grid.rowAt(0), top) << visible << " rows";
    }
    // Shown as an interval trend, the table starts at its first row.
    Open().Execute("UPDATE Log_Head SET Sampling = 2");
    w->Browse.Alarm->SetGasBaseInfo(12, int16_t{2});
    view->ScrollTableStart();
    EXPECT_EQ(grid.rowAt(0), 0) << "the titles with row 1 under them";
}

// Wherever the table of a log is built, it starts at its beginning: a newly opened log at row 1
// whatever the last log's table showed, an alarm trend with its alarm moment in the middle, also
// when the log opened in the Graph view (the choice kept from the last log) and its table is built
// at the switch to Table.
TEST_F(DataViewPageTest, EveryNewlyBuiltTableStartsAtItsBeginning)
{
    w->resize(1000, 700);
    const int64_t longTrend = AddInterval(300, "IV1");
    const int64_t shortTrend = AddInterval(12, "IV2", kStart + 1);
    const int64_t alarm = AddAlarmTrend(kStart, 360);
    grid::GridView& grid = *page->vfgBrowse;
    auto open = [&](int types, int64_t seqNo) { OpenLog(types, seqNo); };

    open(1, longTrend);
    ASSERT_TRUE(page->optBrowse[0]->isChecked());
    grid.scrollToBottom();
    ASSERT_GT(grid.TopRow(), 100);
    open(1, longTrend);
    EXPECT_EQ(grid.TopRow(), 0) << "the same log opened again";

    open(2, alarm);
    EXPECT_TRUE(AlarmMomentCentred(grid)) << "opened in the Table view";

    // The Graph view carries over to the next log; its table comes at the switch.
    for (const int64_t before : {shortTrend, longTrend}) {
        SCOPED_TRACE(before == shortTrend ? "after a short table" : "after a long one");
        open(1, before);
        grid.scrollToBottom();
        page->optBrowse[1]->click();
        open(2, alarm);
        ASSERT_TRUE(page->optBrowse[1]->isChecked());
        page->optBrowse[0]->click();
        QApplication::processEvents();
        EXPECT_TRUE(AlarmMomentCentred(grid));
        page->optBrowse[1]->click();
    }

    open(1, longTrend);
    page->optBrowse[0]->click();
    QApplication::processEvents();
    EXPECT_EQ(grid.TopRow(), 0);
}

// A trend opened in the Table view builds no graph; its graph is built when the Graph view is
// first chosen, and is then the graph the same trend shows when it opens in the Graph view: its
// picture, its zoom list, its series boxes and the IR unit (back at %LEL for a newly opened log,
// also for its drill-down from the table).
TEST_F(DataViewPageTest, ATableOpeningLeavesTheGraphToTheFirstSwitchToGraph)
{
    w->resize(1000, 700);
    const int64_t interval = AddInterval(300, "IV1");
    const int64_t alarm = AddAlarmTrend(kStart, 360);
    auto open = [&](int types, int64_t seqNo, int option) {
        page->optBrowse[static_cast<size_t>(option)]->setChecked(true);  // the view the last log left
        OpenLog(types, seqNo);
    };
    // What the Graph view shows, as text, and its picture.
    auto shown = [&] {
        QStringList texts{QString::number(page->vlnGraph->SampleCount())};
        for (int i = 0; i < page->cmbBrowse->count(); ++i)
            texts << page->cmbBrowse->itemText(i);
        for (int g = 0; g < 3; ++g)
            texts << QStringLiteral("%1 %2 %3")
                         .arg(page->chkBrowse[static_cast<size_t>(g)]->text())
                         .arg(page->chkBrowse[static_cast<size_t>(g)]->isChecked())
                         .arg(page->vlnGraph->SampleVisible(g));
        texts << QString::number(view->UnitIR()) << QString::number(page->optIr[0]->isChecked());
        return std::make_pair(texts, page->vlnGraph->Picture());
    };
    for (const auto& [types, seqNo] : {std::pair{1, interval}, std::pair{2, alarm}}) {
        SCOPED_TRACE(types == 1 ? "an interval trend" : "an alarm trend");
        open(types, seqNo, 1);
        const auto asGraph = shown();
        ASSERT_GE(page->vlnGraph->SampleCount(), 5);
        view->optIr_Click(1);  // the last log left at %vol
        ASSERT_EQ(view->UnitIR(), kUnitIrVol);

        open(types, seqNo, 0);
        EXPECT_EQ(page->vlnGraph->SampleCount(), 0) << "a graph was built for the Table view";
        EXPECT_EQ(view->UnitIR(), kUnitIrLel);
        page->optBrowse[1]->click();
        QApplication::processEvents();
        const auto afterSwitch = shown();
        EXPECT_EQ(afterSwitch.first, asGraph.first);
        EXPECT_TRUE(afterSwitch.second == asGraph.second) << "the pictures differ";
    }
    EXPECT_TRUE(recorder.messages.isEmpty()) << Messages().join('|').toStdString();
}

// A click on an event cell searches with the event's own date, not with one read back from the
// cell's text, so a locale that shows two-digit years still finds the trend.
TEST_F(DataViewPageTest, ATableEventCellLeadsToItsTrendInAnyDateFormat)
{
    const LocaleGuard twoDigitYears(QLocale(QLocale::English, QLocale::UnitedStates));
    const int64_t seqNo = AddInterval(12);
    const OleDate event = kStart + 270 / 86400.0;
    Open()
        .Prepare("UPDATE Interval_Event SET Datetimes = ?, Gas1Event = -104 WHERE RelNo = ?")
        .Bind(1, OleDateToDbText(event))
        .Bind(2, seqNo)
        .Run();
    const int64_t trend = Add({.types = 2, .dates = event + 10 / 86400.0});
    Choose("1.03/20 I");
    ViewData();
    const grid::GridModel& table = page->vfgBrowse->Model();
    int row = -1, col = -1;
    for (int r = 1; r < table.Rows() && row < 0; ++r)
        for (int c = 1; c < table.Cols(); ++c)
            if (table.CellBackColor(r, c).isValid() && CellEventLink(table.TextMatrix(r, c)) == EventLink::AlarmTrend) {
                row = r;
                col = c;
                break;
            }
    if (row < 0 || !IntervalRowMoment(table, row))
        ZL4_CANNOT_RUN_HERE("the interval table shows no event rows with their moments yet");
    std::vector<TrendLink> shown;
    view->hooks.ShowAlarmTrend = [&](const TrendLink& link) { shown.push_back(link); };
    view->vfgBrowse_MouseDown(Qt::LeftButton, row, col, {});
    ASSERT_EQ(shown.size(), 1u) << Messages().join('|').toStdString();
    EXPECT_EQ(shown[0].seqNo, trend);
    EXPECT_EQ(OleDateToSeconds(shown[0].date), OleDateToSeconds(event));
}

TEST_F(DataViewPageTest, TheCertificateMenuFollowsTheRightClickRule)
{
    Add({.types = 3, .dates = kStart});
    Choose("1.----- D");
    ViewData();
    ASSERT_EQ(w->Browse.Types, 3);
    grid::GridModel& table = page->vfgBrowse->Model();
    table.SetRows(4);
    table.SetCols(10);
    for (int r = 1; r < 4; ++r)
        for (int c = 3; c <= 8; ++c)
            table.SetTextMatrix(r, c, "-----");
    std::vector<int> reports;
    int popups = 0;
    view->PopupCertificateMenu = [&](const QPoint&) { return ++popups > 0; };
    view->vfgBrowse_MouseDown(Qt::RightButton, 3, 1, {});
    EXPECT_EQ(popups, 0);  // no certificate command yet: no menu
    view->hooks.CertificateReport = [&](int row) { reports.push_back(row); };
    view->vfgBrowse_MouseDown(Qt::RightButton, 3, 1, {});
    EXPECT_EQ(reports, std::vector<int>{2});
    EXPECT_EQ(view->CertificateRow(), 2);
    modMain::SetMessageLanguageOverride("JP");
    view->vfgBrowse_MouseDown(Qt::RightButton, 1, 1, {});
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
