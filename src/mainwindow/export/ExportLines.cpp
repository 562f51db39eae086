/*
 * Implements the shared line writer and date text of the export layouts. LineWriter builds each
 * line in one reused buffer, from a whole cell list (Line, EndLine) or cell by cell (Cell,
 * NumberCell, StartCell/FinishCell, closed by End). It quotes only fields that need it, and throws
 * SinkRefused at the sink's first refusal. RunExport turns a build's exception into its result and
 * a message box.
 */
#include "mainwindow/export/ExportLines.h"

#include "core/TextNumbers.h"
#include "core/modMainText.h"
#include "core/modMain.h"
#include "platform/ui/Ui.h"

#include <charconv>

namespace exporttext {

QString StringTableText(int number)
{
    return modMain::LoadMessage(number);
}

namespace {

// Whether a field needs quotes: it holds the separator, a quote, CR or LF.
bool NeedsQuotes(QStringView field, QChar separator)
{
    for (const QChar c : field)
        if (c == separator || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

}  // namespace

QString QuoteField(const QString& field, QChar separator)
{
    if (!NeedsQuotes(field, separator))
        return field;
    // Quotes inside are doubled before the field is wrapped: a"b becomes "a""b".
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

LineWriter::LineWriter(const QString& separator, const TextSink& sink) : sink_(sink)
{
    if (separator.size() != 1)
        throw std::invalid_argument("an export separator is one character");
    separator_ = separator.front();
}

void LineWriter::Line(const QStringList& cells)
{
    buffer_.truncate(0);  // keeps its room for the next line
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            buffer_ += separator_;
        buffer_ += QuoteField(cells[i], separator_);
    }
    buffer_ += QLatin1String("\r\n");
    Put(buffer_);
}

void LineWriter::Blank()
{
    Put(QStringLiteral("\r\n"));
}

void LineWriter::EndLine()
{
    // If the sink refuses, Line throws before the clear, so cells_ keeps the refused line's cells.
    Line(cells_);
    cells_.clear();
}

void LineWriter::Cell(const QString& cell)
{
    StartCell() += cell;
    FinishCell();
}

void LineWriter::NumberCell(int64_t number)
{
    char digits[24];
    // An int64 takes at most 20 characters with its sign, so 24 always holds it.
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    StartCell() += QLatin1String(digits, end - digits);
    FinishCell();
}

QString& LineWriter::StartCell()
{
    // The first cell of a line empties the buffer left by the previous line; each later cell puts
    // the separator first. cellStart_ marks where this cell's text begins, for FinishCell.
    if (!lineStarted_) {
        buffer_.truncate(0);
        lineStarted_ = true;
    } else {
        buffer_ += separator_;
    }
    cellStart_ = buffer_.size();
    return buffer_;
}

void LineWriter::FinishCell()
{
    // Only the text after cellStart_ is checked, so earlier cells are never quoted again; with
    // separator , the cell a,b is cut off and replaced by "a,b".
    const QStringView cell = QStringView(buffer_).sliced(cellStart_);
    if (!NeedsQuotes(cell, separator_))
        return;
    const QString quoted = QuoteField(cell.toString(), separator_);
    buffer_.truncate(cellStart_);
    buffer_ += quoted;
}

void LineWriter::End()
{
    // With no cell since the last line, the buffer still holds that line's text; emptying it makes
    // this line CR LF alone.
    if (!lineStarted_)
        buffer_.truncate(0);
    lineStarted_ = false;
    buffer_ += QLatin1String("\r\n");
    Put(buffer_);
}

void LineWriter::Put(const QString& piece)
{
    if (!sink_(piece))
        throw SinkRefused{};
}

QString LongDate(OleDate date)
{
    return LongDateWriter()(date);
}

LongDateWriter::LongDateWriter() : dateSeparator_(modMain::DateSeparator()), timeSeparator_(modMain::TimeSeparator()) {}

QString LongDateWriter::operator()(OleDate date) const
{
    QString text;
    Append(text, date);
    return text;
}

void LongDateWriter::Append(QString& text, OleDate date) const
{
    qint64 day = 0;
    int seconds = 0;
    if (!OleDateToDaySeconds(date, day, seconds))
        return;
    auto digits = [](QString& out, int n, int width) {
        QChar d[4];
        for (int i = width - 1; i >= 0; --i, n /= 10)
            d[i] = QChar(u'0' + n % 10);
        out.append(d, width);
    };
    // The day's text is rebuilt only for a new day; an invalid day appends nothing and keeps the
    // old cache.
    if (!dayValid_ || day != day_) {
        const QDate d = OleDayToDate(day);
        if (!d.isValid())
            return;
        dayText_.truncate(0);
        digits(dayText_, d.year(), 4);
        dayText_ += dateSeparator_;
        digits(dayText_, d.month(), 2);
        dayText_ += dateSeparator_;
        digits(dayText_, d.day(), 2);
        dayText_ += QLatin1Char(' ');
        day_ = day;
        dayValid_ = true;
    }
    text += dayText_;
    // seconds counts within the day: 45296 gives 12, 34 and 56, so 12:34:56.
    digits(text, seconds / 3600, 2);
    text += timeSeparator_;
    digits(text, seconds / 60 % 60, 2);
    text += timeSeparator_;
    digits(text, seconds % 60, 2);
}

bool RunExport(const std::function<void(const TextSink&)>& build, const TextSink& sink)
{
    QString failure;
    // SinkRefused derives from no exception class, so it has its own handler and returns false
    // silently; anything other than these two escapes RunExport.
    try {
        build(sink);
        return true;
    } catch (const SinkRefused&) {
        return false;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    ui::Current().MessageBox(nullptr, failure, modMain::LoadMessageOrEmpty(modMain::kTextProgramTitle),
                             ui::Icon::None, ui::Buttons::Ok);
    return false;
}

}  // namespace exporttext
