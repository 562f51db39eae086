// The printer list over a fake list of queues.
#include "printing/PrinterChoice.h"

#include "core/modMain.h"
#include "support/TextFit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace printing;

namespace {

TEST(PrinterChoice, TheListPreselectsTheDefaultOrThePdfFile)
{
    struct Case {
        PrinterList list;
        int preselected;
        QStringList entries;
    };
    const Case cases[] = {
        {{{}, {}}, 0, {"PDF file"}},                                     // no queue
        {{{"A", "B", "C"}, "B"}, 1, {"A", "B", "C", "PDF file"}},        // the default
        {{{"A", "B", "C"}, "Gone"}, -1, {"A", "B", "C", "PDF file"}},    // a default not listed
        {{{"A", "B"}, {}}, 2, {"A", "B", "PDF file"}},                  // no default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries.join(',').toStdString());
        frmSetPrinter dialog(c.list);
        QStringList entries;
        for (int i = 0; i < dialog.cmbList->count(); ++i)
            entries << dialog.cmbList->itemText(i);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(dialog.cmbList->currentIndex(), c.preselected);
        EXPECT_EQ(dialog.SelNo(), -1);
    }
}

TEST(PrinterChoice, OkGivesTheChosenEntryAndCancelNone)
{
    const PrinterList list{{"A", "B", "C"}, "Gone"};
    {
        frmSetPrinter dialog(list);
        dialog.cmdOk->click();  // nothing preselected
        EXPECT_EQ(dialog.SelNo(), -1);
        EXPECT_FALSE(DestinationFor(list, dialog.SelNo(), [] { return QStringLiteral("x.pdf"); }));
    }
    {
        frmSetPrinter dialog(list);
        dialog.cmbList->setCurrentIndex(2);
        dialog.cmdOk->click();
        EXPECT_EQ(dialog.SelNo(), 2);
        const auto d = DestinationFor(list, dialog.SelNo(), [] { return QString(); });
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->pdf);
        EXPECT_EQ(d->queue, "C");
        // A queue's lp has a minute to take the job: a busy print server is no failure.
        EXPECT_EQ(d->queueTimeoutMs, 60000);
    }
    {
        frmSetPrinter dialog(list);
        dialog.cmbList->setCurrentIndex(2);
        dialog.cmdCan->click();
        EXPECT_EQ(dialog.SelNo(), -1);
    }
}

TEST(PrinterChoice, ThePdfFileAsksForItsNameAndACancelThereChoosesNothing)
{
    const PrinterList list{{"A"}, "A"};
    int asked = 0;
    const auto named = DestinationFor(list, 1, [&asked] {
        ++asked;
        return QStringLiteral("/tmp/out.pdf");
    });
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->pdf);
    EXPECT_EQ(named->file, "/tmp/out.pdf");
    EXPECT_FALSE(DestinationFor(list, 1, [&asked] {
        ++asked;
        return QString();
    }));
    EXPECT_EQ(asked, 2);
    // A queue never asks for a file.
    EXPECT_TRUE(DestinationFor(list, 0, [&asked] {
        ++asked;
        return QString();
    }));
    EXPECT_EQ(asked, 2);
}

}  // namespace

// The list's texts show whole in the display font, inside a margin, in both languages and at the
// default and a large size; in Japanese the buttons and the PDF entry are Japanese, while the
// caption and the label stay as designed.
TEST(PrinterChoiceLooks, TextsFitInEveryLanguageAndSize)
{
    const PrinterList list{{"A very long queue name of the office printer", "B"}, "B"};
    for (const char* language : {"EN", "JP"}) {
        for (qreal points : {9.0, 14.0}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(points));
            modMain::SetMessageLanguageOverride(QString::fromLatin1(language));
            support::ScopedDisplayFont font(points);
            frmSetPrinter dialog(list);
            dialog.show();
            EXPECT_EQ(dialog.lblTitle->font().pointSizeF(), points);
            const QStringList faults = support::TextsThatDoNotFit(dialog);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            EXPECT_GT(dialog.lblTitle->x(), 0);
            EXPECT_LT(dialog.cmbList->geometry().right(), dialog.width() - 1);
            EXPECT_LT(dialog.cmdCan->geometry().bottom(), dialog.height() - 1);
            EXPECT_FALSE(dialog.cmdOk->geometry().intersects(dialog.cmdCan->geometry()));
            EXPECT_FALSE(dialog.lblTitle->geometry().intersects(dialog.cmbList->geometry()));
            EXPECT_EQ(dialog.windowTitle(), "Printer List");
            EXPECT_EQ(dialog.lblTitle->text(), "Printer");
            EXPECT_EQ(dialog.cmdCan->text(), QString::fromLatin1(language) == "JP" ? QStringLiteral("キャンセル") : QStringLiteral("Cancel"));
            EXPECT_EQ(dialog.cmdOk->text(), "OK");
            // The entry this platform adds is in the interface's language.
            EXPECT_EQ(dialog.cmbList->itemText(2).toStdString(), QString::fromLatin1(language) == "JP" ? "PDFファイル" : "PDF file");
        }
    }
    modMain::SetMessageLanguageOverride(QString());
}
