// The pages' contents in the main window: filling the Set page writes nothing back, and the
// Download page's buttons follow the controller.
#include "core/OleDate.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/MainOperations.h"
#include "mainwindow/shell/frmMain.h"
#include "support/LocaleGuard.h"
#include "support/RecordingUi.h"
#include "support/TextFit.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The main window wired as the program wires it, in English, with no dialog shown.
class MainOperations : public ::testing::Test {
protected:
    MainOperations() { modMain::SetMessageLanguageOverride(QStringLiteral("EN")); }
    ~MainOperations() override
    {
        window.CloseWithoutQuestion();
        modMain::SetMessageLanguageOverride(QString());
    }

    ui::RecordingUi recorder;
    ui::ScopedUi scoped{recorder};
    frmMain window;
    operations::MainOperations ops{window};
};

TEST_F(MainOperations, FillingTheSetPageRaisesNoChangeFlag)
{
    clsInstrument& i = window.EnsureInstrument();
    i.SetStationID(QStringLiteral("NOT-IN-LIST"));
    i.SetUserID(QStringLiteral("NOBODY"));
    i.SetIntervals(45);  // not one of the list's times
    i.SetLogOverWrite(1);
    i.SetDateDispType(2);
    i.SetCalInitialGo(0);
    i.SetBumpInitialGo(1);
    i.SetCommFlags(true);
    i.ClearChangeFlags();

    ops.ShowOptionPage();
    window.cmdInst_Click(4);  // the page button fills it again

    EXPECT_EQ(i.StationID(), QStringLiteral("NOT-IN-LIST"));
    EXPECT_EQ(i.UserID(), QStringLiteral("NOBODY"));
    EXPECT_EQ(i.Intervals(), 45);
    for (int f = 0; f < clsInstrument::kFlagCount; ++f)
        EXPECT_FALSE(i.FlagValue(static_cast<clsInstrument::Flag>(f))) << clsInstrument::Info(static_cast<clsInstrument::Flag>(f)).name;
    for (int g = 0; g < 2; ++g)
        for (int f = 0; f < clsInstrument::kGasFlagCount; ++f)
            EXPECT_FALSE(i.FlagValue(static_cast<clsInstrument::GasFlag>(f), g)) << g << " " << f;

    // A user's choice does write: the interval list.
    window.Set()->cmbInterval->setCurrentIndex(0);
    emit window.Set()->cmbInterval->activated(0);
    EXPECT_EQ(i.Intervals(), 10);
    EXPECT_TRUE(i.Change_Interval());
}

// The Set page's small lists (the interval and the intermittence times) show their longest value
// whole beside their arrow at every display font, and a list grown for it pushes what stands after
// it in its row along instead of covering it.
TEST_F(MainOperations, TheSetPageListsShowTheirLongestValueWhole)
{
    window.EnsureInstrument().SetCommFlags(true);
    window.show();
    for (const QSize size : {QSize(776, 560), QSize(1900, 1100)}) {
        for (qreal points : {9.0, 14.0, 20.0}) {
            SCOPED_TRACE(QStringLiteral("%1 pt at %2x%3").arg(points).arg(size.width()).arg(size.height()).toStdString());
            window.resize(size);
            window.ApplyDisplayFont(support::DisplayFontForTest(points));
            ops.ShowOptionPage();
            window.cmdInst_Click(4);
            SetPage* p = window.Set();
            ASSERT_TRUE(p->cmbInterval->isVisible());
            for (QComboBox* list : {p->cmbInterval, p->cmbIntermittence}) {
                if (!list->isVisible())
                    continue;
                EXPECT_GE(list->width(), list->sizeHint().width()) << qPrintable(list->objectName());
                for (const QString& fault : support::TextsThatDoNotFit(*p))
                    EXPECT_FALSE(fault.startsWith(QStringLiteral("QComboBox"))) << qPrintable(fault);
            }
            if (p->lblOption[8]->isVisible()) {
                EXPECT_LE(p->cmbInterval->geometry().right(), p->lblOption[8]->geometry().left());
            }
            if (p->cmbIntermittence->isVisible()) {
                EXPECT_LE(p->lblOption[8]->geometry().left(), p->cmbIntermittence->geometry().left());
            }
        }
    }
}

// The Set page's clocks show the date and time whole in the user's own general date format,
// which may be longer than the day-month-year one ("12/28/2026 10:58:58 PM").
TEST_F(MainOperations, TheSetPageClocksShowTheDateWholeInTheUsersFormat)
{
    window.EnsureInstrument().SetCommFlags(true);
    window.show();
    struct Look {
        qreal points;
        QSize size;
    };
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Japanese, QLocale::Japan),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        for (const Look look : {Look{9, {776, 560}}, Look{14, {776, 560}}, Look{20, {1900, 1100}}}) {
            const qreal points = look.points;
            SCOPED_TRACE(QStringLiteral("%1 at %2 pt").arg(locale.name()).arg(points).toStdString());
            LocaleGuard pinned(locale);
            window.resize(look.size);
            SetPage* p = window.Set();
            // Laid out as at its first showing, before the clock first ticks.
            for (QLabel* clock : {p->lblOption[5], p->lblOption[6]})
                clock->clear();
            window.ApplyDisplayFont(support::DisplayFontForTest(points));
            ops.ShowOptionPage();
            window.cmdInst_Click(4);
            for (QLabel* clock : {p->lblOption[5], p->lblOption[6]})
                clock->setText(vb::GeneralDateText(OleDateFromParts(2026, 12, 28, 22, 58, 58)));
            for (const QString& fault : support::TextsThatDoNotFit(*p))
                EXPECT_FALSE(fault.contains(p->lblOption[5]->text())) << qPrintable(fault);
        }
    }
}

// The start's own progress window (the settling of sample files) comes before the main window
// has taken the display font: it draws its text in the display font all the same, as the
// download's progress window does.
TEST_F(MainOperations, TheStartsProgressWindowDrawsInTheDisplayFont)
{
    const support::ScopedDisplayFont display(14);
    ASSERT_NE(window.font().pointSizeF(), 14.0) << "the main window took the display font already";
    const std::unique_ptr<QWidget> progress = window.hooks.ShowProgress(QStringLiteral("Settling sample files"));
    ASSERT_TRUE(progress);
    QStringList texts;
    for (const QLabel* label : progress->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        texts << label->text();
        EXPECT_EQ(label->font().pointSizeF(), 14.0) << qPrintable(label->text());
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Settling sample files"))) << qPrintable(texts.join('|'));
}

}  // namespace
