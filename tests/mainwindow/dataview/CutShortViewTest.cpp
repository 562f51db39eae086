// A trend whose sample file was cut short, opened in the Data View as a user opens it: the page
// shows what the file holds and says how many of how many samples, once; Print and Export ask
// before they go on; a whole file opens without a word. Both languages.
#include "core/modMain.h"
#include "logs/modTrendFile.h"
#include "mainwindow/dataview/DataViewController.h"
#include "platform/grid/GridView.h"
#include "printing/PrintedPdf.h"
#include "support/ReasonTexts.h"
#include "support/RecordingUi.h"
#include "support/StoredLogFixture.h"
#include "DataViewWindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dataview;

namespace {

const OleDate kStart = OleDateFromParts(2020, 3, 5, 10, 0, 0);

class CutShortViewTest : public StoredLogFixture, protected DataViewWindow {
protected:
    void SetUp() override
    {
        StoredLogFixture::SetUp();
        modMain::CurrentSettings = modMain::Settings{};
        OpenDataViewWindow(dir_.path());
        view->hooks.Print = [this](const PrintRequest&, const PrintSource&) { ++printed; };
        view->hooks.MakeExportText = [](const ExportRequest&, const TextSink& sink) { return sink(u"text"); };
    }
    void TearDown() override
    {
        CloseDataViewWindow();
        StoredLogFixture::TearDown();
    }

    int64_t Trend(int types, qint64 bytes) { return AddTrendCutTo(types, kStart + ++logs_ / 24.0, bytes); }
    void OpenLog(int types, int64_t seqNo)
    {
        w->Browse.Types = types;
        w->Browse.SeqNo = static_cast<int32_t>(seqNo);
        w->Browse.SetModelName("ZL-4");
        view->cmdDetail_Click();
        QApplication::processEvents();
    }
    int64_t SamplesShown() const
    {
        return w->Browse.Types == 2 ? w->Browse.Alarm->DataCount() : w->Browse.Interval->SampleTotal();
    }

    ui::RecordingUi recorder;
    ui::ScopedUi scoped{recorder};
    int printed = 0;
    int logs_ = 0;
};

TEST_F(CutShortViewTest, ACutFileShowsWhatItHoldsAndSaysSoAndPrintAndExportAskFirst)
{
    for (const char* language : {"EN", "JP"}) {
        const testsupport::InLanguage pinned(language);
        const bool english = QLatin1String(language) == QLatin1String("EN");
        for (int types : {2, 1}) {
            SCOPED_TRACE(std::string(language) + (types == 2 ? ", alarm trend" : ", interval trend"));
            const int64_t seqNo = Trend(types, 1010);  // 50 whole samples and half of one
            const QString file = SampleFileOf(seqNo);
            recorder.messages.clear();
            printed = 0;
            OpenLog(types, seqNo);
            ASSERT_TRUE(view->Loaded());
            EXPECT_EQ(SamplesShown(), 50);
            if (types == 2) {
                EXPECT_EQ(page->vfgBrowse->Model().Rows(), 51) << "the titles and the 50 samples";
            }
            const QString notice = CutShortNotice(file);
            ASSERT_EQ(recorder.messages.size(), 1);
            EXPECT_EQ(recorder.messages[0].text,
                      notice + "\n" + (english ? "The samples it holds are shown." : "ファイルにあるサンプルだけを表示します。"));
            EXPECT_EQ(recorder.messages[0].title, english ? "File Error" : "ファイルエラー");
            EXPECT_EQ(recorder.messages[0].icon, ui::Icon::Warning);
            // The condensed view reads the same file again: told once is enough.
            if (types == 1) {
                page->chkOutline->click();
                EXPECT_EQ(recorder.messages.size(), 1);
                EXPECT_EQ(SamplesShown(), 50);
            }

            // Print and Export ask first; No goes no further, Yes goes on with what is there.
            recorder.messages.clear();
            for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
                recorder.answers.push_back(answer);
                page->cmdBrowse[0]->click();
            }
            EXPECT_EQ(printed, 1);
            const int asked = static_cast<int>(recorder.saveRequests.size());
            for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
                recorder.answers.push_back(answer);
                page->cmdBrowse[2]->click();  // the save dialog, cancelled, ends it
            }
            EXPECT_EQ(static_cast<int>(recorder.saveRequests.size()), asked + 1);
            ASSERT_EQ(recorder.messages.size(), 4);
            for (int i = 0; i < 4; ++i) {
                const bool print = i < 2;
                EXPECT_EQ(recorder.messages[i].text,
                          notice + "\n\n"
                              + (english ? (print ? "Print the samples it holds?" : "Export the samples it holds?")
                                         : (print ? "ファイルにあるサンプルだけを印刷しますか？"
                                                  : "ファイルにあるサンプルだけをエクスポートしますか？")))
                    << i;
                EXPECT_EQ(recorder.messages[i].buttons, ui::Buttons::YesNo) << i;
                // A question, titled as the program's other questions are: by what it asks about.
                EXPECT_EQ(recorder.messages[i].title,
                          english ? (print ? "Print" : "Export") : (print ? "印刷" : "エクスポート"))
                    << i;
            }
            page->cmdBrowse[4]->click();
        }
    }
}

TEST_F(CutShortViewTest, AWholeFileOpensPrintsAndExportsWithoutAWord)
{
    for (int types : {2, 1}) {
        SCOPED_TRACE(types);
        const int64_t seqNo = Trend(types, 360 * modTrendFile::kRecordSize + 7);  // a partial record beyond the count
        recorder.messages.clear();
        printed = 0;
        OpenLog(types, seqNo);
        ASSERT_TRUE(view->Loaded());
        EXPECT_EQ(SamplesShown(), 360);
        page->cmdBrowse[0]->click();
        EXPECT_EQ(printed, 1);
        const qsizetype asked = recorder.saveRequests.size();
        page->cmdBrowse[2]->click();
        EXPECT_EQ(recorder.saveRequests.size(), asked + 1);
        EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.value(0).text.toStdString();
        page->cmdBrowse[4]->click();
    }
}

// What the Data View prints of a file cut short says so, in the words the page said it in, as
// the program prints it to a PDF file; a whole file's page says nothing of it. Both languages,
// both trends.
TEST_F(CutShortViewTest, APrintedPageOfACutFileSaysSoAndOneOfAWholeFileDoesNot)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QString pdf;
    view->hooks.Print = [&](const PrintRequest& request, const PrintSource& source) {
        ++printed;
        printtest::PrintToPdf(request, source, pdf);
    };
    for (const char* language : {"EN", "JP"}) {
        const testsupport::InLanguage pinned(language);
        for (int types : {2, 1}) {
            for (const bool cut : {true, false}) {
                pdf = out.filePath(QStringLiteral("dataview_%1_%2_%3.pdf")
                                       .arg(types == 2 ? "alarm" : "interval", cut ? "cut" : "whole", language));
                SCOPED_TRACE(pdf.toStdString());
                const int64_t seqNo = Trend(types, cut ? 1010 : 360 * modTrendFile::kRecordSize);
                OpenLog(types, seqNo);
                ASSERT_TRUE(view->Loaded());
                printed = 0;
                recorder.answers.push_back(ui::Answer::Yes);  // asked only for the file cut short
                page->cmdBrowse[0]->click();
                ASSERT_EQ(printed, 1);
                EXPECT_EQ(printtest::PdfWords(pdf).contains(printtest::Unblanked(CutShortNotice(SampleFileOf(seqNo)))), cut);
                recorder.answers.clear();
                page->cmdBrowse[4]->click();
            }
        }
    }
}

}  // namespace
