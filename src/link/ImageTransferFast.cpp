// The transfer of only the used parts of the memory image: each log region is fetched block by
// block until its records run empty, judged by the blocks already written into the image file.
// The whole-image transfer, the image file and the flash listing are in ImageTransfer.cpp.
#include "link/ImageTransfer.h"

#include "core/VbDate.h"
#include "core/modMain.h"
#include "link/ImageBlocks.h"
#include "link/TextNumbers.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

using image_blocks::Hex4;
using image_blocks::kBlockSize;

int16_t ImageTransfer::inRecord(int32_t address, int16_t recsize, bool& Break)
{
    const qint64 want = std::max<qint64>(recsize, kBlockSize);
    QByteArray bytes;
    QFile single;
    QFile* file = address >= 0 ? ImageFile(single, QIODevice::ReadOnly) : nullptr;
    if (file && file->isOpen() && file->seek(address))
        bytes = file->read(want);
    // A record is judged by the bytes that were read; the last one may be cut short.
    const qint64 step = recsize > 0 ? recsize : want;
    bool used = false;
    bool empty = false;
    for (qint64 at = 0; at < bytes.size(); at += step) {
        const QByteArray record = bytes.mid(at, step);
        if (record.count(char(0xFF)) == record.size()) {
            empty = true;
            if (Break)
                break;
        } else {
            used = true;
        }
        if (used && empty)
            break;
    }
    return int16_t((used ? 2 : 0) + (empty ? 1 : 0));
}

bool ImageTransfer::GetBinDump2(int16_t sb, int16_t eb, int16_t recsize)
{
    const LinkEngine::Operation operation(engine_);
    engine_.SetCancel(false);
    int emptyRun = 0;
    bool completed = false;
    for (int n = sb;; ++n) {
        FetchRawBlock(int16_t(n));
        emit DumpMessage(QStringLiteral("Get log data ") + Hex4(n));
        if (LeaveOnLostLink())
            return false;
        if (engine_.Status() == LinkEngine::StFailed || engine_.Cancel())
            break;
        if (recsize != 0) {
            // Three blocks in a row that are not full of used records end the region.
            bool stopAtEmpty = true;
            int result = -1;
            if (recsize == 512) {
                if (n % 2 == 1)
                    result = inRecord((n - 1) * int32_t(kBlockSize), recsize, stopAtEmpty);
            } else {
                result = inRecord(n * int32_t(kBlockSize), recsize, stopAtEmpty);
            }
            if (result == 2)
                emptyRun = 0;
            else if (result >= 0 && ++emptyRun >= 3) {
                completed = engine_.Status() == LinkEngine::StDone;
                break;
            }
        }
        if (n + 1 > eb) {
            completed = engine_.Status() == LinkEngine::StDone;
            break;
        }
    }
    return EndTransfer(completed && !engine_.Cancel());
}

namespace {
// A log region of the image as the blocks that hold it whole: a region that begins or ends
// inside a block takes that block, so no byte of it is left blank.
struct FastRegion {
    qint64 first; // first byte
    qint64 last;  // last byte
    int16_t recordSize;
    int16_t FirstBlock() const { return int16_t(first / kBlockSize); }
    int16_t LastBlock() const { return int16_t(last / kBlockSize); }
};
constexpr FastRegion kPowerEvents{0, 1599, 16};
constexpr FastRegion kIntervalRing{28736, 72399, 256};
constexpr FastRegion kRecordRegions[] = {
    {72400, 88399, 160},   // alarm events
    {88400, 104399, 160},  // trouble events
    {104400, 120399, 160}, // calibration and bump-test history
    {120400, 126799, 160}, // setting changes
};
constexpr FastRegion kRingStatus{126800, 126814, 0};
constexpr qint64 kAlarmFirst = 1600;
constexpr qint64 kAlarmSlotSize = 3392;
constexpr int kAlarmSlots = 8;
constexpr int16_t kAlarmHeaderSize = 144;
constexpr int16_t kAlarmSampleSize = 9;
} // namespace

bool ImageTransfer::FetchFastRegion(int16_t first, int16_t last, int16_t recordSize)
{
    // The region's last block first: when it holds only empty records the region is not full
    // and its fetch may stop at the first run of empty blocks.
    if (!GetBinDump2(last, last, 0))
        return false;
    bool whole = false;
    const bool notFull = inRecord(last * int32_t(kBlockSize), recordSize, whole) == 1;
    GetBinDump2(first, last, notFull ? recordSize : 0);
    return !engine_.Cancel();
}

bool ImageTransfer::FetchFastRegions()
{
    if (!FetchFastRegion(kPowerEvents.FirstBlock(), kPowerEvents.LastBlock(), kPowerEvents.recordSize))
        return false;
    engine_.WriteSerialLog(QStringLiteral("---"));
    // The alarm-trend slots, each judged by its own header record.
    for (int slot = 0; slot < kAlarmSlots; ++slot) {
        const qint64 start = kAlarmFirst + kAlarmSlotSize * slot;
        const auto s = int16_t(start / kBlockSize);
        const auto e = int16_t((start + kAlarmSlotSize - 1) / kBlockSize);
        const auto m = int16_t((s + e) / 2);
        if (!GetBinDump2(s, s, 0))
            return false;
        bool stopAtEmpty = true;
        if (inRecord(int32_t(start), kAlarmHeaderSize, stopAtEmpty) >= 2) {
            GetBinDump2(int16_t(s + 1), m, 0);
            if (engine_.Cancel())
                return false;
            GetBinDump2(int16_t(m + 1), e, kAlarmSampleSize);
            if (engine_.Cancel())
                return false;
        }
    }
    engine_.WriteSerialLog(QStringLiteral("---"));
    // The interval ring: its last block tells whether the ring is full.
    const int16_t f = kIntervalRing.FirstBlock();
    const int16_t e = kIntervalRing.LastBlock();
    if (!GetBinDump2(e, e, 0))
        return false;
    bool whole = false;
    const bool lastUsed = inRecord(e * int32_t(kBlockSize), kIntervalRing.recordSize, whole) >= 2;
    GetBinDump2(f, int16_t(e - 1), lastUsed ? 0 : kIntervalRing.recordSize);
    if (engine_.Cancel())
        return false;
    engine_.WriteSerialLog(QStringLiteral("---"));
    for (const FastRegion& r : kRecordRegions) {
        if (!FetchFastRegion(r.FirstBlock(), r.LastBlock(), r.recordSize))
            return false;
        engine_.WriteSerialLog(QStringLiteral("---"));
    }
    // The ring's status block says where the interval ring was last written; without it the
    // ring cannot be read.
    return GetBinDump2(kRingStatus.FirstBlock(), kRingStatus.LastBlock(), 0);
}

bool ImageTransfer::GetFastBinDump(const QString& FilePath)
{
    const LinkEngine::Operation operation(engine_);
    error_.clear();
    engine_.SetCancel(false);
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    blockSize_ = kBlockSize;
    if (!PrepareImage(FilePath, true) || !OpenImage(FilePath))
        return false;
    const SerialLog::Held logHeld(engine_.Log());
    emit DumpMessage(QStringLiteral("Get log data "));
    engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogDumpListStarted, {vb::NowText()}));
    QElapsedTimer clock;
    clock.start();
    binDumpPath_ = FilePath;
    engine_.SetBinaryRetry(false);

    const bool completed =
        FetchFastRegions() && engine_.Status() == LinkEngine::StDone && !engine_.Cancel();
    CloseImage();
    if (completed)
        engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(
            kTextLogDumpListFinished, {vb::NowText(), vb::ElapsedText(clock.elapsed() / 1000)}));
    if (!engine_.Connected() && !completed)
        return false; // the block fetch has reported the lost link already
    return EndTransfer(completed);
}
