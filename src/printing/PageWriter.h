// The page header, the row printer and the page-break rule every paged table shares, over any
// drawing surface. Page routines fill ColumnX (left edges, in twips) and ColumnAlign (the codes
// below) and hand rows of texts to PrintTableRow; the writer keeps nothing else between rows.
#pragma once

#include "platform/print/Surface.h"
#include "printing/PrintJob.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace printing {

// A failure inside a job (a row too wide for the column table, a database that fails, a device
// that refuses a page): the job is aborted and reported.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum Align : int32_t {
    kLeft = 0,
    kCentre = 1,
    kRightMargin = 2,   // ends a fifth of the column before its right edge
    kNumberRight = 3,   // a number as kRightMargin, a text centred
    kDashOrNumber = 4,  // "---" or a number centred, a text left
};

// The face of headers and tables: the program's sans face.
QString ReportFace();

class PageWriter {
public:
    PageWriter(print::Surface& surface, const PrintJob& job);

    print::Surface& S;
    const PrintJob& Job;
    std::array<float, 12> ColumnX{};
    std::array<int32_t, 11> ColumnAlign{};

    // Sets ColumnX(i) = fractions[i] x ScaleWidth from index first on.
    void SetColumns(std::initializer_list<double> fractions, int first = 0);
    void SetAlign(int32_t code);

    // Title, subtitle and date; leaves the font at 9 points, not bold, and the position at the
    // start of the next line. The calibration report prints its centred title alone.
    void PrintPageHeader();
    // One row: cell i in column i by its alignment code; the position moves down one row.
    void PrintTableRow(const QStringList& cells);
    void BlankLine() { PrintTableRow({QString()}); }
    // A text from the left edge to the right one, broken into lines that fit between them (at
    // blanks, and inside a word, such as a path or a Japanese sentence, only where it must); the
    // position moves down one row a line.
    void PrintWrapped(const QString& text, double left, double right);
    // A rule across the page 30 twips below the position (4: the closing rule).
    void Rule(double drawWidth = 1);
    // The height of one table row in the current font.
    double RowHeight() const;
    // After a data row that is not the table's last: on a printer, a new page with its header
    // when the row ended below 0.95 of the height; the table then resumes at 0.1 of the width.
    // nextRows: the rows of the record that comes next, which stay together on one page (its
    // last row may start no lower than a single row may).
    bool BreakPage(bool lastRow, int nextRows = 1);

    // The subtitle after the title for the job's kind ("" for a kind without one).
    static QString Subtitle(const PrintJob& job);
};

}  // namespace printing
