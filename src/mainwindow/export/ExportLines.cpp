#include "mainwindow/export/ExportLines.h"

#include "core/TextNumbers.h"
#include "core/modMainText.h"
#include "core/modMain.h"
#include "platform/ui/Ui.h"

namespace exporttext {

QString StringTableText(int number)
{
    return modMain::LoadMessage(number);
}

QString QuoteField(const QString& field, const QString& separator)
{
    const bool quote = (!separator.isEmpty() && field.contains(separator)) || field.contains(QLatin1Char('"'))
                       || field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n'));
    if (!quote)
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void LineWriter::Line(const QStringList& cells)
{
    buffer_.clear();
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
    Line(cells_);
    cells_.clear();
}

void LineWriter::Cell(const QString& cell)
{
    if (!lineStarted_) {
        buffer_.clear();
        lineStarted_ = true;
    } else {
        buffer_ += separator_;
    }
    buffer_ += QuoteField(cell, separator_);
}

void LineWriter::End()
{
    if (!lineStarted_)
        buffer_.clear();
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
    QDate d;
    QTime t;
    if (date == kNoDate || !OleDateToParts(date, d, t))
        return {};
    auto two = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return QString::number(d.year()).rightJustified(4, QLatin1Char('0')) + dateSeparator_ + two(d.month())
           + dateSeparator_ + two(d.day()) + QLatin1Char(' ') + two(t.hour()) + timeSeparator_ + two(t.minute())
           + timeSeparator_ + two(t.second());
}

bool RunExport(const std::function<void(const TextSink&)>& build, const TextSink& sink)
{
    QString failure;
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
