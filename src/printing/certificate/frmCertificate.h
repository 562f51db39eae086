// The report editor: one certificate as a sheet laid out like the printed page, with the fixed
// values the preparation filled in and the seven texts the user types. Print accepts it (when
// every text prints whole), Close or the close box drops it.
#pragma once

#include "printing/certificate/CertificateFields.h"
#include "printing/certificate/CertificateLines.h"

#include <QDialog>
#include <QPlainTextEdit>

#include <array>
#include <map>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace certificate {

// A multi-line text box that refuses typing and pasting beyond its limit (a paste is cut at
// it), counting a line break as the two characters CR LF it is stored as. A longer text that is
// set by the program is shown whole and may only get shorter.
class LimitedTextBox : public QPlainTextEdit {
public:
    explicit LimitedTextBox(QWidget* parent = nullptr);
    void SetMaxLength(int limit) { limit_ = limit; }
    // The text with CR LF line breaks, as stored and printed.
    QString Text() const;
    void SetText(const QString& text);
    // The length as stored (a line break counts two).
    static int StoredLength(const QString& plain);

private:
    void OnChange(int position, int removed, int added);
    int limit_ = 0;
    int length_ = 0;
    bool cutting_ = false;
};

class frmCertificate : public QDialog {
public:
    explicit frmCertificate(QWidget* parent = nullptr);

    // Fills the value labels and the texts; the alignment starts at Left.
    void SetFields(const CertificateFields& fields);
    // What the sheet holds now.
    CertificateFields Fields() const;
    // True after Print, false after Close or the close box.
    bool Accepted() const { return accepted_; }

    // Fits the window to a work area of that height (twips); the screen's by default.
    void FitToWorkArea(int workAreaHeight);
    void FitToScreen();

    // Why the texts cannot be printed as typed, one line per text; empty when they can.
    QString PrintProblems() const;

    void cmdPrint_Click();
    void cmdClose_Click();

    QScrollBar* VScroll1 = nullptr;
    QWidget* pic1 = nullptr;
    QWidget* pic2 = nullptr;
    QRadioButton* optLeft = nullptr;
    QRadioButton* optCenter = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdClose = nullptr;
    std::array<LimitedTextBox*, kTypedTextCount - 1> texts{};  // the six multi-line texts
    QLineEdit* txtEXEC = nullptr;
    QLabel* Label(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetAlignment(bool centred);
    void FitAlignFrame(QGroupBox* frame);
    void PlaceSheet();
    static void FitLabel(QLabel* label);
    void Scrolled(int value);

    std::map<QString, QLabel*> labels_;
    bool accepted_ = false;
    int extraPixels_ = 0;  // how much higher the sheet is than designed, margins included
};

// The font of the seven texts: the Japanese-capable proportional gothic face at 11.25 points
// (size: another size, for the smaller caption).
QFont TextBoxFont(double points = 11.25);

}  // namespace certificate
