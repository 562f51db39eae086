// How the Data View page looks with every kind of log, in English and Japanese, at the display
// font's 9 and 14 pt, in the smallest window and a large one: every control shows its text whole,
// the controls of a row do not overlap, every cell and title of the tables fits its column and the
// graph's texts and event markers keep apart from each other and from the plot's frame. With
// ZL4_SCREENSHOT_DIR set, a picture of each combination is saved there.
#include "core/Settings.h"
#include "core/modMain.h"
#include "link/uclZmif.h"
#include "mainwindow/dataview/DataViewController.h"
#include "mainwindow/detail/DetailPage.h"
#include "mainwindow/library/LibraryPageCommands.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/frmMain.h"
#include "platform/grid/GridView.h"
#include "support/LooksCheck.h"
#include "support/RecordingUi.h"
#include "support/TextFit.h"

#include "DataViewFixture.h"
#include "DataViewWindow.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace dataview;

namespace {

const OleDate kStart = OleDateFromParts(2020, 3, 5, 10, 0, 0);

class DataViewLooks : public DataViewFixture, protected DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewFixture::SetUp();
        modMain::CurrentSettings = modMain::Settings{};
        modMain::ServiceMode = true;
        OpenDataViewWindow(dir_.path());
    }
    void TearDown() override
    {
        CloseDataViewWindow();
        modMain::ServiceMode = false;
        DataViewFixture::TearDown();
    }

    // An interval trend whose two gases go into alarm in the same minute, twice, then warn and
    // return to normal.
    void AddIntervalWithAlarms()
    {
        std::vector<IntervalEventRow> events(4);
        events[0].time = kStart + 300 / 86400.0;
        events[0].codes = {-104, -104, -101, -101};
        events[1].time = kStart + 320 / 86400.0;
        events[1].codes = {-105, -105, -101, -101};
        events[2].time = kStart + 600 / 86400.0;  // a warning and its end: the table's longest words
        events[2].codes = {-103, -103, -101, -101};
        events[3].time = kStart + 700 / 86400.0;
        events[3].codes = {-102, -102, -101, -101};
        StoreInterval(Head(kStart, kStart + 1000 / 86400.0), Samples(kStart, 100, 37), events);
    }

    // An alarm trend of n samples a minute apart with its three channels enabled.
    void AddAlarm(int n) { AddAlarmTrend(kStart, n); }

    // The type folders of the tree, one per kind of log stored.
    std::vector<std::pair<QString, int>> Folders()
    {
        w->DataChanged = true;
        w->cmdInst_Click(2);
        std::vector<std::pair<QString, int>> folders;
        for (const library::Node& n : library->Tree().nodes)
            if (n.kind == library::NodeKind::TypeFolder)
                folders.emplace_back(n.key, n.types);
        return folders;
    }
    void OpenLog(const QString& key)
    {
        w->DataChanged = true;
        w->cmdInst_Click(2);
        library->tvwLog_NodeClick(library->Tree().IndexOf(key));
        w->Data()->cmdDetail->click();
        QApplication::processEvents();
    }

    // Everything the page shows, checked; a picture saved when asked for.
    QStringList Faults(const QString& name, bool trend = false)
    {
        QApplication::processEvents();
        QStringList faults;
        auto add = [&](const QString& what, const QStringList& found) {
            for (const QString& f : found.mid(0, 6))
                faults << what + ": " + f;
        };
        add("text", support::TextsThatDoNotFit(*page));
        std::vector<const QWidget*> controls{page->optBrowse[0], page->optBrowse[1], page->chkEvent, page->chkOutline,
                                             page->vfgSummary,   page->vfgBrowse,    page->vlnGraph, page->lblTitle1,
                                             page->cmbBrowse,    page->fraIr};
        for (int i : {0, 2, 3, 4})
            controls.push_back(page->cmdBrowse[i]);
        for (const QCheckBox* b : page->chkBrowse)
            controls.push_back(b);
        add("overlap", support::WidgetsThatOverlap(controls));
        add("table", support::TableCellsThatDoNotFit(*page->vfgBrowse));
        add("summary", support::TableCellsThatDoNotFit(*page->vfgSummary));
        if (trend) {  // the trends' tables and summaries are as wide as their grids
            add("table", support::ColumnsPastTheEdge(*page->vfgBrowse));
            add("summary", support::ColumnsPastTheEdge(*page->vfgSummary));
        }
        if (page->vlnGraph->isVisible())
            add("graph", support::GraphTextsThatOverlap(*page->vlnGraph));
        const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
        if (!out.isEmpty())
            w->grab().save(QStringLiteral("%1/dataview_%2.png").arg(out, name));
        return faults;
    }

    ui::RecordingUi recorder;
    ui::ScopedUi scoped{recorder};
};

TEST_F(DataViewLooks, EveryLogKindWholeAtEveryFontSizeAndLanguage)
{
    AddIntervalWithAlarms();
    AddAlarm(361);
    for (int types : {3, 5, 6, 7, 8, 10, 11, 13, 14, 16})
        Add({.types = types, .dates = kStart});
    const std::vector<std::pair<QString, int>> folders = Folders();
    ASSERT_GE(folders.size(), 10U);
    for (const char* language : {"EN", "JP"}) {
        for (const qreal size : {9.0, 14.0}) {
            for (const QSize window : {w->minimumSize(), QSize(1900, 1100)}) {
                modMain::SetMessageLanguageOverride(language);
                w->ApplyDisplayFont(support::DisplayFontForTest(size));
                w->LoadMainCaptions();
                w->resize(window);
                for (const auto& [key, types] : folders) {
                    const QString name =
                        QStringLiteral("%1_%2pt_%3_type%4").arg(language).arg(size).arg(window.width()).arg(types);
                    SCOPED_TRACE(name.toStdString());
                    OpenLog(key);
                    ASSERT_EQ(w->VisiblePage(), 3);
                    const bool trend = types == 1 || types == 2;
                    QStringList faults = Faults(name + "_table", trend);
                    if (trend) {
                        page->cmdBrowse[3]->click();  // the summary
                        faults << Faults(name + "_summary", true);
                        page->optBrowse[1]->click();
                        if (!page->chkBrowse[6]->isChecked())
                            page->chkBrowse[6]->click();  // the events
                        faults << Faults(name + "_graph", true);
                        page->optBrowse[0]->click();
                        if (page->vfgSummary->isVisible())
                            page->cmdBrowse[3]->click();
                    }
                    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
                    page->cmdBrowse[4]->click();
                }
            }
        }
    }
    modMain::SetMessageLanguageOverride("");
}

}  // namespace
