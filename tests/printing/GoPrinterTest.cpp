// Whole jobs: the choice, the document, failures and cancels, and the PDF files they write,
// read back with pdftotext and pdfinfo.
#include "PrintFixtures.h"
#include "core/modGasCommon.h"
#include "logs/history/clsHistory.h"
#include "logs/settingchange/clsSettingEvent.h"
#include "logs/snapshot/clsLeak.h"
#include "logs/snapshot/clsSnapShot.h"
#include "printing/GoPrinter.h"
#include "support/StoredLogFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using print::RecordingSurface;
using namespace printing;
using namespace printtest;

namespace {

// Starts the program, waits at most 30 seconds and returns its standard output as UTF-8. If the
// program cannot start or is still running, whatever was read comes back, possibly nothing, so the
// failure shows in the checks on that text rather than here.
QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What a fake document received. The job owns and destroys the document itself, so the test
// keeps the page and the counts.
struct FakeDevice {
    // Marking the surface as a printer turns on page breaks, which PageWriter only makes on a
    // printer surface.
    FakeDevice(double w, double h) : surface(w, h) { surface.SetPrinter(true); }
    RecordingSurface surface;
    // Each counts the calls of Finish and Abort. After a job one of them should be 1 and the other
    // 0.
    int finished = 0;
    int aborted = 0;
};

// A document on the device's recording surface, as a device that may refuse landscape.
class FakeDocument : public PrintDocument {
public:
    // Holds a reference, so the FakeDevice must outlive the document that the job destroys.
    explicit FakeDocument(FakeDevice& device) : device_(device) {}
    print::Surface& Page() override { return device_.surface; }
    // Always reports success and leaves the error text untouched, so a job on this device can only
    // fail in its own drawing.
    bool Finish(QString*) override
    {
        ++device_.finished;
        return true;
    }
    void Abort() override { ++device_.aborted; }

private:
    FakeDevice& device_;
};

class GoPrinterTest : public StoredLogFixture {
protected:
    // Every service is wired here, and the tests replace single ones afterwards.
    void SetUp() override
    {
        StoredLogFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        pdf = out.filePath("job.pdf");
        // Counts each ask and refuses when cancel is set. The lambda reads pdf when it is called,
        // not when it is made, so a test that points pdf elsewhere before GoPrinter writes there.
        services.choose = [this]() -> std::optional<Destination> {
            ++asked;
            if (cancel)
                return std::nullopt;
            Destination d;
            d.pdf = true;
            d.file = pdf;
            return d;
        };
        // The real OpenDocument writes a real PDF, so pdftotext and pdfinfo can read each job's
        // output back.
        services.open = OpenDocument;
        // Keeps the count and the text of every failure message. The tests expect exactly one
        // message per failed job.
        services.failed = [this](const QString& why) {
            ++messages;
            reasons << why;
        };
        services.look = CurrentGraphLook();
    }
    void TearDown() override
    {
        // ZL4_KEEP_PDF names a folder that keeps each test's document, to look at by hand.
        const QString keep = qEnvironmentVariable("ZL4_KEEP_PDF");
        // Copies only when the variable is set and the test actually left a document.
        if (!keep.isEmpty() && QFile::exists(pdf))
            QFile::copy(pdf, keep + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf");
        StoredLogFixture::TearDown();
    }
    // Adds only the log's head row, with no event rows. Tests add those, or rely on a table being
    // absent.
    void AddEventHead(int64_t seqNo, int types)
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        conn.Prepare("INSERT INTO Log_Head (SeqNo, Model, Types, Names, Dates, FolderID, SerialNo, StationID, UserID) "
                     "VALUES (?, 'ZL-4', ?, 'Events', ?, '-----', 'SN9', 'ST9', 'U9')")
            .Bind(1, seqNo).Bind(2, int64_t(types)).Bind(3, OleDateToDbText(kStart)).Run();
    }
    // Hidden files are listed too, so a leftover temporary file with a dotted name would still
    // fail the one-file checks.
    QStringList Files() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }
    // With -layout, each page's columns keep their order on a line, which the indexOf ordering
    // checks rely on.
    QString Text() const { return RunTool("pdftotext", {"-layout", pdf, "-"}); }

    QTemporaryDir out;
    QString pdf;
    PrintServices services;
    int asked = 0;
    int messages = 0;
    // The list of reasons grows in step with messages.
    QStringList reasons;  // what each message said beside "Printing failed."
    bool cancel = false;
    FakeSource source;
};

TEST_F(GoPrinterTest, ACancelledChoicePrintsNothingAndSaysNothing)
{
    // Makes the choice refuse, so GoPrinter must stop before it opens a document.
    cancel = true;
    bool opened = false;
    // Stands in for OpenDocument only to record whether it was ever reached.
    services.open = [&opened](const Destination&, int, QString*) {
        opened = true;
        return std::unique_ptr<PrintDocument>();
    };
    PrintJob job;
    job.DataType = 5;
    EXPECT_EQ(GoPrinter(job, services), JobOutcome::Cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages, 0);
}

TEST_F(GoPrinterTest, AnErrorMidJobLeavesNoFileAndSaysSoOnce)
{
    // The head row makes the job get as far as the missing Sensor table, where the database throws
    // partway through the job.
    AddEventHead(3, 8);  // a sensor history on a database without its table
    // A file already stands at the destination, to show that a failed job neither replaces nor
    // removes it.
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();
    PrintJob job;
    job.DataType = 8;
    job.SeqNo = 3;
    job.ModelName = QStringLiteral("ZL-4");
    EXPECT_EQ(GoPrinter(job, services), JobOutcome::Failed);
    EXPECT_EQ(messages, 1);
    // The older file of that name stays as it was; no partial file is left beside it.
    EXPECT_EQ(Files(), QStringList{"job.pdf"});
    QFile check(pdf);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("older"));
}

TEST_F(GoPrinterTest, AnUnwritablePathSaysPrintingFailed)
{
    // The folders do not exist, so opening the document fails. The choose lambda picks up this new
    // path.
    pdf = out.filePath("missing/folder/job.pdf");
    PrintJob job;
    job.DataType = 5;
    EXPECT_EQ(GoPrinter(job, services), JobOutcome::Failed);
    EXPECT_EQ(messages, 1);
}

TEST_F(GoPrinterTest, AJobWithoutTheRecordOfItsKindIsNotMade)
{
    // An interval job (kind 1) needs both its record and a source. Without the record, MakeJob
    // gives a reason. An event list (kind 5) needs neither.
    dataview::PrintRequest request;
    request.dataType = 1;
    QString why;
    EXPECT_FALSE(MakeJob(request, &source, &why));
    EXPECT_FALSE(why.isEmpty());
    clsInterval interval;
    request.record = &interval;
    EXPECT_TRUE(MakeJob(request, &source));
    EXPECT_FALSE(MakeJob(request, nullptr));
    request.dataType = 5;
    // Resets the record to an empty one.
    request.record = {};
    EXPECT_TRUE(MakeJob(request, nullptr));
}

TEST_F(GoPrinterTest, ADeviceThatRefusesLandscapePrintsTheListInItsPortrait)
{
    FakeDevice device(11000, 16000);
    // Shadows the fixture's counter. Here it keeps the orientation value the job passed to open,
    // expected to be 2.
    int asked = 0;
    services.open = [&](const Destination&, int orientation, QString*) {
        asked = orientation;
        return std::unique_ptr<PrintDocument>(std::make_unique<FakeDocument>(device));
    };
    // With a form font of 10, the portrait list is drawn at 0.65 × 10 = 6.5 points, the size
    // checked below.
    services.formFontSize = 10;
    grid::GridModel list;
    list.SetRows(2);
    list.SetCols(7);
    list.SetTextMatrix(1, 0, "1");
    const auto job = MakeHistoryListJob(kLastCalibration, list);
    ASSERT_TRUE(job);
    EXPECT_EQ(GoPrinter(*job, services), JobOutcome::Printed);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(device.finished, 1);
    EXPECT_EQ(device.aborted, 0);
    const auto texts = device.surface.Texts("1");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].font.pointSizeF(), 6.5);
}

TEST_F(GoPrinterTest, ACalibrationReportDrawsItsPageUnderItsTitleAndAFailureAborts)
{
    // The body starts at y 3000, below the report title that the header draws.
    PrintJob job = MakeReportJob([](PageWriter& w) {
        w.S.SetCurrentY(3000);
        w.S.Print(QStringLiteral("Report body"), true);
    });
    ASSERT_EQ(GoPrinter(job, services), JobOutcome::Printed);
    const QString text = Text();
    EXPECT_LT(text.indexOf("CALIBRATION REPORT"), text.indexOf("Report body"));
    EXPECT_FALSE(text.contains("ZL-4 Data Logger"));
    // A report page that throws must abort the document and leave no file behind.
    job.ReportPage = [](PageWriter&) { throw PrintError("no report"); };
    // Removing the earlier success's file makes the empty-folder check speak only for the failed
    // run.
    QFile::remove(pdf);
    EXPECT_EQ(GoPrinter(job, services), JobOutcome::Failed);
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(GoPrinterTest, AnIntervalTableOverSeveralPagesToPdf)
{
    clsInterval interval;
    BuildInterval(interval, 150);
    // 150 rows of 5 columns are enough to need three or more pages.
    source.Fill(150, 5);
    dataview::PrintRequest request;
    request.dataType = 1;
    request.record = &interval;
    const auto job = MakeJob(request, &source);
    ASSERT_TRUE(job);
    ASSERT_EQ(GoPrinter(*job, services), JobOutcome::Printed);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(Files(), QStringList{"job.pdf"});
    EXPECT_GE(PdfPages(pdf), 3);
    const QString text = Text();
    const qsizetype title = text.indexOf("ZL-4 Data Logger");
    const qsizetype property = text.indexOf("Property");
    const qsizetype gas = text.indexOf("CH4(100.0%LEL)");
    const qsizetype row150 = text.indexOf("150.4");
    // The logger title, the property block, the gas column title and the last row must come in
    // that order.
    EXPECT_TRUE(title >= 0 && title < property && property < gas && gas < row150) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("(Interval Trend)"));
    // Temperature appears once in each page's column titles and once more in the summary.
    EXPECT_EQ(text.count("Temperature"), PdfPages(pdf) + 1);  // every page's titles and the summary's
}

// The window's table of every kind that has one, long enough to break pages, to PDF.
TEST_F(GoPrinterTest, EveryTableKindToPdf)
{
    clsHistory history;
    clsSnapShot snap;
    clsLeak leak;
    clsSettingEvent setting;
    struct Case {
        int32_t dataType;
        dataview::PrintRecord record;
        int rows;
        int cols;
        QString subtitle;
        bool landscape;
    };
    // Each kind has enough rows to break pages, and a flag for whether its page should come out
    // landscape.
    const std::vector<Case> cases = {
        {3, &history, 3 * 40, 10, "(Calibration History)", false}, {10, &history, 4 * 30, 8, "(Bump Test)", false},
        {11, &snap, 2 * 60, 10, "(Normal Op Snap Log)", true},   {13, &leak, 90, 7, "(Leak Check Snap Log)", false},
        {14, &setting, 90, 4, "(Setting Event)", false},         {16, &snap, 90, 6, "(Benzene Select)", false},
    };
    const QString keep = qEnvironmentVariable("ZL4_KEEP_PDF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        // Each kind writes its own file, so a kept copy and pdfinfo's reading belong to that kind
        // only.
        pdf = out.filePath(QStringLiteral("kind%1.pdf").arg(c.dataType));
        source.Fill(c.rows, c.cols);
        dataview::PrintRequest request;
        request.dataType = c.dataType;
        request.record = c.record;
        const auto job = MakeJob(request, &source);
        ASSERT_TRUE(job);
        ASSERT_EQ(GoPrinter(*job, services), JobOutcome::Printed);
        const int pages = PdfPages(pdf);
        EXPECT_GE(pages, 2);
        const QString text = Text();
        // The subtitle is part of every page's header, so it counts exactly one per page.
        EXPECT_EQ(text.count(c.subtitle), pages);
        // Every row of the table, the last one included, and its record's rows on one page.
        EXPECT_TRUE(text.contains(QStringLiteral("%1.0").arg(c.rows)));
        // Takes the rest of pdfinfo's "Page size:" line. The width is the number before 'x' and
        // the height the first word after it. Width above height means landscape.
        const QString size = RunTool("pdfinfo", {pdf}).section("Page size:", 1).section('\n', 0, 0);
        EXPECT_EQ(size.section('x', 0, 0).trimmed().toDouble() > size.section('x', 1).trimmed().section(' ', 0, 0).toDouble(),
                  c.landscape);
        if (!keep.isEmpty())
            QFile::copy(pdf, keep + "/" + QFileInfo(pdf).fileName());
    }
    EXPECT_EQ(messages, 0);
}

// A snapshot of six named gases on a landscape page: every title and value reads whole, none
// run together with its neighbour or cut at the page's edge.
TEST_F(GoPrinterTest, ASnapshotOfSixNamedGasesToPdf)
{
    clsSnapShot snap;
    const QStringList names{"CH4", "O2", "H2S", "CO", "SO2", "Temperature"};
    for (int g = 0; g < 6; ++g) {
        // Gives each of the six gases a name and unit, with the last one named Temperature in C,
        // so the column titles differ in length.
        snap.SetGasListInfo(g, 0, names[g]);
        snap.SetGasListInfo(g, 1, g == 5 ? 100.0f : 500.0f);
        snap.SetGasListInfo(g, 3, int16_t(g == 2 ? 2 : 1));
        snap.SetGasListInfo(g, 4, g == 5 ? QStringLiteral("C") : QStringLiteral("ppm"));
    }
    source.Fill(4, 10);
    // Value columns 4 to 9 hold text such as "404.5 ppm" in row 4, the last row. The check below
    // looks for 404.5 to 409.5 there.
    for (int r = 1; r <= 4; ++r)
        for (int c = 4; c < 10; ++c)
            source.table.SetTextMatrix(r, c, QStringLiteral("%1.5 ppm").arg(100 * r + c));
    dataview::PrintRequest request;
    request.dataType = 11;
    request.record = &snap;
    const auto job = MakeJob(request, &source);
    ASSERT_TRUE(job);
    ASSERT_EQ(GoPrinter(*job, services), JobOutcome::Printed);
    // Splitting on white space makes a title that runs into its neighbour a single unmatched word,
    // so the contains checks catch text that is run together or cut off.
    const QStringList words = Text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (int g = 0; g < 6; ++g) {
        const QString title = modGasCommon::GasColumnTitle(&snap, int16_t(g));
        EXPECT_TRUE(words.contains(title)) << title.toStdString();
    }
    for (int c = 4; c < 10; ++c)
        EXPECT_TRUE(words.contains(QStringLiteral("%1.5").arg(400 + c))) << c;
}

TEST_F(GoPrinterTest, TheGraphPageUnderItsSummaryToPdf)
{
    clsAlarm alarm;
    BuildAlarm(alarm);
    dataview::PrintRequest request;
    request.dataType = 2;
    request.graph = true;
    request.record = &alarm;
    const auto job = MakeJob(request, &source);
    // A graph request must make a job with PrintType set.
    ASSERT_TRUE(job && job->PrintType);
    ASSERT_EQ(GoPrinter(*job, services), JobOutcome::Printed);
    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = Text();
    EXPECT_TRUE(text.contains("Data Browse (AL0001) - Alarm Trend"));
    // The alarm summary comes first on the one page, and the graph's title follows under it.
    EXPECT_LT(text.indexOf("Alarm Date/Time"), text.indexOf("Data Browse (AL0001)"));
}

TEST_F(GoPrinterTest, TheLastCalibrationListPrintsLandscape)
{
    grid::GridModel list;
    list.SetRows(3);
    list.SetCols(9);
    // Nine column titles. Only the first seven are printed, so "A" and "B" never appear.
    const QStringList titles = QStringLiteral("No.|SerialNo|UserID|StationID|Gas1Date|Gas2Date|Last Download|A|B").split('|');
    for (int c = 0; c < 9; ++c)
        list.SetTextMatrix(0, c, titles[c]);
    list.SetTextMatrix(1, 1, "SN-ONE");
    list.SetTextMatrix(2, 1, "SN-TWO");
    const auto job = MakeHistoryListJob(kLastCalibration, list);
    ASSERT_EQ(GoPrinter(*job, services), JobOutcome::Printed);
    const QString info = RunTool("pdfinfo", {pdf});
    const QString size = info.section("Page size:", 1).section('\n', 0, 0);
    const double w = size.section('x', 0, 0).trimmed().toDouble();
    const double h = size.section('x', 1).trimmed().section(' ', 0, 0).toDouble();
    EXPECT_GT(w, h) << size.toStdString();
    const QString text = Text();
    EXPECT_TRUE(text.contains("(Last Calibration)"));
    EXPECT_LT(text.indexOf("SN-ONE"), text.indexOf("SN-TWO"));
    EXPECT_TRUE(text.contains("Last Download"));
}

TEST_F(GoPrinterTest, AnEventListOverTwoPagesToPdf)
{
    AddEventHead(7, 7);
    {
        db::Connection conn = db::Connection::Open(dbPath_);
        // 80 power events an hour apart (1/24 of a day), alternating Power_Type 0 and -1, so both
        // ON and OFF appear.
        for (int i = 0; i < 80; ++i)
            conn.Prepare("INSERT INTO Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) VALUES (?, 7, ?, ?, ?)")
                .Bind(1, int64_t(i + 1)).Bind(2, int64_t(i)).Bind(3, OleDateToDbText(kStart + i / 24.0))
                .Bind(4, int64_t(i % 2 ? -1 : 0)).Run();
    }
    PrintJob job;
    job.DataType = 7;
    job.SeqNo = 7;
    job.ModelName = QStringLiteral("ZL-4");
    ASSERT_EQ(GoPrinter(job, services), JobOutcome::Printed);
    EXPECT_EQ(PdfPages(pdf), 2);
    const QString text = Text();
    // Each of the two pages has the "(Power Event)" subtitle and a title row with "Power".
    EXPECT_EQ(text.count("Power"), 2 + 2);  // the subtitle and the title row on each page
    EXPECT_TRUE(text.contains(QRegularExpression("\\b80\\b")));
    EXPECT_TRUE(text.contains("ON") && text.contains("OFF"));
}

}  // namespace
