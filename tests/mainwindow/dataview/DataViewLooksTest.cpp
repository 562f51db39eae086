// How the Data View page looks with every kind of log, each with rows of the gases, readings and
// settings a user's logs hold (an empty table would prove nothing), in English and Japanese, at
// the display font's 9 and 14 pt, in the smallest window and a large one: every control shows its text whole,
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
#include "support/ImageBuilder.h"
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

snapshot::SnapGas Gas(const char* name, const char* unit, float full, int16_t decimals)
{
    snapshot::SnapGas g;
    g.Name = QString::fromLatin1(name);
    g.Unit = QString::fromLatin1(unit);
    g.Full = full;
    g.Point = decimals;
    g.Enable = true;
    return g;
}

// The readings' gases as an instrument names them, one a slot, and where a table shows their
// titles: a snapshot shows all six, a leak check gases 1 and 4, a benzene select its own.
const std::array<snapshot::SnapGas, 6> kSixGases{Gas("CH4", "%LEL", 100, 0), Gas("O2", "vol%", 25, 1),
                                                 Gas("CO", "ppm", 500, 0),    Gas("H2S", "ppm", 30, 1),
                                                 Gas("H2", "ppm", 2000, 0),  Gas("HC", "vol%", 100, 0)};
const std::array<snapshot::SnapGas, 6> kBenzene{Gas("C6H6", "ppm", 100, 1)};
struct GasTitles {
    int types;
    int firstColumn;
    QStringList names;
};
const GasTitles kGasTitles[] = {{11, 4, {"CH4", "O2", "CO", "H2S", "H2", "HC"}}, {13, 5, {"CH4", "H2S"}}, {16, 5, {"C6H6"}}};

class DataViewLooks : public DataViewFixture, protected DataViewWindow {
protected:
    void SetUp() override
    {
        DataViewFixture::SetUp();
        modMain::CurrentSettings = modMain::Settings{};
        modMain::ServiceMode = true;
        OpenDataViewWindow(dir_.path());
        page->vlnGraph->RecordDrawnTexts(true);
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

    // A snapshot of six gases with a warning and an alarm, a leak check's peak and a benzene
    // select's concentration, a minute apart in the power-on span of the instrument's events.
    void AddReadings()
    {
        snapshot::SnapRow six;
        six.GasValue = {12, 20.9f, 150, 0.5f, 230, 1};
        six.GasEvent = {1, 0, 2, 0, 0, 0};
        Add({.types = 11, .dates = kStart + 60 / 86400.0, .gases = kSixGases, .reading = six});
        Add({.types = 13, .dates = kStart + 120 / 86400.0, .gases = kSixGases, .reading = six});
        snapshot::SnapRow benzene;
        benzene.GasValue[0] = 2.5f;
        benzene.GasEvent[0] = 0;
        Add({.types = 16, .dates = kStart + 180 / 86400.0, .gases = kBenzene, .reading = benzene});
    }

    // An instrument's setting changes as a download stores them: its first settings (each one a
    // line, set over an erased block), then an alarm point and then the backlight time changed.
    void AddSettingChanges()
    {
        const int64_t seqNo = Add({.types = 14, .dates = kStart});
        QByteArray image = imagetest::ImageBuilder::DefaultSettingImage();
        std::vector<QByteArray> images{image};
        image.replace(13, 2, QByteArray("\x00\x96", 2));
        images.push_back(image);
        image.replace(79, 2, QByteArray("\x00\x3C", 2));
        images.push_back(image);
        db::Connection conn = Open();
        conn.Prepare("DELETE FROM Setting_Event WHERE RelNo = ?").Bind(1, seqNo).Run();  // the fixture's bare row
        for (size_t i = 0; i < images.size(); ++i)
            conn.Prepare("INSERT INTO Setting_Event (SeqNo, RelNo, ChangeDate, Pno, Dates, SettingData) "
                         "VALUES (?, ?, ?, ?, ?, ?)")
                .Bind(1, int64_t(i) + 1).Bind(2, seqNo).Bind(3, OleDateToDbText(kStart + double(i)))
                .Bind(4, QString::number(i + 1)).Bind(5, OleDateToDbText(kStart))
                .Bind(6, QString::fromLatin1(images[i].toHex()).toUpper()).Run();
    }

    // A sensor change with its sensor number, gas and full scale.
    void AddSensorChange()
    {
        const int64_t seqNo = Add({.types = 8, .dates = kStart});
        Open().Prepare("UPDATE SensorHistory SET SensorNo = 3, gasName = 'H2S', FullScale = 30.5 WHERE RelNo = ?")
            .Bind(1, seqNo).Run();
    }

    // The table has rows to lay out and they hold what a user's log holds: the readings' gas
    // titles name their gases, the sensor change its gas.
    void ExpectRealContent(int types)
    {
        const grid::GridModel& t = page->vfgBrowse->Model();
        ASSERT_GT(t.Rows(), 1) << "the table of log type " << types << " shows no rows to lay out";
        for (const GasTitles& g : kGasTitles) {
            for (int i = 0; g.types == types && i < g.names.size(); ++i) {
                const QString title = t.TextMatrix(0, g.firstColumn + i);
                EXPECT_TRUE(title.startsWith(g.names[i] + '('))
                    << "the title of " << g.names[i].toStdString() << " reads \"" << title.toStdString() << "\"";
            }
        }
        if (types == 8) {
            EXPECT_EQ(RowTexts(t, 1).mid(2, 2).join(", ").toStdString(), "3, H2S") << "the sensor change's number and gas";
        }
    }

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
    AddAlarmTrend(kStart, 361);
    for (int types : {3, 5, 6, 7, 10})
        Add({.types = types, .dates = kStart});
    AddReadings();
    AddSettingChanges();
    AddSensorChange();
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
                    ASSERT_NO_FATAL_FAILURE(ExpectRealContent(types));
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
