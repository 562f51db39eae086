#include "core/ui/frmGasSel.h"

#include "core/modGasCommon.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {
constexpr int kTwips = 15;
}

frmGasSel::frmGasSel(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Gas Select"));
    resize(6690 / kTwips, 2100 / kTwips);
    fraGasSel = new QGroupBox(QStringLiteral("Select List"), this);
    for (int j = 0; j < 8; ++j) {
        optGasList[j] = new QRadioButton(QStringLiteral("H2S(ppm)"), fraGasSel);
        optGasList[j]->resize(1455 / kTwips, 375 / kTwips);
        connect(optGasList[j], &QRadioButton::clicked, this, [this] {
            for (int k = 0; k < 8; ++k)
                if (optGasList[k]->isChecked())
                    selNum_ = int16_t(k);
        });
    }
    cmdGasSel[0] = new QPushButton(QStringLiteral("OK"), this);
    cmdGasSel[1] = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* b : cmdGasSel)
        b->resize(1575 / kTwips, 375 / kTwips);
    connect(cmdGasSel[0], &QPushButton::clicked, this, [this] {
        flags_ = true;
        accept();
    });
    connect(cmdGasSel[1], &QPushButton::clicked, this, [this] {
        flags_ = false;
        reject();
    });
    // Every control takes the display font.
    const modMain::FontSetting& display = modMain::CurrentSettings.DisplayFont;
    QFont font = this->font();
    if (!display.Name.isEmpty())
        font.setFamily(display.Name);
    if (display.Size > 0)
        font.setPointSizeF(display.Size);
    font.setBold(display.Bold);
    font.setItalic(display.Italic);
    font.setUnderline(display.Underline);
    setFont(font);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(font);
    flags_ = false;
    selNum_ = -1;
    BuildOptions();
}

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

void frmGasSel::LayoutDialog()
{
    if (inResize_ || isMinimized())
        return;
    inResize_ = true;
    if (width() < 3000 / kTwips || height() < 2500 / kTwips)
        resize(std::max(width(), 3000 / kTwips), std::max(height(), 2500 / kTwips));
    const double W = width() * kTwips;
    const double H = height() * kTwips;
    const double h = cmdGasSel[0]->height() * kTwips;
    const double frameH = H - h - 180;
    fraGasSel->setGeometry(0, 0, int(W / kTwips), int(frameH / kTwips));
    const int n = 2;
    const double b = std::nearbyint((W - 90) / n - 90);
    for (int i = 0; i < n; ++i)
        cmdGasSel[i]->setGeometry(int(((b + 90) * i + 90) / kTwips), int((frameH + 90) / kTwips), int(b / kTwips),
                                  cmdGasSel[i]->height());
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c) {
            const int index = c + r * columns_;
            if (index >= 8)
                continue;
            const double w = W / (columns_ + 0.1);
            optGasList[index]->setGeometry(int((w * c + 60) / kTwips), int((frameH / 3 * r + 240) / kTwips),
                                           int(w / kTwips), optGasList[index]->height());
        }
    inResize_ = false;
}
