/*
 * Builds and inspects the instrument protocol's frames. BuildFrame wraps a command between STX
 * with "0001" and ETX, appends the checksum of everything so far, then a terminator. AckFrame
 * reuses BuildFrame for replies, and ChecksumMatches checks received frames with the same
 * TextChecksum. The remaining functions turn frames into text for the communication log.
 */
#include "link/ZmFrame.h"

namespace ZmFrame {

int TextChecksum(const QString& text)
{
    unsigned sum = 0;
    for (QChar c : text)
        sum += c.unicode() & 0xFF;
    // The outer modulo maps a sum divisible by 256 to 0 rather than 256.
    return int((256 - (sum % 256)) % 256);
}

QString ChecksumDigits(int value)
{
    // Masking to 8 bits keeps the result at two digits: -1 gives "FF".
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString BuildFrame(const QString& commandText, QChar terminator)
{
    QString frame;
    // The 9 extra characters are STX, "0001", ETX, two checksum digits and the terminator.
    frame.reserve(commandText.size() + 9);
    frame.append(QChar(STX)).append(QLatin1String("0001")).append(commandText).append(QChar(ETX));
    // The checksum covers the STX, the "0001" and the ETX as well as the command.
    frame.append(ChecksumDigits(TextChecksum(frame)));
    frame.append(terminator);
    return frame;
}

QString AckFrame(const QString& lastFrame, QChar ackOrNak, bool allowSeven)
{
    // The offset 5 skips STX and "0001". For "XS,W,..." five characters give "XS,W,", then the ACK
    // or NAK character. "IH" is searched anywhere in the frame.
    const int count = allowSeven && lastFrame.contains(QLatin1String("IH")) ? 7 : 5;
    return BuildFrame(lastFrame.mid(5, count) + ackOrNak, QChar(ETB));
}

QString ShowControlChars(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Every character from 32 up, including those above 127, passes unchanged, as do CR and
        // LF.
        if (u >= 32 || u == CR || u == 0x0A) {
            out.append(c);
            continue;
        }
        switch (u) {
        case STX: out.append(QLatin1String("[STX]")); break;
        case ETX: out.append(QLatin1String("[ETX]")); break;
        case EOT: out.append(QLatin1String("[EOT]")); break;
        case 0x05: out.append(QLatin1String("[ENQ]")); break;
        case ACK: out.append(QLatin1String("[ACK]")); break;
        case NAK: out.append(QLatin1String("[NAK]")); break;
        case ETB: out.append(QLatin1String("[ETB]")); break;
        case SUB: out.append(QLatin1String("[SUB]")); break;
        case 0x1B: out.append(QLatin1String("[ESC]")); break;
        default:
            // Unnamed control characters show as two hex digits: 0x01 gives "[01]".
            out.append(QLatin1Char('[')).append(ChecksumDigits(u)).append(QLatin1Char(']'));
        }
    }
    return out;
}

QString StripControlChars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 32 && c.unicode() <= 127)
            out.append(c);
    return out;
}

int NearestTerminator(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == ETB || u == EOT)
            return i + 1;
    }
    return 0;
}

bool ChecksumMatches(const QString& frame, bool* valid)
{
    if (valid)
        *valid = false;
    // The frame needs two checksum digits and a final terminator, which is why the digits are read
    // from size-3.
    if (frame.size() < 3)
        return false;
    const QString digits = frame.mid(frame.size() - 3, 2);
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
            return false; // a sign, blank or prefix is no checksum digit
    }
    const int given = digits.toInt(nullptr, 16);
    if (valid)
        *valid = true;
    // The expected checksum is computed over everything before the digits, that is, through the
    // ETX.
    return given == TextChecksum(frame.left(frame.size() - 3));
}

QString MaskSecrets(const QString& frame)
{
    // STX "0001" code "," direction "," data ETX ... Line noise may come before the frame,
    // a stray STX among it, so every STX is a candidate start.
    int stx = frame.indexOf(QChar(STX));
    for (; stx >= 0; stx = frame.indexOf(QChar(STX), stx + 1)) {
        const QString code = frame.mid(stx + 5, 2);
        if (code == QLatin1String("MP") || code == QLatin1String("MO"))
            break;
    }
    // The data starts 10 characters after STX: STX, "0001", the two-letter code, a comma, the
    // direction and another comma. Size stx+11 requires at least one data character. With no MP or
    // MO frame the loop leaves stx at -1.
    if (stx < 0 || frame.size() < stx + 11)
        return frame;
    const int dataStart = stx + 10;
    int dataEnd = frame.indexOf(QChar(ETX), dataStart);
    if (dataEnd < 0)
        dataEnd = frame.size();
    int fieldEnd = frame.indexOf(QLatin1Char(','), dataStart);
    const int crEnd = frame.indexOf(QChar(CR), dataStart);
    // The first field ends at a comma or a CR, whichever comes first.
    if (crEnd >= 0 && (fieldEnd < 0 || crEnd < fieldEnd))
        fieldEnd = crEnd;
    if (fieldEnd < 0 || fieldEnd >= dataEnd - 1)
        return frame; // no password field, or an empty one
    QString out = frame;
    // Everything after the first field up to ETX becomes "****": data "01,secret" gives "01,****".
    out.replace(fieldEnd + 1, dataEnd - fieldEnd - 1, QStringLiteral("****"));
    return out;
}

} // namespace ZmFrame
