/*
 * Reads the snapshot region of an image into the collection. ReadBinaryLog hands the file's bytes,
 * cut to its real length, to ReadBinaryImage, which walks the region one block at a time. Each
 * block that begins with two marker bytes is keyed by its offset and parsed by SetHeader, then
 * SetData. A block that is cut short or refused drops any record already under its key and adds a
 * refusal line.
 */
#include "logs/snapshot/clsSnapShots.h"

#include "core/modMain.h"
#include "logs/TextNumbers.h"

#include <QFileInfo>


using namespace modBinaryDump;

bool clsSnapShots::ReadBinaryLog(const QString& path)
{
    // A file shorter than the region is read as far as it goes: the blocks it cuts are not
    // taken for blocks of unwritten memory.
    const qint64 fileSize = QFileInfo(path).size();
    return ReadImageFile(
        path, [this, fileSize](const QByteArray& image) { return ReadBinaryImage(image.left(fileSize)); }, kImageSize);
}

bool clsSnapShots::ReadBinaryImage(const QByteArray& image)
{
    for (qint64 offset = kSnapshots.first; offset <= kSnapshots.last; offset += kBlockSize) {
        const QByteArray block = image.mid(offset, kBlockSize);
        // Fewer than two bytes means the image ended before this offset, so no later block can be
        // read either.
        if (block.size() < 2)
            break;
        if (static_cast<uint8_t>(block[0]) != kMarkerByte || static_cast<uint8_t>(block[1]) != kMarkerByte)
            continue;
        const QString key = RecordKey(offset);
        auto leaveOut = [&](const QString& why) {
            if (Item(key))
                Remove(key);
            RefuseLog(key, modMain::LoadReason(logs::kTextSnapshotSkipped, {key, why}));
        };
        if (block.size() < kBlockSize) {
            leaveOut(modMain::LoadReason(logs::kTextFileEndsInBlock));
            continue;
        }
        const Ptr record = TakeForParse(key);
        const Bytes bytes = View(block);
        qint64 cursor = 0;
        if (!record->SetHeader(bytes, cursor)) {
            leaveOut(modMain::LoadReason(logs::kTextHeaderRefusedSince, {record->FailLine()}));
            continue;
        }
        // Skips the two bytes after AH1, so SetData starts reading at the readings.
        cursor += 2;
        if (!record->SetData(bytes, cursor, 0)) {
            leaveOut(record->FailLine());
            continue;
        }
        const int mode = record->Head().LunchBreak;
        // An unknown mode is only reported: the record stays, and Update stores nothing for it.
        if (!snapshot::TypeOfMode(mode))
            AddFailLine(modMain::LoadReason(logs::kTextSnapshotBadMode, {key, mode}));
        const QString notice = NoticeList::Make(record->GasBaseInfo(8).toString(), record->GasBaseInfo(7).toString(),
                                                record->GasBaseInfo(6).toString());
        // The notice is built from header items 8, 7 and 6, and a message is set only in debug
        // mode and only when TakeNew accepts the notice.
        if (modMain::DebugMode && notices_.TakeNew(notice))
            SetMessageString(modMain::LoadMessageOrEmpty(logs::kTextNewData, {QStringLiteral("SnapShot")}));
    }
    return true;
}

void clsSnapShots::Clear()
{
    notices_.Clear();
    LogCollection<clsSnapShot>::Clear();
}
