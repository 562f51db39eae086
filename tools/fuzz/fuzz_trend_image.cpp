// Feeds arbitrary bytes to the memory-image parsers: the ring finder, the interval-trend walk,
// the alarm-trend slot walk, the calibration and bump-test history walk and the event readers
// (alarm, trouble and power events). The first byte chooses where the rest lands, so that short
// inputs reach the ring status, the ring, the alarm-trend area and the event regions without
// 128 KB of input; the history walk reads the rest at the start of its region as well.
// The rest also makes the snapshot region of an image file that ends where the input ends, for
// the snapshot reader (blocks cut by the file's end included).
// Parsing only fills records in memory: a data folder that appears during a parse is a finding.
#include "core/Database.h"
#include "logs/events/EventCollections.h"
#include "logs/history/clsHistorys.h"
#include "logs/modBinaryDump.h"
#include "logs/snapshot/clsSnapShots.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray ImageOf(const uint8_t* data, size_t size)
{
    using namespace modBinaryDump;
    QByteArray image(kImageSize, '\xFF');
    if (size == 0)
        return image;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] & 0x80) {  // the alarm-event and trouble-event regions
        const qint64 length = kTroubleEvents.last - kAlarmEvents.first + 1;
        image.replace(kAlarmEvents.first, std::min<qsizetype>(length, rest.size()), rest.left(length));
        return image;
    }
    switch (data[0] % 4) {
    case 0:  // the ring status block, then the ring
        image.replace(kRingStatusBlock.first, std::min<qsizetype>(15, rest.size()), rest.left(15));
        if (rest.size() > 15)
            image.replace(kRingFirst, std::min<qsizetype>(kRingSize, rest.size() - 15), rest.mid(15, kRingSize));
        break;
    case 1:  // the alarm-trend area
        image.replace(kAlarmTrend.first, std::min<qsizetype>(kAlarmTrend.last - kAlarmTrend.first + 1, rest.size()),
                      rest.left(kAlarmTrend.last - kAlarmTrend.first + 1));
        break;
    case 2:  // a wrapped ring: flag set, write position from the first two bytes
        image[kRingStatusBlock.first + 12] = 1;
        image.replace(kRingStatusBlock.first + 4, std::min<qsizetype>(2, rest.size()), rest.left(2));
        if (rest.size() > 2)
            image.replace(kRingFirst, std::min<qsizetype>(kRingSize, rest.size() - 2), rest.mid(2, kRingSize));
        break;
    default:  // the image from its start, as it stands
        image.replace(0, std::min<qsizetype>(kImageSize, rest.size()), rest.left(kImageSize));
        break;
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    modMain::DataFolder = QDir(dir.path()).filePath(QStringLiteral("Data"));  // never made
    const QByteArray image = ImageOf(data, size);
    {
        clsIntervals intervals;
        intervals.ReadBinaryImage(image);
        for (const auto& r : intervals) {
            (void)r->GasBaseInfo(0);
            (void)r->EventCount();
            (void)r->Samples().RecordCount();
        }
    }
    {
        clsAlarms alarms;
        alarms.ReadBinaryImage(image);
    }
    {
        clsAlarmEvents alarmEvents;
        alarmEvents.ReadBinaryImage(image);
        clsTroubleEvents troubleEvents;
        troubleEvents.ReadBinaryImage(image);
        clsPowerEvents powerEvents;
        powerEvents.ReadBinaryImage(image);
        for (const auto& r : alarmEvents)
            (void)r->GasBaseInfo(0);
    }
    if (size > 0) {
        QByteArray file(modBinaryDump::kSnapshots.first, '\xFF');
        file.append(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
        clsSnapShots snapshots;
        snapshots.ReadBinaryImage(file.left(clsSnapShots::kImageSize));
        for (const auto& r : snapshots) {
            (void)r->GasBaseInfo(0);
            (void)r->GasValue(0, 0);
        }
    }
    {
        using namespace modBinaryDump;
        QByteArray history(kImageSize, '\xFF');
        if (size > 1) {
            const qsizetype n = std::min<qsizetype>(kHistory.last - kHistory.first + 1, qsizetype(size - 1));
            history.replace(kHistory.first, n, QByteArray(reinterpret_cast<const char*>(data + 1), n));
        }
        for (const QByteArray* bytes : {&image, static_cast<const QByteArray*>(&history)}) {
            clsHistorys histories;
            histories.ReadBinaryImage(*bytes);
            for (const auto& r : histories) {
                for (int32_t d = 0; d < r->Dcount(); ++d)
                    (void)r->Before(1, d);
                (void)r->GasBaseInfo(9);
            }
        }
    }
    if (QFileInfo::exists(modMain::DataFolder))
        __builtin_trap();
    return 0;
}
