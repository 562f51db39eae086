#pragma once
// The instrument's memory image (ZL4.DAT): its layout and the small byte helpers every log
// parser uses. The image is read whole into memory (128 KB) and parsed from bytes; nothing
// here touches the port, and every read is bounded: a byte outside the image reads 0xFF,
// as unwritten memory does.
#include "core/OleDate.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

namespace modBinaryDump {

using Bytes = std::span<const uint8_t>;

inline Bytes View(const QByteArray& data)
{
    return Bytes(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
}

// ---- Layout -------------------------------------------------------------------------------
inline constexpr qint64 kImageSize = 0x20000;

struct Region {
    const char* name;
    qint64 first;       // first offset
    qint64 last;        // last offset, inclusive
    qint64 recordSize;  // fixed record size; 0 for the interval ring (blocks of any length)
};

inline constexpr Region kPowerEvents{"power events", 0, 1599, 16};
inline constexpr Region kAlarmTrend{"alarm trend", 1600, 28735, 3392};
inline constexpr Region kIntervalRing{"interval ring", 28736, 72399, 0};
inline constexpr Region kAlarmEvents{"alarm events", 72400, 88399, 160};
inline constexpr Region kTroubleEvents{"trouble events", 88400, 104399, 160};
inline constexpr Region kHistory{"history", 104400, 120399, 160};
inline constexpr Region kSettingChanges{"setting changes", 120400, 126799, 160};
inline constexpr Region kRingStatusBlock{"ring status", 126800, 126814, 15};
inline constexpr Region kSnapshots{"snapshots", 196608, 262143, 160};

inline constexpr qint64 kRingFirst = kIntervalRing.first;
inline constexpr qint64 kRingEnd = kIntervalRing.last + 1;  // one past the ring's last byte
inline constexpr qint64 kRingSize = kRingEnd - kRingFirst;  // 43664

inline constexpr int kAlarmSlotCount = 8;
inline constexpr qint64 kAlarmSlotSize = kAlarmTrend.recordSize;
inline constexpr qint64 AlarmSlotStart(int slot) { return kAlarmTrend.first + kAlarmSlotSize * slot; }

// Record kinds: the byte at marker + 4 of a trend block.
inline constexpr uint8_t kMarkerByte = 0xEE;
inline bool IsHeaderKind(uint8_t kind) { return kind == 0x00 || kind == 0x40; }
inline bool IsTrailerKind(uint8_t kind) { return kind >= 0x20 && kind <= 0x25; }

// The 0-based image offset of a record's marker as its collection key: "28736 L".
QString RecordKey(qint64 offset);

// ---- Bytes -------------------------------------------------------------------------------
// The byte at index, or 0xFF outside the bytes.
inline uint8_t ByteAt(Bytes bytes, qint64 index)
{
    return index >= 0 && index < static_cast<qint64>(bytes.size()) ? bytes[static_cast<size_t>(index)] : 0xFF;
}
inline bool Has(Bytes bytes, qint64 index, qint64 count)
{
    return index >= 0 && count >= 0 && index + count <= static_cast<qint64>(bytes.size());
}
// Big-endian 16-bit word (high byte first), unsigned.
inline uint16_t BE16(Bytes bytes, qint64 index)
{
    return static_cast<uint16_t>(ByteAt(bytes, index) << 8 | ByteAt(bytes, index + 1));
}

// -121, -118, -101 for DD DD, FE FE, FF FF; 0 for any other pair.
int MarkerCode(uint8_t hi, uint8_t lo);
// 10 to the power of a gas's decimals; decimals outside 0..15 (a cleared gas) count as 0.
double DecimalScale(int decimals);
// A reading field: the special value of a marker pair, otherwise the decoded count divided by
// 10 to the decimals.
float DecodeReading(uint8_t hi, uint8_t lo, int decimals);

// Six bytes: year within the century, month, day, hour, minute, second. Bytes that do not form
// a date (unwritten memory) give 1900-01-01 00:00:00 (date value 2). Outside bytes read 0xFF.
inline constexpr OleDate kClearedDate = 2.0;
OleDate BytesToDate(Bytes bytes, qint64 index);
// count bytes as text, one byte per character (Latin-1), each NUL as a blank; not trimmed.
QString BytesToText(Bytes bytes, qint64 index, int count);

// ---- Image file --------------------------------------------------------------------------
// Reads the image file. A file of another size is still read (a short one padded with 0xFF,
// a long one cut) and *error tells what was wrong; a file that cannot be read, or is no file of
// the program's own (a link, a FIFO, a device, over 16 times size), gives false.
// size: the bytes the reader needs (the snapshot region lies beyond the downloaded image).
bool LoadImage(const QString& path, QByteArray& image, QString* error, qint64 size = kImageSize);
// count bytes at offset; bytes beyond the image read 0xFF.
QByteArray ReadDumpBytes(Bytes image, qint64 offset, qint64 count);

// ---- Interval ring -----------------------------------------------------------------------
struct RingStatus {
    uint8_t bytes[15];
    uint16_t WritePosition() const { return static_cast<uint16_t>(bytes[4] << 8 | bytes[5]); }
    bool Wrapped() const { return bytes[12] == 1; }
};
// The status block, with the wrapped flag raised when bytes lie after the write position
// (from p + 32 to p + 255, never beyond the ring's end) although the flag says not wrapped.
RingStatus ReadRingStatus(Bytes image);

enum RingMode { kEmpty = 0, kLinear = 1, kFirstEmpty = 2, kWrapped = 3, kPastWrap = -1 };

struct RingRange {
    qint64 start = kRingFirst;  // offset of the first byte to read
    qint64 end = kRingFirst;    // the walk's end offset
    int mode = kEmpty;
    // The ring as one circular stream: streamLength bytes from start, the byte after 72399
    // being 28736. Bounded to the ring whatever the status block says.
    qint64 streamLength = 0;
};
RingRange FindIntervalRing(Bytes image);

// Copies the ring's stream (start .. ring end, then 28736 .. end) into one contiguous buffer.
QByteArray ReadRingStream(Bytes image, const RingRange& range);
// The image offset of stream index i.
qint64 RingOffset(const RingRange& range, qint64 streamIndex);

// ---- Headers and alarm-trend slots ------------------------------------------------------
// The offset of the first log header (EE EE with kind 0x00 or 0x40 at marker + 4) whose
// marker bytes lie within from..to, or -1.
qint64 FindRecordMarker(Bytes image, qint64 from, qint64 to);

struct AlarmRange {
    qint64 start = -1;  // first slot offset to read, -1 when none
    qint64 end = -1;    // last slot offset to read
    int mode = kEmpty;
};
AlarmRange FindAlarmTrendRange(Bytes image);

}  // namespace modBinaryDump
