#include "printing/PrinterChoice.h"

#include "platform/ui/Ui.h"
#include "platform/units/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>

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

void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twips::ToPixels(left), twips::ToPixels(top), twips::ToPixels(width), twips::ToPixels(height));
}

}  // namespace

frmSetPrinter::frmSetPrinter(const PrinterList& printers, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Printer List"));
    setFixedSize(twips::ToPixels(4200), twips::ToPixels(870));
    lblTitle = new QLabel(QStringLiteral("Printer"), this);
    cmbList = new QComboBox(this);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdCan = new QPushButton(QStringLiteral("Cancel"), this);
    Place(lblTitle, 0, 120, 972, 252);
    Place(cmbList, 1080, 120, 3012, 276);
    Place(cmdOk, 360, 480, 1452, 372);
    Place(cmdCan, 1920, 480, 1452, 372);
    cmdOk->setDefault(true);
    int preselect = -1;
    for (int i = 0; i < printers.queues.size(); ++i) {
        cmbList->addItem(printers.queues[i]);
        if (printers.queues[i] == printers.defaultQueue)
            preselect = i;
    }
    cmbList->addItem(kPdfFileEntry);
    if (printers.defaultQueue.isEmpty())
        preselect = cmbList->count() - 1;
    cmbList->setCurrentIndex(preselect);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        selNo_ = cmbList->currentIndex();
        accept();
    });
    connect(cmdCan, &QPushButton::clicked, this, [this] {
        selNo_ = -1;
        reject();
    });
}

std::optional<Destination> DestinationFor(const PrinterList& printers, int selNo, const std::function<QString()>& askFile)
{
    if (selNo < 0 || selNo > printers.queues.size())
        return std::nullopt;
    Destination d;
    if (selNo < printers.queues.size()) {
        d.queue = printers.queues[selNo];
        return d;
    }
    d.pdf = true;
    d.file = askFile();
    if (d.file.isEmpty())
        return std::nullopt;
    return d;
}

std::optional<Destination> ChooseDestination(QWidget* parent, const PrinterList& printers)
{
    frmSetPrinter dialog(printers, parent);
    dialog.exec();
    return DestinationFor(printers, dialog.SelNo(), [parent] {
        ui::FileRequest request;
        request.title = kPdfFileEntry;
        request.filter = QStringLiteral("PDF|*.pdf|");
        request.fileName = QStringLiteral("Print.pdf");
        QString name = ui::Current().SaveFileName(parent, request);
        if (!name.isEmpty() && !name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            name += QStringLiteral(".pdf");
        return name;
    });
}

}  // namespace printing
