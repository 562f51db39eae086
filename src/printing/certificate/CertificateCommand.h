// The Data View's "Report" command: the certificate of the calibration whose Before row of the
// view's table the right-click chose. It fills the editor from the view's table and the browsed
// history record, finds the calibration's stored report or the number a new one takes, shows
// the editor modally, stores the report when it is accepted with Print (a failure is shown and
// nothing is printed), and hands the accepted sheet to the print job (src/app wires it to the
// Data View's hook).
#pragma once

#include "printing/certificate/CertificateFields.h"

#include <QString>

#include <functional>

class BrowseDatasType;
class QWidget;

namespace grid {
class GridModel;
}

namespace certificate {

class frmCertificate;

// The print job of a report (kind 15): the printer choice, the page header and the report page.
using CertificatePrint = std::function<void(const CertificateFields& accepted)>;

struct CertificateContext {
    // The Data View's table (its calibration layout) and the browsed log with its loaded history.
    std::function<const grid::GridModel*()> table;
    BrowseDatasType* browse = nullptr;
    // The database and its identity; the program's by default.
    std::function<QString()> databasePath;
    std::function<QString()> databaseGuid;
    QWidget* parent = nullptr;
    // Empty: the report is stored, and nothing printed.
    CertificatePrint print;
    // Shows the editor modally and returns when it is closed or accepted; exec() by default
    // (tests play the user here).
    std::function<void(frmCertificate&)> showModal;
};

class CertificateCommand {
public:
    explicit CertificateCommand(CertificateContext context);

    void btnCertificate_Click(int beforeRow);
    // Fills and shows the editor and stores the accepted report. True when it was accepted and
    // stored; accepted then holds the sheet as stored. A failure is shown to the user.
    bool PrepareCertificate(int beforeRow, frmCertificate& editor, CertificateFields& accepted);

private:
    void Fail(const QString& text) const;
    CertificateContext context_;
};

}  // namespace certificate
