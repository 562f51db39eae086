// The choice of where a job prints: the system's print queues by name, the default one
// preselected, and always "PDF file" after them, which then asks for the file's name. The
// choice lasts for the job only; the system's default printer never changes.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace printing {

// The queues to offer and the system's default among them ("" when there is none).
struct PrinterList {
    QStringList queues;
    QString defaultQueue;
};
// The print queues the system has (CUPS, through Qt's printer information).
PrinterList SystemPrinters();

// Where a job prints: a queue by name, or a PDF file.
struct Destination {
    bool pdf = false;
    QString queue;
    QString file;
    // How long lp may take to accept a queue's job before it counts as not answering.
    int queueTimeoutMs = 60000;
};

// The list's last entry, printing to a PDF file, in the interface's language.
QString PdfFileEntry();

// The modal list: entry i is queue i, then "PDF file". SelNo is the chosen entry, -1 for none
// (cancelled, closed, or OK with nothing selected).
class frmSetPrinter : public QDialog {
    Q_OBJECT
public:
    explicit frmSetPrinter(const PrinterList& printers, QWidget* parent = nullptr);
    int SelNo() const { return selNo_; }

    QLabel* lblTitle = nullptr;
    QComboBox* cmbList = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCan = nullptr;

private:
    void FitToTexts();

    int selNo_ = -1;
};

// The destination of entry selNo of the list; for "PDF file" askFile gives the name (empty:
// cancelled). Nothing for no entry or a cancelled name.
std::optional<Destination> DestinationFor(const PrinterList& printers, int selNo,
                                          const std::function<QString()>& askFile);
// The whole choice as the user meets it: the list, then the file name for "PDF file".
std::optional<Destination> ChooseDestination(QWidget* parent, const PrinterList& printers);

}  // namespace printing
