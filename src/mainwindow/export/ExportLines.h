// What every export layout is built with, and the one writer of its lines.
//
// A layout is a pure function of the record it reads, the options, the user's locale (through the
// core's number and date texts) and the string table; it hands its lines to a sink one at a time,
// so a save streams them into its file and a copy collects the very same bytes. Lines end in
// CR LF. A field is quoted (its quotes doubled) only when it holds the separator, a quote, CR or
// LF: an ID, a name or a locale's date text holding the separator would shift the columns
// otherwise, and every ordinary field stays exactly as it is.
#pragma once

#include "core/OleDate.h"
#include "mainwindow/dataview/DataViewHooks.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace exporttext {

using dataview::TextSink;

struct ExportOptions {
    QString separator = QStringLiteral("\t");
    bool unitSeparated = false;  // each gas value and its unit in two fields (trend layouts)
    bool debugControls = false;  // interval events of a range change alone get their own row
};

// The string table: the text of a number.
using TextTable = std::function<QString(int number)>;
// modMain::LoadMessage.
QString StringTableText(int number);

struct ExportContext {
    ExportOptions options;
    TextTable text = StringTableText;
};

// Thrown through a layout when the sink refused a piece (a write failed): the export ends at
// once and its caller, which owns the sink, knows why.
struct SinkRefused {};

// A build failure with its description for the user, in the user's language.
class ExportFailure : public std::runtime_error {
public:
    explicit ExportFailure(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// The field as it goes into a line with that separator.
QString QuoteField(const QString& field, QChar separator);

class LineWriter {
public:
    // The separator is one character (a TAB, or the user's list separator): one that is not is a
    // caller's mistake, refused at once rather than written as lines whose fields cannot be told
    // apart.
    LineWriter(const QString& separator, const TextSink& sink);

    // Cells joined by the separator, then CR LF.
    void Line(const QStringList& cells);
    // CR LF alone.
    void Blank();
    // The cells of the line being built, for layouts that add them one by one.
    QStringList& Cells() { return cells_; }
    void EndLine();
    // The same, a cell at a time into the line's text (no list between): Cell for each cell, then
    // End.
    void Cell(const QString& cell);
    // A whole number as a cell.
    void NumberCell(int64_t number);
    // A cell written straight into the line: StartCell gives the line's text with the separator
    // put, the caller appends the cell's text to it, and FinishCell quotes the cell when it needs
    // quotes.
    QString& StartCell();
    void FinishCell();
    void End();

private:
    void Put(const QString& piece);

    QChar separator_;
    const TextSink& sink_;
    QStringList cells_;
    QString buffer_;
    qsizetype cellStart_ = 0;
    bool lineStarted_ = false;
};

// "yyyy/mm/dd hh:nn:ss" with the user's date and time separators.
QString LongDate(OleDate date);

// The same for many dates: the separators are read once, when it is made.
class LongDateWriter {
public:
    LongDateWriter();
    QString operator()(OleDate date) const;
    // The same appended to `out` (nothing for no date).
    void Append(QString& out, OleDate date) const;

private:
    QString dateSeparator_;
    QString timeSeparator_;
    // The date part ("yyyy/mm/dd ") of the last day written: the rows of a log share their days.
    mutable qint64 day_ = 0;
    mutable bool dayValid_ = false;
    mutable QString dayText_;
};

// Runs a layout: true when it built everything into the sink. A build failure shows its
// description in a message box (the program's title, OK only); a refused piece shows nothing,
// since the sink's owner reports its own write failure.
bool RunExport(const std::function<void(const TextSink&)>& build, const TextSink& sink);

}  // namespace exporttext
