/*
 * Shows the enabled choices of one gas channel as up to eight option buttons in a group box, with
 * OK and Cancel below. BuildOptions takes the choices from the table given by SetTable, or else
 * the settings' table. It shows and titles the enabled buttons, picks a grid through Grid, and
 * lays out through LayoutDialog, which also runs on every resize. A click on an option stores its
 * index in selNum_. OK sets flags_ and accepts; Cancel clears it and rejects.
 */
#include "core/ui/frmGasSel.h"

#include "core/modGasCommon.h"
#include "core/ui/DialogFont.h"
#include "platform/units/Twips.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

frmGasSel::frmGasSel(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Gas Select"));
    resize(twips::ToPixels(6690), twips::ToPixels(2100));
    fraGasSel = new QGroupBox(QStringLiteral("Select List"), this);
    for (int j = 0; j < 8; ++j) {
        optGasList[j] = new QRadioButton(QStringLiteral("H2S(ppm)"), fraGasSel);
        optGasList[j]->resize(twips::ToPixels(1455), twips::ToPixels(375));
        // The buttons share one group box, so the clicked one is the only checked one and the scan
        // finds its index.
        connect(optGasList[j], &QRadioButton::clicked, this, [this] {
            for (int k = 0; k < 8; ++k)
                if (optGasList[k]->isChecked())
                    selNum_ = int16_t(k);
        });
    }
    cmdGasSel[0] = new QPushButton(QStringLiteral("OK"), this);
    cmdGasSel[1] = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : cmdGasSel)
        b->resize(twips::ToPixels(1575), twips::ToPixels(375));
    connect(cmdGasSel[0], &QPushButton::clicked, this, [this] {
        flags_ = true;
        accept();
    });
    connect(cmdGasSel[1], &QPushButton::clicked, this, [this] {
        flags_ = false;
        reject();
    });
    // Every control takes the display font.
    coreui::ApplyDisplayFont(*this);
    // Reset after the connections and the font, then the buttons are built for the current
    // channel.
    flags_ = false;
    selNum_ = -1;
    BuildOptions();
}

// The first value is the column count and the second the row count. Below five choices there is
// one row with one column per choice, and zero still gives 1x1. From five up there are two rows:
// seven shown gives 4 columns by 2 rows.
std::pair<int, int> frmGasSel::Grid(int shown)
{
    if (shown < 5)
        return {std::max(shown, 1), 1};
    return {(shown + 1) / 2, 2};
}

void frmGasSel::SetGasNo(int16_t channel)
{
    gasNo_ = channel;
    BuildOptions();
}

void frmGasSel::BuildOptions()
{
    const modMain::GasChoiceTable& table = table_ ? *table_ : modMain::CurrentSettings.GasTable;
    int shown = 0;
    for (int j = 0; j < 8; ++j) {
        // A channel outside 0 to kGasChannels hides all eight buttons, and the grid becomes 1x1.
        const bool valid = gasNo_ >= 0 && gasNo_ < modMain::kGasChannels;
        if (valid && table[gasNo_][j].Enabled) {
            const modMain::GasChoice& c = table[gasNo_][j];
            optGasList[j]->setText(modGasCommon::GasTitle(c.Name, c.Unit, c.FullScale, c.Points));
            optGasList[j]->show();
            ++shown;
        } else {
            optGasList[j]->hide();
        }
    }
    std::tie(columns_, rows_) = Grid(shown);
    LayoutDialog();
}

void frmGasSel::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutDialog();
}

// Places the group box above the buttons and the options in a grid, all in twips. inResize_ stops
// the resize() below from re-entering through resizeEvent.
void frmGasSel::LayoutDialog()
{
    if (inResize_ || isMinimized())
        return;
    inResize_ = true;
    // The dialog is kept at least 3000 by 2500 twips.
    if (width() < twips::ToPixels(3000) || height() < twips::ToPixels(2500))
        resize(std::max(width(), twips::ToPixels(3000)), std::max(height(), twips::ToPixels(2500)));
    const double W = twips::FromPixels(width());
    const double H = twips::FromPixels(height());
    const double h = twips::FromPixels(cmdGasSel[0]->height());
    // The frame leaves the button's height plus 90 twips above and below it.
    const double frameH = H - h - 180;
    fraGasSel->setGeometry(0, 0, twips::ToPixels(W), twips::ToPixels(frameH));
    const int n = 2;
    // Two equal buttons with 90-twip gaps: W = 6690 gives b = 3210, at x = 90 and 3390, ending 90
    // short of the right edge.
    const double b = std::nearbyint((W - 90) / n - 90);
    for (int i = 0; i < n; ++i)
        cmdGasSel[i]->setGeometry(twips::ToPixels((b + 90) * i + 90), twips::ToPixels(frameH + 90), twips::ToPixels(b),
                                  cmdGasSel[i]->height());
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            // The grid slot picks the button by its position in the table, not by the order among
            // the shown ones.
            const int index = c + r * columns_;
            if (index >= 8)
                continue;
            // Dividing by columns + 0.1 leaves slack at the right: 2 columns in 6690 twips are
            // 3185.7 wide, at x = 60 and 3245.7.
            const double w = W / (columns_ + 0.1);
            optGasList[index]->setGeometry(twips::ToPixels(w * c + 60), twips::ToPixels(frameH / 3 * r + 240),
                                           twips::ToPixels(w), optGasList[index]->height());
        }
    inResize_ = false;
}
