// Feeds arbitrary bytes to the memory-image parsers: the ring finder, the interval-trend walk,
// the alarm-trend slot walk, the calibration and bump-test history walk, the event readers (alarm,
// trouble and power events) and the snapshot reader. The first byte chooses where the rest lands
// in a blank image and which readers read it, so that short inputs reach every region without
// 128 KB of input and an input costs only the readers of the region it fills:
//   bit 7 set   the alarm-event and trouble-event regions; the alarm and trouble event readers
//   0           the ring status block, then the ring; the interval reader
//   1           the alarm-trend area; the alarm-trend reader
//   2           a wrapped ring (write position from the first two bytes, then the ring); the interval reader
//   3, 7        the image from its start, read by every image reader; the rest also lies at the
//               start of the history region for the history walk, and makes the snapshot region
//               of an image file that ends where the input ends, for the snapshot reader
//   4           the history region; the history walk
//   5           the snapshot region of an image file that ends where the input ends (blocks cut
//               by the file's end included); the snapshot reader
//   6           the image from its start (the power-event region first); the power event reader
// Parsing only fills records in memory: a data folder that appears during a parse is a finding.
#include "core/Database.h"
#include "logs/events/EventCollections.h"
#include "logs/history/clsHistorys.h"
#include "logs/modBinaryDump.h"
#include "logs/snapshot/clsSnapShots.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"

#include "FuzzImage.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace modBinaryDump;

enum class Mode { Ring, AlarmTrend, WrappedRing, Whole, History, SnapshotFile, PowerEvents, EventRegions };

Mode ModeOf(uint8_t first)
{
    if (first & 0x80)
        return Mode::EventRegions;
    return first % 8 == 7 ? Mode::Whole : static_cast<Mode>(first % 8);
}

void ReadIntervals(const QByteArray& image)
{
    clsIntervals intervals;
    intervals.ReadBinaryImage(image);
    for (const auto& r : intervals) {
        (void)r->GasBaseInfo(0);
        (void)r->EventCount();
        (void)r->Samples().RecordCount();
    }
}

// A collection whose records need nothing more than the reading.
template <typename Collection>
void Read(const QByteArray& image)
{
    Collection collection;
    collection.ReadBinaryImage(image);
}

void ReadEvents(const QByteArray& image)
{
    clsAlarmEvents alarmEvents;
    alarmEvents.ReadBinaryImage(image);
    clsTroubleEvents troubleEvents;
    troubleEvents.ReadBinaryImage(image);
    for (const auto& r : alarmEvents)
        (void)r->GasBaseInfo(0);
}

void ReadHistory(const QByteArray& image)
{
    clsHistorys histories;
    histories.ReadBinaryImage(image);
    for (const auto& r : histories) {
        for (int32_t d = 0; d < r->Dcount(); ++d)
            (void)r->Before(1, d);
        (void)r->GasBaseInfo(9);
    }
}

void ReadSnapshots(const QByteArray& file)
{
    clsSnapShots snapshots;
    snapshots.ReadBinaryImage(file);
    for (const auto& r : snapshots) {
        (void)r->GasBaseInfo(0);
        (void)r->GasValue(0, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static FuzzImage image(kImageSize);
    static FuzzImage snapshotFile(clsSnapShots::kImageSize);
    modMain::DataFolder = QDir(dir.path()).filePath(QStringLiteral("Data"));  // never made
    if (size == 0) {
        image.Blank();
        ReadIntervals(image.Bytes());
        return 0;
    }
    const Mode mode = ModeOf(data[0]);
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const qint64 n = static_cast<qint64>(size - 1);
    auto place = [&](qint64 at, const char* bytes, qint64 count, qint64 room) {
        image.Blank();
        image.Put(at, bytes, std::min(count, room));
    };
    auto readSnapshotFile = [&] {
        const qint64 length = std::min(n, kSnapshots.last - kSnapshots.first + 1);
        snapshotFile.Blank(kSnapshots.first + length);
        snapshotFile.Put(kSnapshots.first, rest, length);
        ReadSnapshots(snapshotFile.Bytes());
    };
    // The first `head` bytes of the rest at `at` in the ring status block, the others in the ring.
    auto readRing = [&](qint64 at, qint64 head) {
        image.Put(kRingStatusBlock.first + at, rest, std::min(n, head));
        if (n > head)
            image.Put(kRingFirst, rest + head, std::min(n - head, kRingSize));
        ReadIntervals(image.Bytes());
    };
    switch (mode) {
    case Mode::EventRegions:
        place(kAlarmEvents.first, rest, n, kTroubleEvents.last - kAlarmEvents.first + 1);
        ReadEvents(image.Bytes());
        break;
    case Mode::Ring:
        image.Blank();
        readRing(0, 15);
        break;
    case Mode::AlarmTrend:
        place(kAlarmTrend.first, rest, n, kAlarmTrend.last - kAlarmTrend.first + 1);
        Read<clsAlarms>(image.Bytes());
        break;
    case Mode::WrappedRing: {
        const char wrapped = 1;
        place(kRingStatusBlock.first + 12, &wrapped, 1, 1);
        readRing(4, 2);
        break;
    }
    case Mode::History:
        place(kHistory.first, rest, n, kHistory.last - kHistory.first + 1);
        ReadHistory(image.Bytes());
        break;
    case Mode::SnapshotFile:
        readSnapshotFile();
        break;
    case Mode::PowerEvents:
        place(0, rest, n, kPowerEvents.last + 1);
        Read<clsPowerEvents>(image.Bytes());
        break;
    case Mode::Whole:
        place(0, rest, n, kImageSize);
        ReadIntervals(image.Bytes());
        Read<clsAlarms>(image.Bytes());
        ReadEvents(image.Bytes());
        Read<clsPowerEvents>(image.Bytes());
        ReadHistory(image.Bytes());
        place(kHistory.first, rest, n, kHistory.last - kHistory.first + 1);
        ReadHistory(image.Bytes());
        readSnapshotFile();
        break;
    }
    if (QFileInfo::exists(modMain::DataFolder))
        __builtin_trap();
    return 0;
}
