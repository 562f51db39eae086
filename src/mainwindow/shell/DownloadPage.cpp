#include "mainwindow/shell/DownloadPage.h"

#include "core/modMain.h"
#include "core/ui/TextWrap.h"
#include "mainwindow/shell/FontFit.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/Twips.h"

using modMain::LoadMessage;
using twips::Design;

DownloadPage::DownloadPage(QWidget* parent) : Page(parent)
{
    for (int i = 0; i < 4; ++i)
        fraDown[i] = new QGroupBox(Body());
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

    lblTitle0 = new QLabel(Body());
    QFont bold = lblTitle0->font();
    bold.setBold(true);
    lblTitle0->setFont(bold);
    lblTitle0->setProperty("designBold", true);
    rtbLog = new StatusBox(Body());

    fraDown3Ceneter = new QWidget(fraDown[3]);
    Design(fraDown3Ceneter, 0, 0, 5055, 975);
    const float tops[3] = {180, 420, 660};
    for (int i = 0; i < 3; ++i) {
        lblStatus[2 + i] = new QLabel(fraDown3Ceneter);
        Design(lblStatus[2 + i], 240, tops[i], 2160, 255);
        lblStatus[2 + i]->setWordWrap(true);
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

namespace {

// The serial number box holds the instrument's 20 characters whole: the widest of the
// characters a serial number is made of, 20 times.
float SerialFieldWidth(const QLabel* box)
{
    float widest = 0;
    for (const QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-"))
        widest = std::max(widest, fontfit::FramedTextWidth(box, QString(20, c)));
    return widest;
}

}  // namespace

void DownloadPage::FitIdentity(float available)
{
    // The identity group: a label column and a value column, fitted to the chosen font.
    float labelWidth = 0;
    for (int i = 2; i <= 4; ++i)
        labelWidth = std::max(labelWidth, fontfit::LabelWidth(lblStatus[i]));
    layout::FormInput form;
    form.DesignLabelLeft = 240;
    form.DesignFieldLeft = 2400;
    form.DesignFieldWidth = 2415;
    form.DesignWidth = 5055;
    form.Available = available;
    form.LabelWidth = labelWidth;
    form.FieldWidth = SerialFieldWidth(lblStatus[5]);
    // Where the page is narrow, the room a serial number of the widest characters would take
    // goes first, down to what the serial number shown needs; then the captions wrap between
    // their words, onto two lines, and onto three only when the serial number would not fit
    // beside two.
    auto narrowest = [this](int lines) {
        float floor = 0;
        for (int i = 2; i <= 4; ++i) {
            const QString caption = fontfit::Caption(lblStatus[i]);
            const QFontMetrics fm = lblStatus[i]->fontMetrics();
            const auto measure = [&](const QString& t) { return float(fm.horizontalAdvance(t)); };
            // Never narrower than a word: a word is not broken between its characters.
            int narrow = 0;
            for (const QString& part : coreui::UnbreakableParts(caption))
                narrow = std::max(narrow, fm.horizontalAdvance(part) - 1);
            int wide = fm.horizontalAdvance(caption);
            while (narrow + 1 < wide) {
                const int mid = (narrow + wide) / 2;
                (int(coreui::WrapWords(caption, float(mid), measure).size()) <= lines ? wide : narrow) = mid;
            }
            floor = std::max(floor, float(twips::FromPixels(wide + 4)));
        }
        return floor;
    };
    const float shown = fontfit::FramedTextWidth(lblStatus[5], lblStatus[5]->text());
    form.MinFieldWidth = shown;
    // Before a third line, the group's margins on either side narrow to half, then to a quarter
    // (a count keeps its unit on its line, "(20 Characters)", so a third line may win nothing).
    struct Step {
        int lines;
        float margin;
    };
    layout::FormColumns cols;
    for (const Step step : {Step{1, 240}, Step{2, 240}, Step{2, 120}, Step{2, 60}, Step{3, 240}}) {
        form.MinLabelWidth = narrowest(step.lines);
        form.DesignLabelLeft = step.margin;
        form.DesignWidth = 5055 - 2 * (240 - step.margin);
        cols = layout::FitFormColumns(form);
        if (cols.FieldWidth >= shown)
            break;
    }
    const float designTops[3] = {180, 420, 660};
    std::vector<layout::FlowRow> rows;
    for (int i = 0; i < 3; ++i) {
        const float need = std::max(fontfit::LabelHeight(lblStatus[2 + i], cols.LabelWidth, 255),
                                    fontfit::OneLineHeight(lblStatus[5 + i], 255));
        rows.push_back({designTops[i], 255, need});
    }
    const std::vector<float> tops = layout::FlowTops(rows);
    for (int i = 0; i < 3; ++i) {
        const float height = std::max(rows[i].Height, 255.0F);
        twips::Place(lblStatus[2 + i], {form.DesignLabelLeft, tops[i], cols.LabelWidth, height});
        twips::Place(lblStatus[5 + i], {cols.FieldLeft, tops[i], cols.FieldWidth, fontfit::OneLineHeight(lblStatus[5 + i], 255)});
    }
    fraDown3Ceneter->resize(twips::ToPixels(cols.Width), twips::ToPixels(layout::FlowHeight(rows, tops, 975)));
}

void DownloadPage::ShowIdentity(const QString& serial, const QString& station, const QString& user)
{
    lblStatus[5]->setText(serial);
    lblStatus[6]->setText(station);
    lblStatus[7]->setText(user);
    // How far the captions wrap depends on the serial number shown.
    Arrange();
}

void DownloadPage::LayoutPage()
{
    layout::DownloadInput in{PW(), PH()};
    // The boxes keep their designed heights; the chosen font adds what their texts need.
    in.StatusBoxHeight = 612;
    in.AutoBoxHeight = 1095;
    in.TitleHeight = twips::Height(lblTitle0);
    in.BoxShift = fontfit::TitleShift(fraDown[0]);
    const int lampLabels[4] = {0, 1, 8, 9};
    for (int k = 0; k < 4; ++k) {
        lblStatus[lampLabels[k]]->adjustSize();
        in.LabelWidth[k] = fontfit::LabelWidth(lblStatus[lampLabels[k]]);
        in.LabelHeight = std::max(in.LabelHeight, twips::Height(lblStatus[lampLabels[k]]));
    }
    // The check boxes' captions wrap to the box's width; the box grows to hold them.
    const float checkWidth = layout::LayoutDownload(in).chkAutoLoad0.Width;
    for (QCheckBox* box : chkAutoLoad)
        in.CheckHeight = std::max(in.CheckHeight, fontfit::WrapButton(box, checkWidth, in.AutoBoxHeight / 5));
    // The group may take the identity box's width but for a small margin on either side.
    FitIdentity(in.PW * 0.6F - 120);
    in.CenterWidth = twips::Width(fraDown3Ceneter);
    in.CenterHeight = twips::Height(fraDown3Ceneter);

    const layout::DownloadLayout d = layout::LayoutDownload(in);
    twips::Place(fraDown[0], d.fraDown0);
    for (int i = 0; i < 4; ++i)
        twips::Move(shpStatus[i], d.shpStatus[i].Left, d.shpStatus[i].Top);
    for (int k = 0; k < 4; ++k) {
        twips::Move(lblStatus[lampLabels[k]], d.lblStatus[k].Left, d.lblStatus[k].Top);
    }
    twips::Move(lblTitle0, d.lblTitle0.Left, d.lblTitle0.Top);
    twips::Place(rtbLog, d.rtbLog);
    twips::Place(fraDown[3], d.fraDown3);
    twips::Place(fraDown[1], d.fraDown1);
    twips::Place(chkAutoLoad[0], d.chkAutoLoad0);
    twips::Place(chkAutoLoad[1], d.chkAutoLoad1);
    twips::Place(chkAutoLoad[2], d.chkAutoLoad2);
    twips::Place(fraDown[2], d.fraDown2);
    for (int i = 0; i < 5; ++i) {
        // A caption wider than its button breaks between its words onto the button's lines.
        fontfit::WrapButton(cmdDown[i], d.cmdDown[i].Width, d.cmdDown[i].Height);
        twips::Place(cmdDown[i], d.cmdDown[i]);
    }
    twips::Move(fraDown3Ceneter, d.fraDown3Ceneter.Left, d.fraDown3Ceneter.Top);
    picOptionToVelnor->setVisible(false);
    twips::Place(cmdInportDat, d.cmdInportDat);
}
