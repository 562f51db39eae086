/*
 * Checks the gas selection dialog: how many rows and columns its grid takes for a number of
 * choices, which radio buttons it shows for one channel of a choice table and with what caption,
 * the index it reports once one is clicked, the flag its first button sets, its minimum size and
 * the display font on its controls. Each dialog test hands over a table with SetTable, then picks
 * the channel with SetGasNo, then shows the dialog.
 */
#include "core/ui/frmGasSel.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Clears every entry and then fills the first `enabled` entries of `channel`, named G0, G1 and so
// on with a full scale of 100 ppm; TableWith(1, 5) fills entries 0 to 4 of channel 1.
modMain::GasChoiceTable TableWith(int channel, int enabled)
{
    modMain::GasChoiceTable t{};
    for (int j = 0; j < enabled; ++j) {
        t[channel][j].Enabled = true;
        t[channel][j].Name = QStringLiteral("G%1").arg(j);
        t[channel][j].Unit = "ppm";
        t[channel][j].FullScale = 100;
        t[channel][j].Points = 0;
    }
    return t;
}

}  // namespace

TEST(frmGasSel, RowsAndColumnsByChoiceCount)
{
    EXPECT_EQ(frmGasSel::Grid(4), std::make_pair(4, 1));
    // Four choices fit one column, but five take a second column, as three rows by two.
    EXPECT_EQ(frmGasSel::Grid(5), std::make_pair(3, 2));
    EXPECT_EQ(frmGasSel::Grid(8), std::make_pair(4, 2));
    // With no choices the grid is still one row by one column.
    EXPECT_EQ(frmGasSel::Grid(0), std::make_pair(1, 1));
}

TEST(frmGasSel, ShowsEnabledChoicesAndReportsTheChoice)
{
    const modMain::GasChoiceTable table = TableWith(1, 5);
    frmGasSel dialog;
    dialog.SetTable(&table);
    dialog.SetGasNo(1);
    dialog.show();
    int shown = 0;
    for (QRadioButton* b : dialog.optGasList)
        shown += b->isVisibleTo(&dialog) ? 1 : 0;
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(dialog.optGasList[0]->text(), "G0(100ppm)");
    // Nothing is selected until a button is clicked.
    EXPECT_EQ(dialog.SelNum(), -1);
    dialog.optGasList[3]->click();
    EXPECT_EQ(dialog.SelNum(), 3);
    dialog.cmdGasSel[0]->click();
    EXPECT_TRUE(dialog.Flags());
}

TEST(frmGasSel, EmptyChannelOkWithoutChoiceAndMinimumSize)
{
    const modMain::GasChoiceTable table = TableWith(0, 0);
    frmGasSel dialog;
    dialog.SetTable(&table);
    dialog.SetGasNo(0);
    dialog.show();
    dialog.resize(50, 50);
    // The resize to 50 by 50 is held at a minimum of 200 by 166.
    EXPECT_GE(dialog.width(), 200);
    EXPECT_GE(dialog.height(), 166);
    // With no choice shown, the first button still sets the flag, and the selection stays -1.
    dialog.cmdGasSel[0]->click();
    EXPECT_TRUE(dialog.Flags());
    EXPECT_EQ(dialog.SelNum(), -1);
}

TEST(frmGasSel, EveryControlTakesTheDisplayFont)
{
    const modMain::FontSetting saved = modMain::CurrentSettings.DisplayFont;
    modMain::CurrentSettings.DisplayFont = {QStringLiteral("Liberation Serif"), 12, true, false, false};
    frmGasSel dialog;
    // The setting is restored right after construction, so the font can only have been taken while
    // the dialog was built.
    modMain::CurrentSettings.DisplayFont = saved;
    for (QWidget* w : {static_cast<QWidget*>(dialog.fraGasSel), static_cast<QWidget*>(dialog.optGasList[7]),
                       static_cast<QWidget*>(dialog.cmdGasSel[1])}) {
        EXPECT_EQ(w->font().family(), "Liberation Serif");
        EXPECT_EQ(w->font().pointSizeF(), 12);
        EXPECT_TRUE(w->font().bold());
    }
}
