/*
 * Walks the alarm-trend area of a memory image slot by slot from the range FindAlarmTrendRange
 * reports, following a wrapped range to the top slot and back to the area's start. A slot whose
 * first two bytes are marker bytes holds a log header, and its record comes from TakeForParse
 * keyed by the slot position. Its 360 samples are read from the slot its log number names. Samples
 * outside validPeriod's stretch are overwritten with 0xFF bytes before conversion.
 */
#include "logs/trend/clsAlarms.h"

#include "core/modMain.h"
#include "logs/TextNumbers.h"

using namespace modBinaryDump;

namespace {

// Sample n of a slot starts at byte 144 + 9 * (n - 1).
constexpr qint64 kSamplesAt = 144;
constexpr int kSampleSize = 9;

bool FourFf(Bytes b, qint64 at)
{
    return ByteAt(b, at) == 0xFF && ByteAt(b, at + 1) == 0xFF && ByteAt(b, at + 2) == 0xFF && ByteAt(b, at + 3) == 0xFF;
}

}  // namespace

bool clsAlarms::ReadBinaryLog(const QString& path)
{
    return ReadImageFile(path, [this](const QByteArray& image) { return ReadBinaryImage(image); });
}

// Before the alarm (samples 1..180), the last sample with FF in bytes 5..8 moves first past it: FF
// at sample 50 and none later gives first = 51. From 181 on, the first sample with FF in bytes
// 0..3 ends the stretch: FF at 300 gives last = 299, and none keeps 360.
void clsAlarms::validPeriod(Bytes slot, int16_t& first, int16_t& last)
{
    first = 1;
    for (int n = 1; n <= 180; ++n) {
        if (FourFf(slot, kSamplesAt + kSampleSize * (n - 1) + 5))
            first = static_cast<int16_t>(n + 1);
    }
    last = 360;
    for (int n = 181; n <= 360; ++n) {
        if (FourFf(slot, kSamplesAt + kSampleSize * (n - 1))) {
            last = static_cast<int16_t>(n - 1);
            break;
        }
    }
}

bool clsAlarms::ReadBinaryImage(const QByteArray& image)
{
    const Bytes view = View(image);
    const AlarmRange range = FindAlarmTrendRange(view);
    if (range.start < 0 || range.mode == kEmpty)
        return false;
    qint64 position = range.start;
    bool wrapped = range.mode == kWrapped;
    const qint64 topSlot = AlarmSlotStart(kAlarmSlotCount - 1);
    // At most every slot once (and one more for a walk that begins inside a slot).
    for (int step = 0; step <= kAlarmSlotCount; ++step) {
        const QByteArray slotBytes = ReadDumpBytes(view, position, kAlarmSlotSize);
        const Bytes slot = View(slotBytes);
        if (slot[0] == kMarkerByte && slot[1] == kMarkerByte) {
            const int logNo = BE16(slot, 2);
            const QString key = RecordKey(position);
            Ptr record = TakeForParse(key);
            qint64 cursor = 0;
            if (logNo >= kAlarmSlotCount) {
                // The samples lie in the slot the log number names; there are only eight.
                RefuseLog(key, modMain::LoadReason(logs::kTextNoSuchAlarmSlot, {key, logNo}));
                // The refused record is cleared but keeps the slot's key.
                record->ClearDatas();
                record->SetKey(key);
            } else if (!record->SetHeader(slot, cursor)) {
                RefuseLog(key, modMain::LoadReason(logs::kTextAlarmHeaderRefused, {key, record->HeaderRefusal()}));
                record->ClearDatas();
                record->SetKey(key);
            } else {
                const QByteArray sampleBytes = ReadDumpBytes(view, AlarmSlotStart(logNo), kAlarmSlotSize);
                QByteArray samples = sampleBytes;
                int16_t first = 1, last = 360;
                // validPeriod sees the unedited bytes and only the copy gets the 0xFF fill.
                // SetData moves c on 9 bytes per sample with offsets -180..179.
                validPeriod(View(sampleBytes), first, last);
                qint64 c = kSamplesAt;
                for (int n = 1; n <= clsAlarm::kSamples; ++n) {
                    if (n < first || n > last)
                        samples.replace(c, kSampleSize, QByteArray(kSampleSize, '\xFF'));
                    record->SetData(View(samples), c, n - clsAlarm::kAlarmSample);
                }
            }
        }
        // A wrapped walk runs to the top slot, then continues from the area's start as an
        // unwrapped walk that stops after the slot at range.end.
        if (wrapped) {
            if (position >= topSlot) {
                position = kAlarmTrend.first;
                wrapped = false;
            } else {
                position += kAlarmSlotSize;
            }
        } else {
            if (position >= range.end)
                return true;
            position += kAlarmSlotSize;
        }
    }
    return true;
}
