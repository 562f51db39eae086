#pragma once
// The interval-trend logs of one download, keyed by the image offset of their header block.
#include "logs/LogCollection.h"
#include "logs/trend/clsInterval.h"

#include <QByteArray>

class clsIntervals : public LogCollection<clsInterval> {
public:
    // Reads every interval-trend log of the memory image file: one record per log header (a
    // record under the same key is reused) with its samples in the record's sample buffer; no
    // file is written (Update writes the sample file of a log it stores). False when the ring is
    // empty or the file cannot be read; problems (a wrong-size file, entries that do not fit)
    // are lines of FailLine().
    bool ReadBinaryLog(const QString& path);
    // The same from the image's bytes.
    bool ReadBinaryImage(const QByteArray& image);
};
