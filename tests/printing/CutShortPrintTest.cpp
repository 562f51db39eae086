// A trend whose sample file was cut short, printed from what the file held as the Data View and
// the pop-up print it (the record their reload read): the page says so under its count, in the
// words the window said it in, so that whoever reads the paper later does not take it for the
// whole log. On A4 and Letter, in English and Japanese, above the table and above the graph: the
// sentence wraps within the page and lies over nothing else. A whole file's page says nothing of
// it. The pages are real PDF pages whose texts are noted with the boxes the page measured.
#include "PrintFixtures.h"
#include "PrintedPdf.h"
#include "logs/FilesLeft.h"
#include "printing/TextNumbers.h"
#include "support/ReasonTexts.h"
#include "support/StoredLogFixture.h"

#include <QDir>
#include <QPageSize>
#include <gtest/gtest.h>

#include <algorithm>

using namespace printing;
using namespace printtest;

namespace {

const OleDate kLogStart = OleDateFromParts(2020, 3, 5, 10, 0, 0);

class CutShortPrintTest : public StoredLogFixture {
protected:
    // The data folder the logs are stored in from now on.
    void UseDataFolder(const QString& relative)
    {
        dataFolder_ = dir_.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(dataFolder_));
        modMain::DataFolder = dataFolder_;
    }

    // A trend stored with 360 samples, its file cut to `bytes` bytes; the record as the windows
    // reload it.
    template <class Record>
    void StoreAndReload(Record& record, int types, qint64 bytes)
    {
        const int64_t seqNo = AddTrendCutTo(types, kLogStart + ++logs_ / 24.0, bytes);
        file_ = SampleFileOf(seqNo);
        record.SetSeqNo(seqNo);
        record.SetModelName(QStringLiteral("ZL-4"));
        record.SetDatabasePath(dbPath_);
        record.SetDataFolder(dataFolder_);
        ASSERT_TRUE(record.ReLoad());
    }

    QTemporaryDir out_;
    QString file_;
    FakeSource source_;
    int logs_ = 0;
};

// The position of the first text that is exactly `text`, from `from` on; -1 when none.
qsizetype IndexOf(const std::vector<DrawnText>& texts, const QString& text, qsizetype from = 0)
{
    for (qsizetype i = from; i < qsizetype(texts.size()); ++i)
        if (texts[size_t(i)].text == text)
            return i;
    return -1;
}

// A graph's texts lie a row and more below the summary block, which ends with the long-term
// level's row (four texts).
void ExpectTheGraphUnderTheSummary(const std::vector<DrawnText>& texts)
{
    const qsizetype levels =
        std::max(IndexOf(texts, modMain::LoadMessage(kTextTwa)), IndexOf(texts, modMain::LoadMessage(kTextAh1)));
    ASSERT_GT(levels, 0);
    double summaryEnd = 0, graphTop = 1e9;
    for (qsizetype i = 0; i < qsizetype(texts.size()); ++i) {
        ASSERT_EQ(texts[size_t(i)].page, 0);
        const QRectF& box = texts[size_t(i)].box;
        if (i <= levels + 3)
            summaryEnd = std::max(summaryEnd, box.bottom());
        else
            graphTop = std::min(graphTop, box.top());
    }
    EXPECT_GE(graphTop - summaryEnd, texts[size_t(levels)].box.height()) << "the summary runs into the graph";
}

// The count's row, then the notice (none when empty), then the interval's row. The notice's
// lines lie within the page, each under the one before, with no count parted from what it
// counts; what was drawn before them lies above them, what came after (the rows, the table, the
// graph) below them.
void ExpectTheNoticeUnderTheCount(const DrawnPage& page, const QString& notice)
{
    const std::vector<DrawnText>& texts = page.texts;
    const qsizetype count = IndexOf(texts, modMain::LoadMessage(kTextDataCount));
    const qsizetype next = IndexOf(texts, modMain::LoadMessage(kTextInterval), count);
    ASSERT_TRUE(count >= 0 && next > count + 1);
    const std::vector<DrawnText> lines(texts.begin() + count + 2, texts.begin() + next);
    if (notice.isEmpty()) {
        EXPECT_TRUE(lines.empty()) << lines.front().text.toStdString();
        return;
    }
    QString said;
    for (const DrawnText& line : lines)
        said += line.text;
    EXPECT_EQ(Unblanked(said), Unblanked(notice));
    ASSERT_GE(lines.size(), size_t(2)) << "a sentence with a path wraps";
    for (size_t i = 0; i < lines.size(); ++i) {
        const QRectF& box = lines[i].box;
        EXPECT_GE(box.left(), 0);
        EXPECT_LE(box.right(), page.width * 0.98 + 1) << lines[i].text.toStdString();
        if (i == 0)
            continue;
        EXPECT_GE(box.top(), lines[i - 1].box.bottom() - 1);
        EXPECT_FALSE(lines[i - 1].text.trimmed().back().isDigit() && lines[i].text.front().isLetter())
            << lines[i - 1].text.toStdString() << " / " << lines[i].text.toStdString();
    }
    for (qsizetype i = 0; i < qsizetype(texts.size()); ++i) {
        const DrawnText& t = texts[size_t(i)];
        if ((i >= count + 2 && i < next) || t.page > 0)
            continue;
        if (i < count + 2) {
            EXPECT_LE(t.box.bottom(), lines.front().box.top() + 1) << t.text.toStdString();
        } else {
            EXPECT_GE(t.box.top(), lines.back().box.bottom() - 1) << t.text.toStdString();
        }
    }
}

TEST_F(CutShortPrintTest, APageOfAFileCutShortSaysSoUnderItsCountAndAWholeFileSaysNothing)
{
    ASSERT_TRUE(out_.isValid());
    source_.Fill(60, 5);
    struct Case {
        bool cut;
        bool deep;  // a data folder deep enough that the notice names the file by the longest name
                    // a notice shows: three lines in Japanese
    };
    const struct {
        const char* name;
        QPageSize paper;
    } papers[] = {{"A4", QPageSize(QPageSize::A4)}, {"Letter", QPageSize(QPageSize::Letter)}};
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        UseDataFolder(c.deep ? QString(100, u'd') + QStringLiteral("/Data") : QStringLiteral("Data"));
        for (const char* language : {"EN", "JP"}) {
            const testsupport::InLanguage pinned(language);
            for (const int types : {2, 1}) {
                clsAlarm alarm;
                clsInterval interval;
                // 50 whole samples and half of one, or all 360.
                const qint64 bytes = c.cut ? 1010 : 360 * modTrendFile::kRecordSize;
                if (types == 2)
                    StoreAndReload(alarm, types, bytes);
                else
                    StoreAndReload(interval, types, bytes);
                const QString notice = c.cut ? CutShortNotice(logs::FilesLeft::ShownName(file_)) : QString();
                for (const bool graph : {false, true}) {
                    dataview::PrintRequest request;
                    request.dataType = types;
                    request.graph = graph;
                    request.record = types == 2 ? dataview::PrintRecord(&alarm) : dataview::PrintRecord(&interval);
                    for (const auto& paper : papers) {
                        const QString pdf = out_.filePath(QStringLiteral("%1%2_%3_%4_%5_%6.pdf")
                                                              .arg(c.cut ? "cut" : "whole", c.deep ? "_deep" : "",
                                                                   types == 2 ? "alarm" : "interval",
                                                                   graph ? "graph" : "table", language, paper.name));
                        SCOPED_TRACE(pdf.toStdString());
                        const DrawnPage page = PrintToPdf(request, source_, pdf, paper.paper);
                        const qsizetype count = IndexOf(page.texts, modMain::LoadMessage(kTextDataCount));
                        ASSERT_GE(count, 0);
                        if (types == 2) {
                            EXPECT_EQ(page.texts[size_t(count) + 1].text, c.cut ? "50" : "360");
                        }
                        ExpectTheNoticeUnderTheCount(page, notice);
                        if (graph)
                            ExpectTheGraphUnderTheSummary(page.texts);
                        EXPECT_EQ(PdfWords(pdf).contains(Unblanked(notice)) && !notice.isEmpty(), c.cut);
                    }
                }
            }
        }
    }
}

}  // namespace
