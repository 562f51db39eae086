#include "logs/modBinaryDump.h"

#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "logs/TextNumbers.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"


#include <algorithm>
#include <cmath>
#include <cstring>

namespace modBinaryDump {

QString RecordKey(qint64 offset)
{
    return QString::number(offset) + QStringLiteral(" L");
}

int MarkerCode(uint8_t hi, uint8_t lo)
{
    if (hi != lo)
        return 0;
    switch (hi) {
    case 0xDD: return -121;
    case 0xFE: return -118;
    case 0xFF: return -101;
    default: return 0;
    }
}

double DecimalScale(int decimals)
{
    if (decimals <= 0 || decimals > 15)
        return 1.0;
    return std::pow(10.0, decimals);
}

float DecodeReading(uint8_t hi, uint8_t lo, int decimals)
{
    if (const int code = MarkerCode(hi, lo))
        return static_cast<float>(code);
    return static_cast<float>(modGasCommon::DecodeCount(hi << 8 | lo) / DecimalScale(decimals));
}

OleDate BytesToDate(Bytes bytes, qint64 index)
{
    const int year = 2000 + ByteAt(bytes, index) % 100;
    const OleDate date = OleDateFromParts(year, ByteAt(bytes, index + 1), ByteAt(bytes, index + 2),
                                          ByteAt(bytes, index + 3), ByteAt(bytes, index + 4),
                                          ByteAt(bytes, index + 5));
    return date == kNoDate ? kClearedDate : date;
}

QString BytesToText(Bytes bytes, qint64 index, int count)
{
    QString text;
    text.reserve(count);
    for (int i = 0; i < count; ++i) {
        const uint8_t b = ByteAt(bytes, index + i);
        text.append(QChar(b == 0 ? ' ' : b));
    }
    return text;
}

bool LoadImage(const QString& path, QByteArray& image, QString* error, qint64 size)
{
    // Read back as outside input: a regular file of its own only, up to a bound far above the
    // image the program writes, so that a link, a FIFO or a device at the name neither holds the
    // program nor fills its memory.
    const ownfiles::Kind kind{"memory image", "the program", std::max<qint64>(size, 0) * 16, reasons::kTextMemoryImage,
                              reasons::kTextTheProgram};
    const QString why = ownfiles::ReadOwnFile(path, kind, image);
    if (!why.isEmpty()) {
        if (error)
            *error = modMain::LoadReason(logs::kTextCannotReadImage, {path, why});
        return false;
    }
    const qint64 fileSize = image.size();
    image.truncate(size);
    if (fileSize != size) {
        if (error)
            *error = modMain::LoadReason(logs::kTextImageShort, {path, fileSize, size});
        if (image.size() < size)
            image.append(QByteArray(size - image.size(), '\xFF'));
    }
    return true;
}

namespace {

// The count bytes from offset into out, which holds 0xFF where they lie outside the image. One
// copy rather than a byte at a time: every reader takes its blocks through here.
void CopyDumpBytes(Bytes image, qint64 offset, qint64 count, char* out)
{
    const qint64 from = std::max<qint64>(offset, 0);
    const qint64 to = std::min<qint64>(offset + count, static_cast<qint64>(image.size()));
    if (from < to)
        std::memcpy(out + (from - offset), image.data() + from, static_cast<size_t>(to - from));
}

}  // namespace

QByteArray ReadDumpBytes(Bytes image, qint64 offset, qint64 count)
{
    QByteArray out(std::max<qint64>(count, 0), '\xFF');
    CopyDumpBytes(image, offset, out.size(), out.data());
    return out;
}

// ---- Interval ring -----------------------------------------------------------------------

namespace {

// Any offset folded into the ring, so that 72400 is 28736 again.
qint64 FoldRing(qint64 offset)
{
    qint64 rel = (offset - kRingFirst) % kRingSize;
    if (rel < 0)
        rel += kRingSize;
    return kRingFirst + rel;
}

uint8_t RingByte(Bytes image, qint64 offset)
{
    return ByteAt(image, FoldRing(offset));
}

}  // namespace

RingStatus ReadRingStatus(Bytes image)
{
    RingStatus status{};
    for (int i = 0; i < 15; ++i)
        status.bytes[i] = ByteAt(image, kRingStatusBlock.first + i);
    if (status.bytes[12] != 0)
        return status;
    const qint64 p = kRingFirst + status.WritePosition();
    for (qint64 at = p + 32; at <= p + 255 && at < kRingEnd; ++at) {
        if (ByteAt(image, at) != 0xFF) {
            status.bytes[12] = 1;  // data after the write position: the ring has wrapped
            break;
        }
    }
    return status;
}

RingRange FindIntervalRing(Bytes image)
{
    const RingStatus status = ReadRingStatus(image);
    const qint64 w = status.WritePosition();
    const qint64 p = std::min(kRingFirst + w, kRingEnd);  // a status past the ring is bounded to it
    RingRange range;
    if (!status.Wrapped()) {
        range.start = kRingFirst;
        range.end = w == 0 ? kRingFirst : p;
        range.mode = w == 0 ? kEmpty : kLinear;
        range.streamLength = range.end - range.start;
        return range;
    }

    // The end: the last byte before a run of four 0xFF in the 16 bytes before the write
    // position, or the write position itself.
    qint64 streamEnd = p;
    range.end = p;
    int run = 0;
    for (int j = 0; j < 16; ++j) {
        run = RingByte(image, p - 16 + j) == 0xFF ? run + 1 : 0;
        if (run == 4) {
            range.end = FoldRing(p - 16 + j - 4);
            streamEnd = FoldRing(p - 16 + j - 3);
            break;
        }
    }

    // The oldest data follow the write position: the first marker at it or 16-byte steps after
    // it, never beyond the ring's end.
    qint64 start = p;
    while (start < kRingEnd && !(RingByte(image, start) == kMarkerByte && RingByte(image, start + 1) == kMarkerByte))
        start += 16;
    if (start >= kRingEnd) {
        // No marker after the write position: what precedes it is still readable.
        range.start = kRingFirst;
        range.mode = kLinear;
        range.streamLength = streamEnd > kRingFirst ? streamEnd - kRingFirst : 0;
        return range;
    }
    range.start = start;
    range.mode = kWrapped;
    qint64 length = (streamEnd - start) % kRingSize;
    if (length <= 0)
        length += kRingSize;
    range.streamLength = length;
    return range;
}

qint64 RingOffset(const RingRange& range, qint64 streamIndex)
{
    return FoldRing(range.start + streamIndex);
}

QByteArray ReadRingStream(Bytes image, const RingRange& range)
{
    const qint64 length = std::clamp<qint64>(range.streamLength, 0, kRingSize);
    QByteArray stream(length, '\xFF');
    // In runs up to the ring's end, from where the stream goes on at the ring's start.
    for (qint64 i = 0; i < length;) {
        const qint64 at = RingOffset(range, i);
        const qint64 run = std::min(length - i, kRingEnd - at);
        CopyDumpBytes(image, at, run, stream.data() + i);
        i += run;
    }
    return stream;
}

// ---- Headers and alarm-trend slots ------------------------------------------------------

qint64 FindRecordMarker(Bytes image, qint64 from, qint64 to)
{
    qint64 i = std::max<qint64>(from, 0);
    const qint64 last = std::min<qint64>(to, static_cast<qint64>(image.size()) - 1);
    while (i + 1 <= last) {
        if (image[i] == kMarkerByte && image[i + 1] == kMarkerByte) {
            if (IsHeaderKind(ByteAt(image, i + 4)))
                return i;
            i += 2;  // a pair of another kind: start afresh after it
        } else {
            ++i;
        }
    }
    return -1;
}

AlarmRange FindAlarmTrendRange(Bytes image)
{
    auto blank = [&](int slot) {
        const qint64 s = AlarmSlotStart(slot);
        return ByteAt(image, s) == 0xFF && ByteAt(image, s + 1) == 0xFF && ByteAt(image, s + 2) == 0xFF
               && ByteAt(image, s + 3) == 0xFF;
    };
    qint64 top = AlarmSlotStart(-1);
    for (int k = kAlarmSlotCount - 1; k >= 0; --k) {
        if (!blank(k)) {
            top = AlarmSlotStart(k);
            break;
        }
    }
    qint64 first = kRingFirst;
    for (int k = 0; k < kAlarmSlotCount; ++k) {
        if (blank(k)) {
            first = AlarmSlotStart(k);
            break;
        }
    }
    const qint64 lastSlot = AlarmSlotStart(kAlarmSlotCount - 1);
    AlarmRange range;
    if (first == kRingFirst || first == lastSlot) {
        range.start = FindRecordMarker(image, kAlarmTrend.first, top + kAlarmSlotSize - 1);
        range.end = first == kRingFirst ? lastSlot : lastSlot - kAlarmSlotSize;
        range.mode = kLinear;
        return range;
    }
    const qint64 f = FindRecordMarker(image, first + kAlarmSlotSize, top + kAlarmSlotSize - 1);
    if (f >= 0) {
        range.start = f;
        range.end = first == kAlarmTrend.first ? lastSlot : first - kAlarmSlotSize;
        range.mode = first == kAlarmTrend.first ? kFirstEmpty : kWrapped;
    } else if (first == kAlarmTrend.first) {
        range.start = kAlarmTrend.first;
        range.end = kAlarmTrend.first;
        range.mode = kEmpty;
    } else {
        range.start = FindRecordMarker(image, kAlarmTrend.first, AlarmSlotStart(1) - 1);
        range.end = first - kAlarmSlotSize;
        range.mode = kLinear;
    }
    return range;
}

}  // namespace modBinaryDump
