#include "logs/trend/clsIntervals.h"

#include "core/modMain.h"
#include "logs/TextNumbers.h"

#include <cstring>

using namespace modBinaryDump;

bool clsIntervals::ReadBinaryLog(const QString& path)
{
    return ReadImageFile(path, [this](const QByteArray& image) { return ReadBinaryImage(image); });
}

namespace {

bool IsMarkerAt(Bytes s, qint64 i)
{
    return Has(s, i, 2) && s[static_cast<size_t>(i)] == kMarkerByte && s[static_cast<size_t>(i + 1)] == kMarkerByte;
}

// The next marker at or after i, or -1. A search of the whole ring byte by byte costs more than
// the rest of the walk: the C library finds the pair.
qint64 NextMarker(Bytes s, qint64 i)
{
    static constexpr uint8_t kMarker[2] = {kMarkerByte, kMarkerByte};
    const qint64 from = std::max<qint64>(i, 0);
    if (from >= static_cast<qint64>(s.size()))
        return -1;
    const void* hit = ::memmem(s.data() + from, s.size() - static_cast<size_t>(from), kMarker, sizeof kMarker);
    return hit ? static_cast<const uint8_t*>(hit) - s.data() : -1;
}

// Unwritten bytes before the next marker: FF FF FF FF, FF FF FF EE, FF FF EE EE, FF EE EE ..
bool IsFiller(Bytes s, qint64 i)
{
    const uint8_t a = ByteAt(s, i), b = ByteAt(s, i + 1), c = ByteAt(s, i + 2), d = ByteAt(s, i + 3);
    if (a != 0xFF)
        return false;
    if (b == 0xFF)
        return (c == 0xFF && (d == 0xFF || d == 0xEE)) || (c == 0xEE && d == 0xEE);
    return b == 0xEE && c == 0xEE;
}

}  // namespace

bool clsIntervals::ReadBinaryImage(const QByteArray& image)
{
    const Bytes view = View(image);
    const RingRange range = FindIntervalRing(view);
    if (range.mode == kEmpty)
        return false;
    // The ring as one stream: a block that crosses the ring's end reads on at its start.
    const QByteArray stream = ReadRingStream(view, range);
    const Bytes s = View(stream);
    const qint64 length = static_cast<qint64>(s.size());

    Ptr current;  // the log whose header was read and whose trailer was not yet met
    qint64 i = 0;
    while (i >= 0 && i < length) {
        if (!IsMarkerAt(s, i)) {
            i = NextMarker(s, i);
            continue;
        }
        const uint8_t kind = ByteAt(s, i + 4);
        if (IsHeaderKind(kind)) {
            current = TakeForParse(RecordKey(RingOffset(range, i)));
            qint64 c = i;
            if (!current->SetHeader(s, c)) {
                RefuseLog(current->Key(), modMain::LoadReason(logs::kTextIntervalHeaderRefused, {current->Key(), current->HeaderRefusal()}));
                current->ClearDatas();
                current->SetKey(RecordKey(RingOffset(range, i)));
                current.reset();
            }
            i = c;
        } else if (IsTrailerKind(kind)) {
            if (current) {
                qint64 c = i;
                current->SetTrailer(s, c);
                i = c;
            } else {
                i += 2;
            }
            current.reset();
        } else if (current) {
            // A data block: entries up to the next marker or filler.
            qint64 c = i + 2;
            for (;;) {
                if (IsMarkerAt(s, c) || c >= length) {
                    i = c;
                    break;
                }
                if (IsFiller(s, c)) {
                    i = NextMarker(s, c);
                    break;
                }
                const uint8_t b2 = ByteAt(s, c + 2);
                const bool stationText = b2 >= 0x70 && b2 <= 0x7F && ByteAt(s, c + 3) == 60;
                if (!Has(s, c, stationText ? 20 : 4)) {
                    AddFailLine(modMain::LoadReason(logs::kTextIntervalEntryPastEnd, {current->Head().Names, qlonglong(RingOffset(range, c))}));
                    i = length;
                    break;
                }
                const int ch = b2 & 0x0F;
                if ((b2 >= 0x80 && ch > 2) || (b2 >= 0x70 && b2 < 0x80 && ch > 3 && ch != 15)) {
                    AddFailLine(modMain::LoadReason(logs::kTextIntervalBadChannel, {current->Head().Names, qlonglong(RingOffset(range, c)), ch}));
                    c += 4;
                    continue;
                }
                current->SetData(s, c);
            }
        } else {
            i += 2;  // a data block without a valid header before it
        }
    }

    return true;
}
