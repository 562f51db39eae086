#pragma once
// The calibration and bump-test histories of one download: one record per history block of the
// memory image, keyed by the block's offset. Consecutive blocks of the same date and kind are one
// calibration (or bump test): their entries gather in the record of the run's first block, whose
// entry set then holds every gas; the other records of the run keep Dcount 0 and are not stored.
#include "logs/LogCollection.h"
#include "logs/history/clsHistory.h"

#include <QByteArray>

class clsHistorys : public LogCollection<clsHistory> {
public:
    // Reads the history region of the memory image file (read only). False when the file cannot
    // be read; a block or an entry that cannot be read is left out with a line of FailLine() and
    // the walk goes on.
    bool ReadBinaryLog(const QString& path);
    bool ReadBinaryImage(const QByteArray& image);
    // Entries the walk met but could not keep (a gas beyond gas 3, an entry past its block).
    int SkippedEntries() const { return skippedEntries_; }

    // The text-line parser: a line "..yymmddhhnnss" + Before (5) + After (5) + judgement (10)
    // adds gas's values to the record "01 L". False for a line of 20 characters or fewer; testOnly
    // reads the line without adding it. A date or time that is no date sets the record's Error
    // and adds a line to FailLine().
    bool SetDatas(int gas, const QString& line, int testOnly);

private:
    int skippedEntries_ = 0;
};
