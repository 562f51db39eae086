/*
 * Offers the system's print queues and turns the user's pick into a Destination. frmSetPrinter
 * fills its list with the queues and then the PDF entry, preselects the default queue, and sizes
 * itself to its texts. OK stores the chosen index in selNo_, and Cancel stores -1. DestinationFor
 * maps that index: an index equal to the number of queues means a PDF file, whose name a callback
 * supplies. ChooseDestination runs the dialog and passes in a save-file callback that adds a .pdf
 * suffix.
 */
#include "printing/PrinterChoice.h"

#include "core/modMain.h"
#include "core/ui/DialogFont.h"
#include "printing/TextNumbers.h"
#include "platform/ui/Ui.h"
#include "platform/units/Twips.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace printing {

PrinterList SystemPrinters()
{
    PrinterList list;
    list.queues = QPrinterInfo::availablePrinterNames();
    list.defaultQueue = QPrinterInfo::defaultPrinterName();
    return list;
}

namespace {

// Message numbers for modMain::LoadMessage, which gives the text in the interface's language.
constexpr int kTextOk = 7010;      // "OK"
constexpr int kTextCancel = 7011;  // "Cancel"

}  // namespace

QString PdfFileEntry() { return modMain::LoadMessage(kTextPdfFile); }

frmSetPrinter::frmSetPrinter(const PrinterList& printers, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Printer List"));
    lblTitle = new QLabel(QStringLiteral("Printer"), this);
    cmbList = new QComboBox(this);
    cmdOk = new QPushButton(modMain::LoadMessage(kTextOk), this);
    cmdCan = new QPushButton(modMain::LoadMessage(kTextCancel), this);
    cmdOk->setDefault(true);
    // Stays -1 when a default queue is named but is not among the queues, so no entry is selected
    // and OK then yields -1.
    int preselect = -1;
    for (int i = 0; i < printers.queues.size(); ++i) {
        cmbList->addItem(printers.queues[i]);
        // If a name appears twice, the last match is the one preselected.
        if (printers.queues[i] == printers.defaultQueue)
            preselect = i;
    }
    cmbList->addItem(PdfFileEntry());
    // With no default queue, the PDF entry is preselected: with three queues, that is index 3.
    if (printers.defaultQueue.isEmpty())
        preselect = cmbList->count() - 1;
    cmbList->setCurrentIndex(preselect);
    coreui::ApplyDisplayFont(*this);
    FitToTexts();
    // Esc or the title bar's close button reject without touching selNo_, so SelNo keeps its
    // initial -1.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        selNo_ = cmbList->currentIndex();
        accept();
    });
    connect(cmdCan, &QPushButton::clicked, this, [this] {
        selNo_ = -1;
        reject();
    });
}

void frmSetPrinter::FitToTexts()
{
    // The design's places, moved and widened where the display font needs more room: a margin
    // at every edge, the label as wide as its text, the list as wide as its longest name, the
    // buttons as wide as their captions, the rows as high as the font.
    const int margin = twips::ToPixels(120);
    const int gap = twips::ToPixels(108);
    const QFontMetrics fm(lblTitle->font());
    // Each size takes the larger of the design's twips and what the font or widget asks for, so a
    // larger font only grows the dialog beyond the design.
    const int rowHeight = std::max({twips::ToPixels(276), cmbList->sizeHint().height(), fm.height() + 4});
    const int labelWidth = std::max(twips::ToPixels(972), fm.horizontalAdvance(lblTitle->text()) + 2);
    lblTitle->setGeometry(margin, margin, labelWidth, rowHeight);
    // The list starts at 1080 twips, or one gap after the label when the label is wider than that.
    const int listLeft = std::max(twips::ToPixels(1080), margin + labelWidth + gap);
    cmbList->setGeometry(listLeft, margin, std::max(twips::ToPixels(3012), cmbList->sizeHint().width()), rowHeight);
    const int buttonWidth = std::max({twips::ToPixels(1452), cmdOk->sizeHint().width(), cmdCan->sizeHint().width(),
                                      coreui::PushButtonWidth(*cmdOk, cmdOk->text()),
                                      coreui::PushButtonWidth(*cmdCan, cmdCan->text())});
    const int buttonHeight = std::max(twips::ToPixels(372), cmdOk->sizeHint().height());
    const int buttonTop = margin + rowHeight + std::max(twips::ToPixels(84), gap);
    // The width covers the list's right edge plus a margin, and the two buttons from 360 twips
    // with their gap and a margin, never less than 4200 twips.
    const int width = std::max({twips::ToPixels(4200), cmbList->geometry().right() + 1 + margin,
                                twips::ToPixels(360) + 2 * buttonWidth + gap + margin});
    cmdOk->setGeometry(twips::ToPixels(360), buttonTop, buttonWidth, buttonHeight);
    cmdCan->setGeometry(cmdOk->geometry().right() + 1 + gap, buttonTop, buttonWidth, buttonHeight);
    setFixedSize(width, std::max(twips::ToPixels(870), buttonTop + buttonHeight + margin));
}

std::optional<Destination> DestinationFor(const PrinterList& printers, int selNo, const std::function<QString()>& askFile)
{
    // Valid indices run from 0 to the number of queues: with two queues, 2 is the PDF entry and 3
    // or -1 give nothing.
    if (selNo < 0 || selNo > printers.queues.size())
        return std::nullopt;
    Destination d;
    if (selNo < printers.queues.size()) {
        d.queue = printers.queues[selNo];
        return d;
    }
    d.pdf = true;
    // askFile is called only for the PDF entry; an empty name counts as cancelled.
    d.file = askFile();
    if (d.file.isEmpty())
        return std::nullopt;
    return d;
}

std::optional<Destination> ChooseDestination(QWidget* parent, const PrinterList& printers)
{
    frmSetPrinter dialog(printers, parent);
    // The result of exec is not used; SelNo alone carries the choice.
    dialog.exec();
    return DestinationFor(printers, dialog.SelNo(), [parent] {
        ui::FileRequest request;
        request.title = PdfFileEntry();
        request.filter = QStringLiteral("PDF|*.pdf|");
        request.fileName = QStringLiteral("Print.pdf");
        QString name = ui::Current().SaveFileName(parent, request);
        // The suffix check ignores case, so "Report.PDF" is kept as it is, while "Report" becomes
        // "Report.pdf".
        if (!name.isEmpty() && !name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            name += QStringLiteral(".pdf");
        return name;
    });
}

}  // namespace printing
