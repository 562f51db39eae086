#pragma once
// The snapshot blocks of an image file: one record per 160-byte block of the snapshot region
// (0x30000 to 0x3FFFF) that begins EE EE, keyed by its offset ("196608 L"). The region lies
// beyond the 0x20000 bytes a download fetches, so a downloaded ZL4.DAT holds none; a larger
// image file given to the reader is read the same way.
//
// A block whose header is refused or whose readings run past the block gives no record: a line
// of FailLine() says which and why, and the other blocks are read.
#include "logs/LogCollection.h"
#include "logs/NoticeList.h"
#include "logs/snapshot/clsSnapShot.h"

#include <QByteArray>


class clsSnapShots : public LogCollection<clsSnapShot> {
public:
    static constexpr qint64 kBlockSize = modBinaryDump::kSnapshots.recordSize;
    // The size of an image file that holds the whole snapshot region.
    static constexpr qint64 kImageSize = modBinaryDump::kSnapshots.last + 1;

    // Reads the snapshot region of the image file. False when the file cannot be read; a file
    // that ends before or inside the region is a line of FailLine(), and what it holds is read.
    bool ReadBinaryLog(const QString& path);
    // The same over image bytes (index 0 is the file's first byte); a block that the bytes cut
    // short gives no record.
    bool ReadBinaryImage(const QByteArray& image);

    // Empties the collection and forgets the instruments it announced.
    void Clear();

    // The keys announced as new data (only while the program runs in debug mode).
    int NoticeKeyCount() const { return static_cast<int>(notices_.Keys().size()); }

private:
    NoticeList notices_;
};
