#include "mainwindow/shell/TimePage.h"

#include "mainwindow/shell/Twips.h"

TimePage::TimePage(QWidget* parent) : Page(parent)
{
    setTitle(QStringLiteral("Time"));
    cmbSerial = new QComboBox(Body());
    twips::Design(cmbSerial, 120, 360, 3135, 315);
    Frame1 = new QGroupBox(Body());
    twips::Design(Frame1, 4560, 0, 6375, 1095);
    for (int i = 0; i < 8; ++i) {
        chkItem[i] = new QCheckBox(Frame1);
        twips::Design(chkItem[i], 120 + 1560 * (i % 4), 240 + 360 * (i / 4), 1455, 255);
    }
    cmdSave = new QPushButton(QStringLiteral("Export"), Body());
    twips::Design(cmdSave, 360, 720, 975, 375);
    vfgTimeSummary = new grid::GridView(Body());
}

void TimePage::LayoutPage()
{
    const layout::TimeLayout r = layout::LayoutTime({float(twips::FromPixels(x())), 0, PW(), PH()},
                                                    twips::Width(cmbSerial), twips::Height(cmbSerial));
    twips::Move(cmbSerial, r.cmbSerial.Left, r.cmbSerial.Top);
    twips::Place(vfgTimeSummary, r.vfgTimeSummary);
}
