#include "mainwindow/shell/DownloadPage.h"

#include "core/modMain.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/Twips.h"

using modMain::LoadMessage;
using twips::Design;

DownloadPage::DownloadPage(QWidget* parent) : Page(parent)
{
    for (int i = 0; i < 4; ++i)
        fraDown[i] = new QGroupBox(this);
    Design(fraDown[0], 120, 240, 5760, 612);
    Design(fraDown[1], 5940, 240, 3600, 1095);
    for (int i = 0; i < 4; ++i) {
        shpStatus[i] = new Lamp(fraDown[0]);
        Design(shpStatus[i], 120 + 1320 * i, 240, 200, 200);
    }
    const int lampLabels[4] = {0, 1, 8, 9};
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel(fraDown[0]);
        lblStatus[lampLabels[k]] = label;
        Design(label, 380 + 1320 * k, 240, 1215, 255);
    }
    lblStatus[8]->setText(QStringLiteral("Cal.Unit"));
    lblStatus[9]->setText(QStringLiteral("Cal.Gas"));

    lblTitle0 = new QLabel(this);
    QFont bold = lblTitle0->font();
    bold.setBold(true);
    lblTitle0->setFont(bold);
    lblTitle0->setProperty("designBold", true);
    rtbLog = new StatusBox(this);

    fraDown3Ceneter = new QWidget(fraDown[3]);
    Design(fraDown3Ceneter, 0, 0, 5055, 975);
    const float tops[3] = {180, 420, 660};
    for (int i = 0; i < 3; ++i) {
        lblStatus[2 + i] = new QLabel(fraDown3Ceneter);
        Design(lblStatus[2 + i], 240, tops[i], 2160, 255);
        lblStatus[5 + i] = new QLabel(fraDown3Ceneter);
        lblStatus[5 + i]->setFrameShape(QFrame::Box);
        lblStatus[5 + i]->setAutoFillBackground(true);
        lblStatus[5 + i]->setBackgroundRole(QPalette::Base);
        Design(lblStatus[5 + i], 2400, tops[i], 2415, 255);
    }
    picOptionToVelnor = new QWidget(fraDown[3]);
    Design(picOptionToVelnor, 120, 1740, 5055, 615);
    txtSuffix = new QLineEdit(picOptionToVelnor);
    Design(txtSuffix, 240, 300, 4575, 270);
    lblStatus[11] = new QLabel(picOptionToVelnor);
    Design(lblStatus[11], 240, 60, 4575, 225);
    picOptionToVelnor->hide();

    for (int i = 0; i < 3; ++i)
        chkAutoLoad[i] = new QCheckBox(fraDown[1]);
    Design(chkAutoLoad[2], 120, 720, 2412, 225);

    for (int i = 0; i < 5; ++i) {
        cmdDown[i] = new QPushButton(fraDown[2]);
        QFont f = cmdDown[i]->font();
        f.setBold(true);
        cmdDown[i]->setFont(f);
        cmdDown[i]->setProperty("designBold", true);
        cmdDown[i]->setEnabled(false);
    }
    cmdInportDat = new QPushButton(QStringLiteral("LOCAL BIN.DAT IMPORT"), fraDown[2]);
}

void DownloadPage::LoadCaptions()
{
    setTitle(LoadMessage(kTextPageDownload));
    fraDown[0]->setTitle(LoadMessage(kTextStatusBox));
    lblStatus[0]->setText(LoadMessage(kTextSerialPortLamp));
    lblStatus[1]->setText(LoadMessage(kTextConnectLamp));
    lblTitle0->setText(LoadMessage(kTextDownloadState));
    lblTitle0->adjustSize();
    fraDown[3]->setTitle(LoadMessage(kTextInstrument));
    lblStatus[2]->setText(LoadMessage(kTextDownloadSerialNo));
    lblStatus[3]->setText(LoadMessage(kTextDownloadStationId));
    lblStatus[4]->setText(LoadMessage(kTextDownloadUserId));
    lblStatus[11]->setText(LoadMessage(kTextFileSuffix));
    fraDown[1]->setTitle(LoadMessage(kTextAutomaticMode));
    chkAutoLoad[0]->setText(LoadMessage(kTextAutomaticDownload));
    chkAutoLoad[1]->setText(LoadMessage(kTextAutomaticDataRemoval));
    chkAutoLoad[2]->setText(LoadMessage(kTextAutomaticTermination));
    fraDown[2]->setTitle(LoadMessage(kTextDownloadCommands));
    cmdDown[0]->setText(LoadMessage(kTextCompleteDownload));
    cmdDown[1]->setText(LoadMessage(kTextInstrumentInformation));
    cmdDown[2]->setText(LoadMessage(kTextDownloadLoggerData));
    cmdDown[3]->setText(LoadMessage(kTextClearLoggerData));
    cmdDown[4]->setText(LoadMessage(kTextPowerOff));
}

void DownloadPage::LayoutPage()
{
    layout::DownloadInput in{PW(), PH()};
    in.StatusBoxHeight = twips::Height(fraDown[0]);
    in.TitleHeight = twips::Height(lblTitle0);
    in.AutoBoxHeight = twips::Height(fraDown[1]);
    const layout::DownloadLayout d = layout::LayoutDownload(in);
    twips::Place(fraDown[0], d.fraDown0);
    for (int i = 0; i < 4; ++i)
        twips::Move(shpStatus[i], d.shpStatus[i].Left, d.shpStatus[i].Top);
    const int lampLabels[4] = {0, 1, 8, 9};
    for (int k = 0; k < 4; ++k) {
        QLabel* label = lblStatus[lampLabels[k]];
        label->adjustSize();
        // The caption band of the box pushes its contents down on this platform; the
        // labels stand level with their lamps.
        twips::Move(label, d.lblStatus[k].Left, d.lblStatus[k].Top + (200 - twips::Height(label)) / 2);
    }
    twips::Move(lblTitle0, d.lblTitle0.Left, d.lblTitle0.Top);
    twips::Place(rtbLog, d.rtbLog);
    twips::Place(fraDown[3], d.fraDown3);
    twips::Place(fraDown[1], d.fraDown1);
    twips::Place(chkAutoLoad[0], d.chkAutoLoad0);
    twips::Place(chkAutoLoad[1], d.chkAutoLoad1);
    twips::Place(fraDown[2], d.fraDown2);
    for (int i = 0; i < 5; ++i)
        twips::Place(cmdDown[i], d.cmdDown[i]);
    twips::Move(fraDown3Ceneter, d.fraDown3Ceneter.Left, d.fraDown3Ceneter.Top);
    picOptionToVelnor->setVisible(false);
    twips::Place(cmdInportDat, d.cmdInportDat);
}
