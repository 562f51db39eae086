#pragma once
// Frames of the instrument protocol: building, checksums, acknowledgements and the spelled
// form used in the communication log. Frames are texts of 8-bit characters, one per byte
// (Latin-1), so that every byte value survives and the checksum rules hold.
#include <QByteArray>
#include <QChar>
#include <QString>

namespace ZmFrame {

constexpr char16_t STX = 0x02;
constexpr char16_t ETX = 0x03;
constexpr char16_t EOT = 0x04;
constexpr char16_t ACK = 0x06;
constexpr char16_t CR = 0x0D;
constexpr char16_t NAK = 0x15;
constexpr char16_t ETB = 0x17;
constexpr char16_t SUB = 0x1A;

// Two's complement of the sum of the low 8 bits of every character, modulo 256.
int TextChecksum(const QString& text);
// Two upper-case hex digits, "0D", "00".
QString ChecksumDigits(int value);
// STX + "0001" + command text + ETX + checksum + terminator.
QString BuildFrame(const QString& commandText, QChar terminator);
// The ACK or NAK frame answering the last frame sent: its code, direction and commas
// (7 characters when it holds "IH" and `allowSeven`), then `ackOrNak`, framed with ETB.
QString AckFrame(const QString& lastFrame, QChar ackOrNak, bool allowSeven = true);
// Spelled form for the log: named control characters in brackets, CR/LF as they are.
QString ShowControlChars(const QString& text);
// The text without characters outside 32..127.
QString StripControlChars(const QString& text);
// 1-based position of the first ETB or EOT, whichever comes first; 0 when there is neither.
int NearestTerminator(const QString& text);
// True when the checksum digits of a received frame match its STX..ETX part.
// `valid` is false when the frame is too short or the digits are not hexadecimal.
bool ChecksumMatches(const QString& frame, bool* valid = nullptr);
// The frame with any password it carries masked: maintenance and user password frames
// (codes MP and MO) keep their first data field and lose the rest to "****".
QString MaskSecrets(const QString& frame);

// Wire form and back: one byte per character.
inline QByteArray ToBytes(const QString& text) { return text.toLatin1(); }
inline QString FromBytes(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

} // namespace ZmFrame
