#pragma once
// The simulated instrument's own framing. It deliberately shares no code with the program's
// link, so that a mistake in either one shows up as a checksum or framing failure in tests.
#include <QByteArray>

namespace zl4sim {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char ETB = 0x17;
constexpr char SUB = 0x1A;
constexpr char CR = 0x0D;

// Two's complement of the byte sum, modulo 256.
quint8 Checksum(const QByteArray& bytes);
// "0A" style, upper case.
QByteArray HexByte(quint8 value);
// STX "0001" body ETX checksum terminator; body is "RC,R,..." (code, direction, data).
QByteArray MakeFrame(const QByteArray& body, char terminator);

struct Request {
    QByteArray frame;        // as received, terminator included
    QByteArray key;          // "RC,R"
    QByteArray data;         // after "RC,R,"
    char terminator = 0;
    bool checksumOk = false;
    bool wellFormed = false; // STX, address, code, direction and ETX where they belong
};

Request ParseRequest(const QByteArray& frame);

// Index of the first EOT or ETB, -1 when there is none.
qsizetype FindTerminator(const QByteArray& bytes);

} // namespace zl4sim
