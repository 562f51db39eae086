// The export's failures and the fields that would shift columns: a failure keeps the old file and
// says so once, a failed copy gives nothing to put on the clipboard, a field holding the separator,
// a quote or a line break is quoted and no other field is, and the saved file holds exactly the
// text the copy gives.
#include "ExportFixtures.h"

#include "mainwindow/dataview/DataTables.h"
#include "mainwindow/export/LogLayouts.h"
#include "mainwindow/export/MakeExportText.h"
#include "mainwindow/export/TrendExport.h"
#include "mainwindow/shell/BrowseDatasType.h"
#include "platform/grid/GridModel.h"
#include "support/ReasonTexts.h"
#include "support/RecordingUi.h"
#include "support/StoredLogFixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace exporttest;
using namespace exporttext;

namespace {

TEST(ExportQuoting, OnlyFieldsThatWouldShiftColumnsAreQuoted)
{
    struct Case {
        const char* field;
        const char* separator;
        const char* written;
    };
    const Case cases[] = {
        {"ST1", ",", "ST1"},
        {"ST,1", ",", "\"ST,1\""},
        {"ST,1", "\t", "ST,1"},       // a comma is no separator in a TAB text
        {"ST;1", ";", "\"ST;1\""},
        {"A\tB", "\t", "\"A\tB\""},
        {"say \"hi\"", "\t", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", ",", "\"two\r\nlines\""},
        {"line\nend", ";", "\"line\nend\""},
        {"", ",", ""},
        {" 12 %LEL", ",", " 12 %LEL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteField(QString::fromLatin1(c.field), QLatin1Char(c.separator[0])), QString::fromLatin1(c.written))
            << c.field;
}

// Every separator the program offers is one character; any other would make fields that cannot be
// told apart, so a writer refuses it before a line is written.
TEST(ExportQuoting, AWriterRefusesASeparatorThatIsNotOneCharacter)
{
    int pieces = 0;
    const TextSink sink = [&pieces](QStringView) { return ++pieces > 0; };
    for (const char* separator : {"", ";;", ", "})
        EXPECT_THROW(LineWriter(QString::fromLatin1(separator), sink), std::invalid_argument) << separator;
    LineWriter tab(QStringLiteral("\t"), sink);
    tab.Line({QStringLiteral("a\tb"), QStringLiteral("c")});
    EXPECT_EQ(pieces, 1);
}

// An interval trend whose every row walk fails after `rows` rows, as a record operation that fails.
class FailingTrend : public IntervalSource {
public:
    explicit FailingTrend(clsInterval& r, int rows) : inner_(r), rows_(rows) {}
    QVariant GasBaseInfo(int index) const override { return inner_.GasBaseInfo(index); }
    QVariant GasListInfo(int gas, int index) const override { return inner_.GasListInfo(gas, index); }
    int32_t DataCount() const override { return inner_.DataCount(); }
    OleDate DateTimes(int32_t n) const override { return inner_.DateTimes(n); }
    float GasValue(int gas, int32_t n) const override { return inner_.GasValue(gas, n); }
    int16_t LoFlag(int32_t n) const override { return inner_.LoFlag(n); }
    int32_t EventCount() const override { return inner_.EventCount(); }
    void RestartOrder() override { inner_.RestartOrder(); }
    int32_t NextInOrder() override
    {
        if (rows_-- == 0)
            throw std::overflow_error("Overflow");
        return inner_.NextInOrder();
    }
    OleDate EventDateTimes(int32_t k) const override { return inner_.EventDateTimes(k); }
    float GasEvent(int gas, int32_t k) const override { return inner_.GasEvent(gas, k); }
    QString ComEvent(int32_t k) const override { return inner_.ComEvent(k); }

private:
    IntervalRecordSource inner_;
    int rows_;
};

class ExportFaults : public StoredLogFixture {
protected:
    void SetUp() override
    {
        StoredLogFixture::SetUp();
        oldFile_ = dir_.filePath("Sample.csv");
        QFile f(oldFile_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's file\r\n");
    }

    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    std::function<bool(const TextSink&)> Make(BrowseDatasType& browse, const QString& separator, bool forFile,
                                             bool unitSeparated = false)
    {
        return [&browse, separator, forFile, unitSeparated](const TextSink& sink) {
            dataview::ExportRequest request;
            request.browse = &browse;
            request.separator = separator;
            request.forFile = forFile;
            request.unitSeparated = unitSeparated;
            return MakeExportText(request, sink);
        };
    }

    ui::RecordingUi ui_;
    ui::ScopedUi scoped_{ui_};
    QString oldFile_;
};

TEST_F(ExportFaults, TheSavedFileHoldsTheCopyTextByteForByte)
{
    for (const int types : {1, 9, 2}) {
        SCOPED_TRACE(types);
        BrowseDatasType browse;
        browse.Types = types;
        FillInterval(*browse.Interval);
        FillAlarm(*browse.Alarm);
        const std::optional<QString> copy = CollectExportText(Make(browse, ",", false, true));
        ASSERT_TRUE(copy.has_value());
        ASSERT_TRUE(SaveExportFile(oldFile_, Make(browse, ",", true, true)));
        // Every type but the streamed interval layouts gets one CR LF more in its file, as the
        // save writes the returned text and a line end.
        EXPECT_EQ(Read(oldFile_), (*copy + (types == 2 ? "\r\n" : "")).toUtf8());
    }
    EXPECT_TRUE(ui_.messages.isEmpty());
}

TEST_F(ExportFaults, TheDataViewAndThePopUpWriteTheSameAlarmTrend)
{
    BrowseDatasType browse;
    browse.Types = 2;
    FillAlarm(*browse.Alarm);
    for (const bool units : {false, true}) {
        for (const char* separator : {",", "\t"}) {
            const std::optional<QString> dataView = CollectExportText(Make(browse, separator, true, units));
            ExportOptions options;
            options.separator = separator;
            options.unitSeparated = units;
            const std::optional<QString> popUp = CollectExportText(
                [&](const TextSink& sink) { return ExportAlarmTrend(*browse.Alarm, options, sink, true); });
            ASSERT_TRUE(dataView && popUp);
            EXPECT_EQ(*dataView, *popUp);
        }
    }
}

// A reading below minus a tenth of its gas channel's upper limit is "-OVER"; the temperature
// channel has no such limit, whatever its header holds: the export writes each sample's readings
// as the Data View's table shows them.
TEST_F(ExportFaults, TheTemperatureIsNeverMinusOverInTheExportAsInTheTable)
{
    BrowseDatasType browse;
    browse.Types = 2;
    clsAlarm& alarm = *browse.Alarm;
    FillAlarm(alarm, 3);
    TrendHead& h = alarm.Head();
    h.Gas[1].UpperLimit = 50;
    h.Gas[2].Name = "Temperature";
    h.Gas[2].UpperLimit = 50;
    for (int n = 0; n < 3; ++n) {
        alarm.SetValue(1, n, -10);
        alarm.SetValue(2, n, n == 2 ? 20.0f : -10.0f);
    }
    grid::GridModel summary, table;
    dataview::ShowDataTable(browse, {}, summary, table);
    ASSERT_EQ(table.Rows(), 4);
    EXPECT_EQ(table.TextMatrix(1, 3), "-OVER");
    EXPECT_EQ(table.TextMatrix(1, 4), "-10 C");
    for (const bool units : {false, true}) {
        SCOPED_TRACE(units ? "unit-separated" : "units in the cells");
        const std::optional<QString> text = CollectExportText(Make(browse, "\t", false, units));
        ASSERT_TRUE(text.has_value());
        const QStringList lines = text->split("\r\n");
        for (int n = 1; n <= 3; ++n) {
            const auto line = std::find_if(lines.begin(), lines.end(),
                                           [n](const QString& l) { return l.startsWith(QString::number(n) + '\t'); });
            ASSERT_NE(line, lines.end()) << n;
            const QStringList cells = line->split('\t');
            ASSERT_EQ(cells.size(), units ? 8 : 5) << line->toStdString();
            for (int c = 2; c <= 4; ++c) {
                const QString cell = units ? cells[2 * c - 2] + cells[2 * c - 1] : cells[c];
                EXPECT_EQ(cell.trimmed(), table.TextMatrix(n, c)) << "row " << n << " column " << c;
            }
        }
    }
}

TEST_F(ExportFaults, FieldsHoldingTheSeparatorAQuoteOrALineBreakAreQuotedAlone)
{
    BrowseDatasType browse;
    browse.Types = 1;
    FillInterval(*browse.Interval);
    browse.Interval->Head().StationID = "North, gate 2";
    browse.Interval->Head().UserID = "J. \"Joe\" Smith";
    browse.Interval->Head().Names = "two\nlines";
    const QString text = *CollectExportText(Make(browse, ",", false));
    const QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines[2], "Name,\"two\nlines\"");
    EXPECT_EQ(lines[5], "Station ID,\"North, gate 2\"");
    EXPECT_EQ(lines[6], "User ID,\"J. \"\"Joe\"\" Smith\"");
    // Only those three fields carry quotes.
    EXPECT_EQ(text.count('"'), 2 + 2 + 2 + 4);
    // With TAB the comma is an ordinary character.
    EXPECT_TRUE(CollectExportText(Make(browse, "\t", false))->contains("Station ID\tNorth, gate 2\r\n"));
}

TEST_F(ExportFaults, AFailureInTheMiddleOfAStreamedSaveKeepsTheOldFileAndSaysSoOnce)
{
    clsInterval record;
    FillInterval(record);
    int pieces = 0;
    const bool saved = SaveExportFile(oldFile_, [&](const TextSink& sink) {
        return RunExport(
            [&](const TextSink& s) {
                FailingTrend failing(record, 3);
                WriteIntervalTrend(failing, 1, ExportContext{}, [&](QStringView piece) {
                    ++pieces;
                    return s(piece);
                });
            },
            sink);
    });
    EXPECT_FALSE(saved);
    EXPECT_GT(pieces, 15);  // the head and some rows had gone out
    EXPECT_EQ(Read(oldFile_), "the user's file\r\n");
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_EQ(ui_.messages[0].text, "Overflow");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter("Sample").size(), 1);  // no temporary file
}

TEST_F(ExportFaults, AFileThatCannotBeWrittenIsReportedOnceAndChangesNothing)
{
    BrowseDatasType browse;
    browse.Types = 1;
    FillInterval(*browse.Interval);
    QDir(dir_.path()).mkdir("Folder.csv");
    const QString paths[] = {dir_.filePath("gone/Sample.csv"), dir_.filePath("Folder.csv")};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ui_.messages.clear();
        EXPECT_FALSE(SaveExportFile(path, Make(browse, ",", true)));
        ASSERT_EQ(ui_.messages.size(), 1);
        EXPECT_TRUE(ui_.messages[0].text.startsWith("The file could not be written."));
        EXPECT_TRUE(ui_.messages[0].text.contains(QDir::toNativeSeparators(path)));
    }
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("gone")));
    EXPECT_TRUE(QFileInfo(dir_.filePath("Folder.csv")).isDir());
}

TEST_F(ExportFaults, AnEventLogWhoseHeadRowIsGoneGivesAMessageAndNothingElse)
{
    BrowseDatasType browse;
    browse.Types = 5;
    browse.SeqNo = 4711;
    browse.SetModelName("ZL-4");
    int pieces = 0;
    EXPECT_FALSE(MakeExportText(dataview::ExportRequest{&browse, nullptr, nullptr, ",", false, true},
                                [&](QStringView) { return ++pieces > 0; }));
    EXPECT_EQ(pieces, 0);
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_TRUE(ui_.messages[0].text.contains("4711")) << ui_.messages[0].text.toStdString();
    // A save of it keeps the old file; a copy of it gives nothing for the clipboard.
    EXPECT_FALSE(SaveExportFile(oldFile_, Make(browse, ",", true)));
    EXPECT_EQ(Read(oldFile_), "the user's file\r\n");
    EXPECT_FALSE(CollectExportText(Make(browse, "\t", false)).has_value());
    EXPECT_EQ(ui_.messages.size(), 3);  // one per attempt, none for the file
}

TEST_F(ExportFaults, ModelNamesAndIdsWithApostrophesAreComparedAsText)
{
    const int64_t seqNo = AddPowerEvents("ZL-4'X", "SN'1", {{At(9, 0, 0), true}}, "O'Neil", "U1");
    BrowseDatasType browse;
    browse.Types = 7;
    browse.SeqNo = static_cast<int32_t>(seqNo);
    browse.SetModelName("ZL-4'X");
    const std::optional<QString> text = CollectExportText(Make(browse, ",", false));
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains("Serial No.,SN'1\r\nStation ID,O'Neil\r\n")) << text->toStdString();
    EXPECT_TRUE(text->endsWith("1,2020/03/05 09:00:00,ON\r\n"));
    EXPECT_TRUE(ui_.messages.isEmpty());
}

TEST_F(ExportFaults, ATypeWithoutALayoutGivesTheEmptyText)
{
    BrowseDatasType browse;
    browse.Types = 12;
    EXPECT_EQ(CollectExportText(Make(browse, ",", false)), QString());
    EXPECT_EQ(CollectExportText(Make(browse, ",", true)), QString("\r\n"));
}

}  // namespace

// Why an export cannot be made, in each language: no log shown, the setting changes not shown, an
// event log whose head row is gone. The Japanese reasons keep no English words.
TEST_F(ExportFaults, WhyAnExportCannotBeMadeIsToldInTheUsersLanguage)
{
    BrowseDatasType gone;
    gone.Types = 5;
    gone.SeqNo = 4711;
    gone.SetModelName("ZL-4");
    BrowseDatasType settingChanges;
    settingChanges.Types = 14;
    const struct {
        const char* language;
        BrowseDatasType* browse;
        QString told;
    } cases[] = {
        {"JP", nullptr, QStringLiteral("ログが表示されていません。")},
        {"JP", &settingChanges, QStringLiteral("設定変更が表示されていません。")},
        {"JP", &gone, QStringLiteral("ログ (SeqNo 4711、機種 ZL-4) はもうデータベースにありません。")},
        {"EN", nullptr, QStringLiteral("No log is shown.")},
        {"EN", &settingChanges, QStringLiteral("The setting changes are not shown.")},
        {"EN", &gone, QStringLiteral("The log (SeqNo 4711, model ZL-4) is no longer in the database.")},
    };
    for (const auto& c : cases) {
        const testsupport::InLanguage language(c.language);
        ui_.messages.clear();
        const dataview::ExportRequest request{c.browse, nullptr, nullptr, ",", false, false};
        EXPECT_FALSE(MakeExportText(request, [](QStringView) { return true; }));
        ASSERT_EQ(ui_.messages.size(), 1) << c.language;
        EXPECT_EQ(ui_.messages[0].text.toStdString(), c.told.toStdString());
        if (QLatin1String(c.language) == QLatin1String("JP")) {
            EXPECT_EQ(testsupport::EnglishReasonIn(ui_.messages[0].text).toStdString(), "");
        }
    }
}
