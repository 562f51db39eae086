// The pages' contents in the main window: filling the Set page writes nothing back, and the
// Download page's buttons follow the controller.
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "mainwindow/operations/MainOperations.h"
#include "mainwindow/shell/frmMain.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

namespace {

TEST(MainOperations, FillingTheSetPageRaisesNoChangeFlag)
{
    modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
    ui::RecordingUi recorder;
    ui::ScopedUi scoped(recorder);
    frmMain window;
    operations::MainOperations ops(window);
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
    window.CloseWithoutQuestion();
    modMain::SetMessageLanguageOverride(QString());
}

}  // namespace
