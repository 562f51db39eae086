/*
 * Builds and checks the simulated instrument's frames: STX, address "0001", body, ETX, a two-digit
 * checksum over everything from STX to ETX, then EOT or ETB.
 */
#include "SimFrame.h"

namespace zl4sim {

quint8 Checksum(const QByteArray& bytes)
{
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<unsigned char>(c);
    // The outer modulo keeps a sum already divisible by 256 at 0. For example, a sum of 0x1C1
    // gives 0x3F, and all bytes plus the checksum then add to 0 mod 256.
    return static_cast<quint8>((256 - (sum % 256)) % 256);
}

QByteArray HexByte(quint8 value)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out(2, '0');
    out[0] = digits[value >> 4];
    out[1] = digits[value & 0x0F];
    return out;
}

QByteArray MakeFrame(const QByteArray& body, char terminator)
{
    QByteArray frame;
    frame.reserve(body.size() + 9);
    frame.append(STX).append("0001").append(body).append(ETX);
    frame.append(HexByte(Checksum(frame)));
    frame.append(terminator);
    return frame;
}

Request ParseRequest(const QByteArray& frame)
{
    Request r;
    r.frame = frame;
    if (frame.size() < 4)
        return r;
    r.terminator = frame.back();
    // ETX sits four from the end, before the two checksum digits and the terminator; 14 bytes is
    // the shortest frame, with empty data.
    const qsizetype etx = frame.size() - 4;
    if (etx >= 0 && frame.at(etx) == ETX) {
        const QByteArray digits = frame.mid(etx + 1, 2);
        bool ok = false;
        const unsigned given = digits.toUInt(&ok, 16);
        r.checksumOk = ok && given == Checksum(frame.left(etx + 1));
    }
    r.wellFormed = frame.size() >= 14 && frame.at(0) == STX && frame.mid(1, 4) == "0001"
                   && frame.at(7) == ',' && frame.at(9) == ',' && frame.at(etx) == ETX;
    if (r.wellFormed) {
        r.key = frame.mid(5, 4);
        r.data = frame.mid(10, etx - 10);
    }
    return r;
}

qsizetype FindTerminator(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes.at(i) == EOT || bytes.at(i) == ETB)
            return i;
    return -1;
}

} // namespace zl4sim
