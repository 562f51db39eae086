// The pop-up window offscreen, opened through the hook's link on alarm trends of a small
// database: the Data View's choices it copies, the short record, the window data kept across
// openings, the export frame and its failures, the print hand-over.
#include "core/modMain.h"
#include "core/modMainText.h"
#include "mainwindow/dataview/DataViewController.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/Twips.h"
#include "mainwindow/shell/frmMain.h"
#include "popup/AlarmTrendPopup.h"
#include "printing/PrintedPdf.h"
#include "support/ReasonTexts.h"
#include "support/RecordingUi.h"
#include "support/StoredLogFixture.h"
#include "support/LooksCheck.h"
#include "support/TextFit.h"
#include "support/Watchdog.h"

#include "AlarmRecord.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
// Mouse input as the platform hands it over (a double click is press, release, press, release),
// not events sent straight to the widget.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

class PopupWindow : public StoredLogFixture {
protected:
    void SetUp() override
    {
        StoredLogFixture::SetUp();
        ui::Install(&fake);
        main = std::make_unique<frmMain>();
        main->InitMainDefaults();
        main->ApplyDisplayFont(shellsettings::ToQFont(modMain::FontSetting{}));
        main->LoadMainCaptions();
        main->resize(900, 700);
        popup = std::make_unique<popup::AlarmTrendPopup>(*main);
        DataView(true, false);
    }
    void TearDown() override
    {
        popup.reset();
        main.reset();
        ui::Install(nullptr);
        StoredLogFixture::TearDown();
    }

    // The Data View's view, summary and Event/Cursor boxes as the drill-down finds them.
    void DataView(bool table, bool summary, bool event = true, bool cursor = false)
    {
        DataViewPage& page = *main->DataView();
        page.optBrowse[table ? 0 : 1]->setChecked(true);
        page.vfgSummary->setVisible(summary);
        page.chkBrowse[6]->setChecked(event);
        page.chkBrowse[7]->setChecked(cursor);
    }

    // An alarm trend of n samples a minute apart with an infrared channel 0 (Factor 20 once read:
    // the column holds it for the normal range's decimals).
    int64_t AlarmTrend(int samples, float reading0 = 10)
    {
        const int64_t seq = Add({.types = 2, .dates = OleDateFromParts(2020, 3, 5, 10, ++logs_, 0),
                                 .names = QStringLiteral("al%1").arg(logs_)});
        db::Connection conn = Open();
        conn.Prepare("UPDATE Log_Head SET Interval = 10, Gas1Name = 'CH4', Gas1Unit = 'vol%', Gas1Full = 5, "
                     "Gas1Desit = 0.5, Gas1Point = 1, Gas1Factor = 2, Gas1Unit_l = '%LEL', Gas1Full_l = 100, "
                     "Gas1Point_l = 0, Gas1Enable = 1, Gas2Name = 'CO', Gas2Unit = 'ppm', Gas2Full = 500, "
                     "Gas2Point = 0, Gas2Enable = 1, Gas3Name = 'TMP', Gas3Unit = 'C', Gas3Full = 100, "
                     "Gas3Point = 0, Gas3Enable = 1 WHERE SeqNo = ?")
            .Bind(1, seq).Run();
        modTrendFile::SampleBuffer buffer;
        const OleDate start = OleDateFromParts(2020, 3, 5, 7, 0, 0);
        for (int i = 0; i < samples; ++i) {
            buffer.Put(i + 1, 1, reading0, start + i / 1440.0);
            buffer.Put(i + 1, 2, 5, start + i / 1440.0);
            buffer.Put(i + 1, 3, 20, start + i / 1440.0);
        }
        QFile f(SampleFileOf(seq));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(buffer.Bytes());
        return seq;
    }

    frmIntermittence& OpenPopup(int64_t seq, int16_t unitIR = dataview::kUnitIrLel)
    {
        frmIntermittence& w = popup->Load({seq, 2, 43895.5, QStringLiteral("ZL-4"), unitIR});
        w.show();
        return w;
    }

    // A builder of the export text that records its requests and gives a fixed text.
    void FakeExport(bool succeed = true)
    {
        popup->SetExportTextMaker([this, succeed](const dataview::ExportRequest& r, const dataview::TextSink& sink) {
            requests.push_back(r);
            sink(u"ZL-4 Data Sample (Alarm Trend)\r\n");
            sink(QString("Rows;%1\r\n").arg(r.browse->Alarm->DataCount()));
            return succeed;
        });
    }
    QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    ui::RecordingUi fake;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<popup::AlarmTrendPopup> popup;
    std::vector<dataview::ExportRequest> requests;
    int logs_ = 0;
};

}  // namespace

TEST_F(PopupWindow, OpensInTheDataViewsViewWithItsSummaryAndBoxes)
{
    DataView(false, true, true, true);
    frmIntermittence& w = OpenPopup(AlarmTrend(360, 120));
    EXPECT_EQ(w.windowTitle(), "ZL-4 - Data Logger Management Program [P.No.07115]");
    EXPECT_EQ(w.fraMenu->title(), "Data View(Alarm Trend)");
    EXPECT_TRUE(w.optBrowse[1]->isChecked());
    EXPECT_TRUE(w.optBrowse[1]->isEnabled());
    EXPECT_TRUE(w.vlnGraph->isVisible());
    EXPECT_FALSE(w.vfgBrowse->isVisible());
    EXPECT_TRUE(w.vfgSummary->isVisible());
    EXPECT_TRUE(w.chkBrowse[6]->isVisible() && w.chkBrowse[6]->isChecked());
    EXPECT_TRUE(w.chkBrowse[7]->isVisible() && w.chkBrowse[7]->isChecked());
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(w.chkBrowse[c]->isVisible() && w.chkBrowse[c]->isChecked()) << c;
    EXPECT_EQ(w.chkBrowse[2]->text(), "Temperature");
    EXPECT_TRUE(w.fraIr->isVisible()) << "channel 0 has two units";
    EXPECT_EQ(w.UnitIR(), dataview::kUnitIrVol) << "120 %LEL after the alarm is above 5 vol%";
    EXPECT_TRUE(w.optIr[1]->isChecked());
    EXPECT_EQ(w.cmbBrowse->count(), 6);
    EXPECT_EQ(w.vlnGraph->SampleCount(), 360);
    EXPECT_EQ(w.vfgBrowse->Model().Rows(), 361);
    EXPECT_GE(w.width(), twips::ToPixels(11640)) << "the minimum size";

    // A zoom factor chosen; any fill returns to 1.
    w.cmbBrowse->setCurrentIndex(3);
    w.cmbBrowse_Click();
    EXPECT_EQ(w.vlnGraph->Zoom(), 10);
    // The user's IR choice refills the graph in that unit and keeps the boxes.
    w.chkBrowse[1]->setChecked(false);
    w.chkBrowse_Click(1);
    w.optIr[0]->setChecked(true);
    w.optIr_Click(0);
    EXPECT_EQ(w.UnitIR(), dataview::kUnitIrLel);
    EXPECT_FLOAT_EQ(w.vlnGraph->valueY(0, 181), 100) << "120 %LEL clipped at the low range's full scale";
    EXPECT_FALSE(w.vlnGraph->SampleVisible(1));
    EXPECT_EQ(w.vlnGraph->Zoom(), 1);
    EXPECT_EQ(w.cmbBrowse->currentText(), "1");
    // Back to the table and the graph again: a fresh fill chooses anew.
    w.optBrowse[0]->setChecked(true);
    w.optBrowse_Click();
    EXPECT_FALSE(w.chkBrowse[0]->isVisible());
    EXPECT_FALSE(w.fraIr->isVisible());
    EXPECT_FALSE(w.cmbBrowse->isVisible());
    w.optBrowse[1]->setChecked(true);
    w.optBrowse_Click();
    EXPECT_EQ(w.UnitIR(), dataview::kUnitIrVol);
    EXPECT_TRUE(w.chkBrowse[1]->isChecked());
}

// The view already chosen, clicked or double-clicked again by mouse, stays chosen with its
// controls: the IR unit's options in the frame below must not count as the views' partners.
TEST_F(PopupWindow, TheChosenViewClickedAgainStaysChosenWithItsControls)
{
    for (const int view : {1, 0}) {
        for (const bool twice : {false, true}) {
            SCOPED_TRACE((view == 1 ? "Graph, " : "Table, ") + std::string(twice ? "double click" : "click"));
            DataView(view == 0, false, true, true);
            frmIntermittence& w = OpenPopup(AlarmTrend(360, 120));
            ASSERT_TRUE(w.optBrowse[view]->isChecked());
            QRadioButton* option = w.optBrowse[view];
            int changes = 0;  // not even cleared between the two clicks of a double click
            const QMetaObject::Connection counting =
                QObject::connect(option, &QRadioButton::toggled, [&changes] { ++changes; });
            const QPoint at(option->height() / 2, option->height() / 2);  // on its round mark
            if (twice)
                QTest::mouseDClick(option, Qt::LeftButton, {}, at);
            else
                QTest::mouseClick(option, Qt::LeftButton, {}, at);
            QObject::disconnect(counting);
            EXPECT_EQ(changes, 0);
            EXPECT_TRUE(w.optBrowse[view]->isChecked());
            EXPECT_FALSE(w.optBrowse[1 - view]->isChecked());
            EXPECT_EQ(w.vlnGraph->isVisible(), view == 1);
            EXPECT_EQ(w.vfgBrowse->isVisible(), view == 0);
            for (const QWidget* c : std::vector<const QWidget*>{w.chkBrowse[0], w.chkBrowse[1], w.chkBrowse[2],
                                                                 w.chkBrowse[6], w.chkBrowse[7], w.cmbBrowse, w.fraIr})
                EXPECT_EQ(c->isVisible(), view == 1) << c->metaObject()->className();
            EXPECT_TRUE(w.optIr[1]->isChecked()) << "the IR unit's choice is not the views'";
            w.close();
        }
    }
}

TEST_F(PopupWindow, FourSamplesOpenTheTableOnly)
{
    DataView(false, false);
    main->resize(300, 200);  // the main window keeps to its own minimum, which the pop-up takes
    frmIntermittence& w = OpenPopup(AlarmTrend(4));
    EXPECT_EQ(w.size(), main->size());
    w.resize(300, 200);
    w.Form_Resize();
    EXPECT_EQ(w.size(), QSize(twips::ToPixels(11640), twips::ToPixels(8250)));
    EXPECT_TRUE(w.optBrowse[0]->isChecked());
    EXPECT_FALSE(w.optBrowse[1]->isEnabled());
    EXPECT_TRUE(w.vfgBrowse->isVisible());
    EXPECT_FALSE(w.vlnGraph->isVisible());
    EXPECT_FALSE(w.vfgSummary->isVisible());
    EXPECT_EQ(w.vfgBrowse->Model().Rows(), 5);
    EXPECT_EQ(w.vfgBrowse->Model().TextMatrix(1, 2), "0.5 vol%");

    // Five samples enable the graph again; a log without a head row opens empty, silently.
    w.close();
    frmIntermittence& again = OpenPopup(AlarmTrend(5));
    EXPECT_TRUE(again.optBrowse[1]->isEnabled());
    again.close();
    frmIntermittence& missing = OpenPopup(9999);
    EXPECT_EQ(missing.vfgBrowse->Model().Rows(), 1);
    EXPECT_FALSE(missing.optBrowse[1]->isEnabled());
    EXPECT_TRUE(fake.messages.isEmpty());
}

// Whatever stands at the name of the alarm trend's sample file when it cannot be read: the File
// Error box with the file's own reason in the user's language, and the window open empty with
// nothing offered that acts on samples (Graph, Print, Export, Summary). A good file after them
// gives every command back. Nothing waits on the FIFO.
TEST_F(PopupWindow, ASampleFileThatCannotBeReadIsToldAndNothingActsOnIt)
{
    const support::Watchdog watchdog(60, "the pop-up over sample files that cannot be read");
    popup->SetPrintFunction([](const dataview::PrintRequest&, const dataview::PrintSource&) {});
    FakeExport();
    const int64_t seq = AlarmTrend(360);
    const QString file = SampleFileOf(seq);
    const QString elsewhere = dir_.filePath("elsewhere.Dat");
    const QByteArray good = Read(file);
    ASSERT_TRUE(QFile::copy(file, elsewhere));
    const auto clear = [&] { return QFile::remove(file) || QDir().rmdir(file) || !QFileInfo(file).exists(); };
    const auto write = [&](const QByteArray& bytes) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    struct Case {
        const char* what;
        std::function<bool()> plant;  // in place of the good file
        QString english, japanese;    // words of the reason; none: the file is read
        int samples = 0;              // read from it
    };
    const std::vector<Case> cases = {
        {"FIFO", [&] { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; },
         "it is a FIFO, not a file", "ファイルではなく FIFO です"},
        {"folder", [&] { return QDir().mkdir(file); }, "it is a folder, not a file", "ファイルではなくフォルダーです"},
        {"link to a good file", [&] { return QFile::link(elsewhere, file); },
         "it is a link, not a sample file the store wrote", "リンクであり、"},
        {"link to /dev/zero", [&] { return QFile::link("/dev/zero", file); }, "it is a link", "リンクであり、"},
        {"missing", [] { return true; }, "it cannot be read (", "読み込めません ("},
        // A file cut short in its last record is read as the Data View reads it, without that record.
        {"cut short", [&] { return write(good.chopped(5)); }, "", "", 359},
        {"good", [&] { return write(good); }, "", "", 360},
    };
    DataView(false, true);  // the Data View shows a graph with its summary
    for (const char* language : {"EN", "JP"}) {
        const testsupport::InLanguage pinned(language);
        const bool english = QLatin1String(language) == QLatin1String("EN");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + ", " + c.what);
            ASSERT_TRUE(clear());
            ASSERT_TRUE(c.plant());
            fake.messages.clear();
            frmIntermittence& w = OpenPopup(seq);
            const QString reason = english ? c.english : c.japanese;
            const bool told = !reason.isEmpty();
            if (told) {
                ASSERT_EQ(fake.messages.size(), 1);
                const ui::RecordedMessage& box = fake.messages[0];
                EXPECT_EQ(box.title, english ? "File Error" : "ファイルエラー");
                EXPECT_EQ(box.icon, ui::Icon::Critical);
                const QString head = english ? "The file could not be read.\nCannot read the sample file " + file + ": "
                                             : "ファイルを読み込めませんでした。\nサンプルファイル " + file + " を読み込めません: ";
                EXPECT_TRUE(box.text.startsWith(head + reason)) << box.text.toStdString();
            } else {
                EXPECT_TRUE(fake.messages.isEmpty()) << fake.messages.value(0).text.toStdString();
            }
            EXPECT_EQ(w.optBrowse[1]->isEnabled(), !told) << "Graph";
            EXPECT_EQ(w.optBrowse[0]->isChecked(), told) << "the Table view";
            EXPECT_EQ(w.cmdBrowse[0]->isEnabled(), !told) << "Print";
            EXPECT_EQ(w.cmdBrowse[2]->isEnabled(), !told) << "Export";
            EXPECT_EQ(w.cmdBrowse[3]->isEnabled(), !told) << "Summary";
            EXPECT_EQ(w.vfgSummary->isVisible(), !told) << "the summary of samples not read";
            EXPECT_TRUE(w.cmdBrowse[4]->isEnabled()) << "Return";
            EXPECT_EQ(w.Browse.Alarm->DataCount(), c.samples);
            w.close();
        }
    }
    ASSERT_TRUE(clear());
}

TEST_F(PopupWindow, SecondOpeningClearsTheRecordAndKeepsTheExportPath)
{
    FakeExport();
    frmIntermittence& w = OpenPopup(AlarmTrend(200));
    const QString first = dir_.filePath("first.txt");
    fake.fileNames.push_back(first);
    fake.filterIndexes.push_back(2);
    w.cmdBrowse_Click(2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].separator, "\t");
    EXPECT_FALSE(requests[0].unitSeparated);
    EXPECT_TRUE(requests[0].forFile);
    EXPECT_EQ(requests[0].browse->Types, 2);
    EXPECT_EQ(Read(first), "ZL-4 Data Sample (Alarm Trend)\r\nRows;200\r\n");
    EXPECT_EQ(w.LastExportPath(), first);
    EXPECT_EQ(fake.saveRequests.last().fileName, main->AppFolder() + "/Sample.csv");
    w.close();

    frmIntermittence& again = OpenPopup(AlarmTrend(7));
    EXPECT_EQ(&again, &w) << "one window for the run";
    EXPECT_EQ(again.vfgBrowse->Model().Rows(), 8);
    const QString second = dir_.filePath("second.csv");
    fake.fileNames.push_back(second);
    fake.filterIndexes.push_back(4);
    again.cmdBrowse_Click(2);
    EXPECT_EQ(fake.saveRequests.last().fileName, dir_.filePath("first.csv"));
    EXPECT_EQ(requests.back().separator, ",");
    EXPECT_TRUE(requests.back().unitSeparated);
    EXPECT_EQ(Read(second), "ZL-4 Data Sample (Alarm Trend)\r\nRows;7\r\n");
}

// The save dialog's four table entries: only the second writes TAB, only the fourth the unit
// separator; the third is comma text like the first.
TEST_F(PopupWindow, EachFilterEntryChoosesItsSeparatorAndUnitForm)
{
    FakeExport();
    frmIntermittence& w = OpenPopup(AlarmTrend(5));
    struct Case {
        int filterIndex;
        QString separator;
        bool unitSeparated;
    };
    const Case cases[] = {{1, modMain::ListSeparator(), false},
                          {2, "\t", false},
                          {3, modMain::ListSeparator(), false},
                          {4, modMain::ListSeparator(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filterIndex);
        requests.clear();
        fake.fileNames.push_back(dir_.filePath(QStringLiteral("entry%1.csv").arg(c.filterIndex)));
        fake.filterIndexes.push_back(c.filterIndex);
        w.cmdBrowse_Click(2);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].separator, c.separator);
        EXPECT_EQ(requests[0].unitSeparated, c.unitSeparated);
    }
}

TEST_F(PopupWindow, FailedExportKeepsTheOldFileAndPathAndSaysSo)
{
    FakeExport(false);
    frmIntermittence& w = OpenPopup(AlarmTrend(10));
    const QString old = dir_.filePath("old.csv");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // The builder fails (and says why itself): the file is untouched (answered Yes to replacing
    // it), and the window adds no second message.
    fake.fileNames.push_back(old);
    fake.answers.push_back(ui::Answer::Yes);
    w.cmdBrowse_Click(2);
    EXPECT_EQ(Read(old), "old");
    EXPECT_EQ(w.LastExportPath(), "");
    ASSERT_EQ(fake.messages.size(), 1);
    EXPECT_EQ(fake.messages[0].title, "Override");

    // A folder that cannot be written: said so, nothing remembered.
    FakeExport(true);
    fake.fileNames.push_back(dir_.filePath("no/such/folder/x.csv"));
    w.cmdBrowse_Click(2);
    ASSERT_EQ(fake.messages.size(), 2);
    EXPECT_EQ(fake.messages[1].title, "File Error");
    EXPECT_EQ(w.LastExportPath(), "");

    // No to the question, and a cancelled dialog: silent, nothing written.
    fake.fileNames.push_back(old);
    fake.answers.push_back(ui::Answer::No);
    w.cmdBrowse_Click(2);
    w.cmdBrowse_Click(2);  // no file name queued: cancelled
    EXPECT_EQ(Read(old), "old");
    EXPECT_EQ(fake.messages.size(), 3) << "only the overwrite question";
    EXPECT_EQ(w.LastExportPath(), "");
}

TEST_F(PopupWindow, GraphSavedAsBitmapAndTheExportDisabledWithoutABuilder)
{
    DataView(false, false);
    frmIntermittence& w = OpenPopup(AlarmTrend(360));
    EXPECT_TRUE(w.cmdBrowse[2]->isEnabled()) << "the picture needs no text builder";
    const QString path = dir_.filePath("graph.bmp");
    fake.fileNames.push_back(path);
    w.cmdBrowse_Click(2);
    const QByteArray bytes = Read(path);
    EXPECT_TRUE(bytes.startsWith("BM"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, "BMP"));
    EXPECT_EQ(image.size(), w.vlnGraph->Picture().size());
    EXPECT_EQ(w.LastExportPath(), path);
    w.optBrowse[0]->setChecked(true);
    w.optBrowse_Click();
    EXPECT_FALSE(w.cmdBrowse[2]->isEnabled());
    EXPECT_FALSE(w.cmdBrowse[0]->isEnabled()) << "no print job given";
}

TEST_F(PopupWindow, PrintHandsTheRecordAndTheWindowToThePrintJob)
{
    std::vector<dataview::PrintRequest> jobs;
    std::vector<std::array<bool, 3>> series;
    std::vector<int> tableRows;
    popup->SetPrintFunction([&](const dataview::PrintRequest& r, const dataview::PrintSource& source) {
        jobs.push_back(r);
        series.push_back({source.SeriesChecked(0), source.SeriesChecked(1), source.SeriesChecked(2)});
        tableRows.push_back(source.BrowseTable().Rows());
    });
    DataView(false, false);
    frmIntermittence& w = OpenPopup(AlarmTrend(360, 4));
    w.chkBrowse[1]->setChecked(false);
    w.chkBrowse_Click(1);
    ASSERT_TRUE(w.cmdBrowse[0]->isEnabled());
    w.cmdBrowse_Click(0);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].graph);
    EXPECT_EQ(jobs[0].dataType, 2);
    EXPECT_EQ(jobs[0].seqNo, 0);
    EXPECT_EQ(jobs[0].modelName, "ZL-4");
    EXPECT_EQ(jobs[0].unitIR, dataview::kUnitIrLel);
    ASSERT_TRUE(std::holds_alternative<clsAlarm*>(jobs[0].record));
    EXPECT_EQ(std::get<clsAlarm*>(jobs[0].record)->DataCount(), 360);
    EXPECT_EQ(series[0], (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(tableRows[0], 361);
    w.optBrowse[0]->setChecked(true);
    w.optBrowse_Click();
    w.cmdBrowse_Click(0);
    EXPECT_FALSE(jobs[1].graph);
}

TEST_F(PopupWindow, TheMainWindowMayEndBeforeTheOwner)
{
    OpenPopup(AlarmTrend(5));
    ASSERT_NE(popup->Window(), nullptr);
    main.reset();
    EXPECT_EQ(popup->Window(), nullptr);
}

TEST_F(PopupWindow, SummaryTogglesAndTheAlarmRowIsScrolledIntoView)
{
    frmIntermittence& w = OpenPopup(AlarmTrend(360));
    const QRect table = w.vfgBrowse->geometry();
    w.cmdBrowse_Click(3);
    EXPECT_TRUE(w.vfgSummary->isVisible());
    EXPECT_LT(w.vfgBrowse->height(), table.height());
    w.cmdBrowse_Click(3);
    EXPECT_FALSE(w.vfgSummary->isVisible());
    EXPECT_EQ(w.vfgBrowse->geometry(), table);
    EXPECT_LE(w.vfgBrowse->TopRow(), 181);
    EXPECT_GE(w.vfgBrowse->BottomRow(), 181);
    EXPECT_GT(w.vfgBrowse->TopRow(), 100);
}

TEST_F(PopupWindow, TheDataViewsDrillDownOpensIt)
{
    modMain::CurrentSettings = modMain::Settings{};
    dataview::DataViewController view(*main);
    view.hooks.ShowAlarmTrend = [&](const dataview::TrendLink& link) { popup->Load(link).show(); };
    const int64_t interval = Add({.types = 1, .dates = OleDateFromParts(2020, 3, 5, 9, 0, 0)});
    main->Browse.Types = 1;
    main->Browse.SeqNo = static_cast<int32_t>(interval);
    main->Browse.SetModelName("ZL-4");
    main->Browse.Interval->Head().SerialNo = "A1";
    const int64_t trend = AlarmTrend(360);  // stored at 10:01 for serial A1
    DataView(true, true);
    view.OpenAlarmTrend(OleDateFromParts(2020, 3, 5, 10, 1, 0));
    frmIntermittence* w = popup->Window();
    ASSERT_NE(w, nullptr) << fake.messages.size();
    EXPECT_EQ(w->Browse.Alarm->SeqNo(), trend);
    EXPECT_EQ(w->Browse.Alarm->DataCount(), 360);
    EXPECT_EQ(w->ModelName(), "ZL-4");
    EXPECT_TRUE(w->vfgBrowse->isVisible());
    EXPECT_TRUE(w->vfgSummary->isVisible());
}

// At a large display font the table's row numbers, up to its last, show whole.
TEST_F(PopupWindow, RowNumbersShowWholeAtALargeFont)
{
    const int64_t seq = AlarmTrend(360);
    for (const char* language : {"EN", "JP"}) {
        for (qreal size : {9.0, 14.0}) {
            modMain::SetMessageLanguageOverride(language);
            main->ApplyDisplayFont(support::DisplayFontForTest(size));
            main->LoadMainCaptions();
            frmIntermittence& w = OpenPopup(seq);
            QApplication::processEvents();
            const QStringList faults = support::CellsThatDoNotFit(*w.vfgBrowse, 0);
            EXPECT_TRUE(faults.isEmpty()) << language << " " << size << " pt\n" << faults.mid(0, 5).join('\n').toStdString();
            const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
            if (!out.isEmpty())
                w.grab().save(QStringLiteral("%1/popup_%2_%3.png").arg(out).arg(language).arg(size));
        }
    }
    modMain::SetMessageLanguageOverride("");
}

// The window in English and Japanese, at 9 and 14 pt, at its smallest and large, with its table
// and summary and with its graph and events: every text whole, no two controls over each other,
// every cell and title in its column, the graph's texts and markers apart and off the frame.
TEST_F(PopupWindow, WholeAtEveryFontSizeAndLanguage)
{
    const int64_t seq = AlarmTrend(360);
    for (const char* language : {"EN", "JP"}) {
        for (qreal size : {9.0, 14.0}) {
            for (const QSize window : {QSize(1, 1), QSize(1900, 1100)}) {
                for (const bool graphView : {false, true}) {
                    const QString name = QStringLiteral("%1_%2pt_%3_%4")
                                             .arg(language).arg(size).arg(window.width())
                                             .arg(graphView ? "graph" : "table");
                    SCOPED_TRACE(name.toStdString());
                    modMain::SetMessageLanguageOverride(language);
                    main->ApplyDisplayFont(support::DisplayFontForTest(size));
                    main->LoadMainCaptions();
                    DataView(!graphView, true);
                    frmIntermittence& w = OpenPopup(seq);
                    w.vlnGraph->RecordDrawnTexts(true);
                    w.resize(window);
                    QApplication::processEvents();
                    QStringList faults;
                    auto add = [&](const QString& what, const QStringList& found) {
                        for (const QString& f : found.mid(0, 6))
                            faults << what + ": " + f;
                    };
                    add("text", support::TextsThatDoNotFit(w));
                    std::vector<const QWidget*> controls{w.optBrowse[0], w.optBrowse[1], w.chkEvent,  w.vfgSummary,
                                                         w.vfgBrowse,    w.vlnGraph,     w.lblTitle1, w.cmbBrowse,
                                                         w.fraIr};
                    for (int i : {0, 2, 3, 4})
                        controls.push_back(w.cmdBrowse[size_t(i)]);
                    for (const QCheckBox* b : w.chkBrowse)
                        controls.push_back(b);
                    add("overlap", support::WidgetsThatOverlap(controls));
                    add("table", support::TableCellsThatDoNotFit(*w.vfgBrowse));
                    add("table", support::ColumnsPastTheEdge(*w.vfgBrowse));
                    add("summary", support::ColumnsPastTheEdge(*w.vfgSummary));
                    add("summary", support::TableCellsThatDoNotFit(*w.vfgSummary));
                    if (w.vlnGraph->isVisible())
                        add("graph", support::GraphTextsThatOverlap(*w.vlnGraph));
                    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
                    const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
                    if (!out.isEmpty())
                        w.grab().save(QStringLiteral("%1/popup_%2.png").arg(out, name));
                }
            }
        }
    }
    modMain::SetMessageLanguageOverride("");
}

// An alarm trend stored with 360 samples whose file was cut to 1,010 bytes: the pop-up shows the
// 50 samples it holds and says so once; Print and Export ask before they go on. A whole file
// opens without a word. Both languages.
TEST_F(PopupWindow, ASampleFileCutShortShowsWhatItHoldsAndSaysSo)
{
    int jobs = 0;
    popup->SetPrintFunction([&](const dataview::PrintRequest&, const dataview::PrintSource&) { ++jobs; });
    FakeExport();
    DataView(true, true);
    for (const char* language : {"EN", "JP"}) {
        const testsupport::InLanguage pinned(language);
        const bool english = QLatin1String(language) == QLatin1String("EN");
        for (const qint64 bytes : {qint64{1010}, qint64{7200}}) {
            SCOPED_TRACE(std::string(language) + ", " + std::to_string(bytes) + " bytes");
            const bool cut = bytes < 7200;
            const int64_t seq = AlarmTrend(360);
            Open().Prepare("UPDATE Log_Head SET Dcount = 360 WHERE SeqNo = ?").Bind(1, seq).Run();
            const QString file = SampleFileOf(seq);
            ASSERT_TRUE(QFile(file).resize(bytes));
            fake.messages.clear();
            jobs = 0;
            frmIntermittence& w = OpenPopup(seq);
            EXPECT_EQ(w.Browse.Alarm->DataCount(), cut ? 50 : 360);
            EXPECT_EQ(w.vfgBrowse->Model().Rows(), cut ? 51 : 361);
            const QString notice = CutShortNotice(file);
            if (!cut) {
                const qsizetype asked = fake.saveRequests.size();
                w.cmdBrowse_Click(0);
                w.cmdBrowse_Click(2);
                EXPECT_EQ(jobs, 1);
                EXPECT_EQ(fake.saveRequests.size(), asked + 1);
                EXPECT_TRUE(fake.messages.isEmpty()) << fake.messages.value(0).text.toStdString();
                w.close();
                continue;
            }
            ASSERT_EQ(fake.messages.size(), 1);
            EXPECT_EQ(fake.messages[0].text,
                      notice + "\n" + (english ? "The samples it holds are shown." : "ファイルにあるサンプルだけを表示します。"));
            EXPECT_EQ(fake.messages[0].icon, ui::Icon::Warning);
            EXPECT_TRUE(w.cmdBrowse[0]->isEnabled() && w.cmdBrowse[2]->isEnabled()) << "what it holds may be printed and exported";

            fake.messages.clear();
            const qsizetype asked = fake.saveRequests.size();
            for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
                fake.answers.push_back(answer);
                w.cmdBrowse_Click(0);
            }
            for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
                fake.answers.push_back(answer);
                w.cmdBrowse_Click(2);  // the save dialog, cancelled, ends it
            }
            EXPECT_EQ(jobs, 1);
            EXPECT_EQ(fake.saveRequests.size(), asked + 1);
            ASSERT_EQ(fake.messages.size(), 4);
            for (int i = 0; i < 4; ++i) {
                const bool print = i < 2;
                EXPECT_EQ(fake.messages[i].text,
                          notice + "\n\n"
                              + (english ? (print ? "Print the samples it holds?" : "Export the samples it holds?")
                                         : (print ? "ファイルにあるサンプルだけを印刷しますか？"
                                                  : "ファイルにあるサンプルだけをエクスポートしますか？")))
                    << i;
                EXPECT_EQ(fake.messages[i].title, english ? (print ? "Print" : "Export") : (print ? "印刷" : "エクスポート"))
                    << i;
            }
            w.close();
        }
    }
}

// What the pop-up prints of a file cut short says so, in the words the window said it in, as the
// program prints it to a PDF file, from the table and from the graph; a whole file's page says
// nothing of it. Both languages.
TEST_F(PopupWindow, APrintedPageOfAFileCutShortSaysSoAndOneOfAWholeFileDoesNot)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QString pdf;
    int jobs = 0;
    popup->SetPrintFunction([&](const dataview::PrintRequest& request, const dataview::PrintSource& source) {
        ++jobs;
        printtest::PrintToPdf(request, source, pdf);
    });
    for (const char* language : {"EN", "JP"}) {
        const testsupport::InLanguage pinned(language);
        for (const bool table : {true, false}) {
            DataView(table, true);
            for (const bool cut : {true, false}) {
                pdf = out.filePath(QStringLiteral("popup_%1_%2_%3.pdf").arg(table ? "table" : "graph", cut ? "cut" : "whole", language));
                SCOPED_TRACE(pdf.toStdString());
                const int64_t seq = AlarmTrend(360);
                Open().Prepare("UPDATE Log_Head SET Dcount = 360 WHERE SeqNo = ?").Bind(1, seq).Run();
                ASSERT_TRUE(QFile(SampleFileOf(seq)).resize(cut ? 1010 : 7200));
                frmIntermittence& w = OpenPopup(seq);
                jobs = 0;
                fake.answers.push_back(ui::Answer::Yes);  // asked only for the file cut short
                w.cmdBrowse_Click(0);
                ASSERT_EQ(jobs, 1);
                EXPECT_EQ(printtest::PdfWords(pdf).contains(printtest::Unblanked(CutShortNotice(SampleFileOf(seq)))), cut);
                fake.answers.clear();
                w.close();
            }
        }
    }
}
