#pragma once
// The alarm-trend logs of one download: one record per used slot of the alarm-trend area,
// keyed by the slot's offset in the memory image.
#include "logs/LogCollection.h"
#include "logs/trend/clsAlarm.h"

#include <QByteArray>

class clsAlarms : public LogCollection<clsAlarm> {
public:
    // Reads the alarm-trend slots of the memory image file, each log's 360 samples into its
    // record's sample buffer (Update writes the sample file). False when the area holds no log or
    // the file cannot be read; problems are lines of FailLine().
    bool ReadBinaryLog(const QString& path);
    bool ReadBinaryImage(const QByteArray& image);
    // The valid stretch (sample numbers 1..360) of a slot's samples.
    static void validPeriod(modBinaryDump::Bytes slot, int16_t& first, int16_t& last);
};
