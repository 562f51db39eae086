// A trend whose sample file was cut short, opened in the Data View as a user opens it: the page
// shows what the file holds and says how many of how many samples, once; Print and Export ask
// before they go on; a whole file opens without a word. Both languages.
#include "core/modMain.h"
#include "logs/modTrendFile.h"
#include "mainwindow/dataview/DataViewController.h"
#include "platform/grid/GridView.h"
#include "support/ReasonTexts.h"
#include "support/RecordingUi.h"
#include "support/StoredLogFixture.h"
#include "DataViewWindow.h"

#include <QApplication>
#include <QFile>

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

    // A trend of the type stored with 360 samples (an interval trend's Dcount counts its one
    // event as well), its file then cut to `bytes` bytes.
    int64_t Trend(int types, qint64 bytes)
    {
        const OleDate start = kStart + ++logs_ / 24.0;  // each log its own
        const int64_t seqNo = types == 2 ? AddAlarmTrend(start, 360) : Add({.types = 1, .dates = start});
        Open().Prepare("UPDATE Log_Head SET Dcount = ? WHERE SeqNo = ?").Bind(1, int64_t{types == 2 ? 360 : 361}).Bind(2, seqNo).Run();
        if (types == 1) {
            modTrendFile::SampleBuffer buffer;
            for (int i = 0; i < 360; ++i)
                for (int channel = 1; channel <= 3; ++channel)
                    buffer.Put(i + 1, channel, static_cast<float>(i % 7), start + i / 8640.0);
            QFile f(SampleFileOf(seqNo));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(buffer.Bytes());
        }
        QFile f(SampleFileOf(seqNo));
        EXPECT_TRUE(f.resize(bytes));
        return seqNo;
    }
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
            const QString notice =
                english ? "The sample file " + file + " holds only 50 of the 360 samples its log was stored with: the file was cut short."
                        : "サンプルファイル " + file + " には、このログを保存したときの 360 件のうち 50 件のサンプルしかありません。"
                                                     "ファイルが途中で切れています。";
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

}  // namespace
