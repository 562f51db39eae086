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
    Line(cells_);
    cells_.clear();
}

void LineWriter::Cell(const QString& cell)
{
    if (!lineStarted_) {
        buffer_.truncate(0);
        lineStarted_ = true;
    } else {
        buffer_ += separator_;
    }
    buffer_ += QuoteField(cell, separator_);
}

void LineWriter::End()
{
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
    QDate d;
    QTime t;
    if (date == kNoDate || !OleDateToParts(date, d, t))
        return {};
    QString text;
    text.reserve(19 + 2 * (dateSeparator_.size() + timeSeparator_.size()));
    auto digits = [&text](int n, int width) {
        QChar out[4];
        for (int i = width - 1; i >= 0; --i, n /= 10)
            out[i] = QChar(u'0' + n % 10);
        text.append(out, width);
    };
    digits(d.year(), 4);
    text += dateSeparator_;
    digits(d.month(), 2);
    text += dateSeparator_;
    digits(d.day(), 2);
    text += QLatin1Char(' ');
    digits(t.hour(), 2);
    text += timeSeparator_;
    digits(t.minute(), 2);
    text += timeSeparator_;
    digits(t.second(), 2);
    return text;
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
