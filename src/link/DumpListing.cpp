/*
 * Turns flash answers into listing text. AddPiece cuts one answer's hex digits into 32-digit lines
 * with their addresses. AddLine collects them in lines_ and addresses_, and when the sixteenth
 * arrives WriteBlock sends the block through writeLine and reports its address range through
 * message. FlushPadded completes a final partial block with FF lines. Reset must come first, since
 * count_ carries over between pieces.
 */
#include "link/DumpListing.h"

#include "core/VbDate.h"

namespace {
// QString::toInt gives 0 when the conversion fails, so a non-hex character counts as 0, as does a
// blank.
int HexValue(QChar c)
{
    const int v = QString(c).toInt(nullptr, 16);
    return c.isSpace() ? 0 : v;
}

// The value is masked to 24 bits, so 0x1000000 shows as "000000".
QString Hex6(int64_t value)
{
    return QStringLiteral("%1").arg(value & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QString DumpListing::FormatHexLine(const QString& digits)
{
    QString hex;
    QString text;
    hex.reserve(49);
    text.reserve(16);
    for (int i = 0; i < 16; ++i) {
        // Positions past the end of digits read as 0. For example, "4142" lists as "41 42 00 …"
        // with the text "AB" followed by dots.
        const int hi = 2 * i < digits.size() ? HexValue(digits.at(2 * i)) : 0;
        const int lo = 2 * i + 1 < digits.size() ? HexValue(digits.at(2 * i + 1)) : 0;
        const int byte = hi * 16 + lo;
        // Each byte takes three characters; with the extra blank after the eighth this comes to
        // the 49 reserved.
        hex += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        if (i == 7)
            hex += QLatin1Char(' ');
        text += byte >= 32 && byte <= 126 ? QChar(byte) : QLatin1Char('.');
    }
    return hex + QStringLiteral("  ") + text;
}

QString DumpListing::Heading()
{
    return QStringLiteral("Adrs   +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F   List Of ASCII   ");
}

QString DumpListing::Rule()
{
    return QString(74, QLatin1Char('-'));
}

QStringList DumpListing::OpeningLines(const QString& startText)
{
    return {QStringLiteral(";\tZL-4 Data Logger Program"),
            QStringLiteral(";\tFlush ROM Dump (EF) List ") + startText,
            QStringLiteral(";\tVelnor Co.,Ltd."), QString()};
}

QString DumpListing::TotalTimeLine(qint64 elapsedSeconds)
{
    return QStringLiteral(";\tTotal Download Time = ") + vb::ElapsedText(elapsedSeconds);
}

void DumpListing::Reset()
{
    count_ = 0;
    lines_.fill(QString());
    addresses_.fill(0);
}

bool DumpListing::AddPiece(const QString& piece, const QString& digits)
{
    bool ok = false;
    // The piece number times 128 gives the first line's address, and each further line adds 16.
    // For example, piece "02" with 64 digits gives lines at 0x100 and 0x110. Empty digits add
    // nothing, yet the result is still true.
    const int64_t base = piece.toLongLong(&ok, 16);
    if (!ok || base < 0)
        return false;
    QString rest = digits;
    for (int64_t n = 0; !rest.isEmpty(); ++n) {
        QString line;
        if (rest.size() >= kDigitsPerLine) {
            line = rest.left(kDigitsPerLine);
            rest.remove(0, kDigitsPerLine);
        } else {
            // A short last line is padded with F digits, so it lists as FF bytes; 40 digits give a
            // second line of 8 digits and 24 Fs.
            line = rest.leftJustified(kDigitsPerLine, QLatin1Char('F'));
            rest.clear();
        }
        AddLine(line, base * kBytesPerPiece + n * 16);
    }
    return true;
}

void DumpListing::AddLine(const QString& line, int64_t address)
{
    lines_[size_t(count_)] = line;
    addresses_[size_t(count_)] = address;
    // The block is written as soon as it is full, so count_ never stays at 16.
    if (++count_ >= kLinesPerBlock) {
        WriteBlock();
        count_ = 0;
    }
}

void DumpListing::FlushPadded()
{
    if (count_ == 0)
        return;
    for (int i = count_; i < kLinesPerBlock; ++i) {
        lines_[size_t(i)] = QString(kDigitsPerLine, QLatin1Char('F'));
        // The padding continues the addresses 16 apart from the last real line.
        addresses_[size_t(i)] = addresses_[size_t(i - 1)] + 16;
    }
    WriteBlock();
    count_ = 0;
}

void DumpListing::WriteBlock()
{
    if (writeLine) {
        writeLine(Heading());
        writeLine(Rule());
        for (int i = 0; i < kLinesPerBlock; ++i)
            writeLine(Hex6(addresses_[size_t(i)]) + QLatin1Char(' ') + FormatHexLine(lines_[size_t(i)]));
        writeLine(QString());
    }
    // The message is reported even with no writeLine. Its range ends 15 bytes past the last line's
    // address, so lines from 0x000000 to 0x0000F0 report "000000-0000FF".
    if (message)
        message(QStringLiteral("Get Dump ") + Hex6(addresses_[0]) + QLatin1Char('-')
                + Hex6(addresses_[kLinesPerBlock - 1] + 15));
}
