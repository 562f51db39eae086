#include "logs/snapshot/clsSnapShots.h"

#include "core/modMain.h"
#include "logs/TextNumbers.h"

#include <QFileInfo>

#include <algorithm>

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
        if (block.size() < 2)
            break;
        if (static_cast<uint8_t>(block[0]) != kMarkerByte || static_cast<uint8_t>(block[1]) != kMarkerByte)
            continue;
        const QString key = RecordKey(offset);
        auto leaveOut = [&](const QString& why) {
            if (Item(key))
                Remove(key);
            RefuseLog(key, QStringLiteral("Snapshot %1: %2; the block was skipped.").arg(key, why));
        };
        if (block.size() < kBlockSize) {
            leaveOut(QStringLiteral("the file ends inside the block"));
            continue;
        }
        const Ptr record = TakeForParse(key);
        const Bytes bytes = View(block);
        qint64 cursor = 0;
        if (!record->SetHeader(bytes, cursor)) {
            leaveOut(QStringLiteral("its header was refused, since ") + record->FailLine());
            continue;
        }
        cursor += 2;
        if (!record->SetData(bytes, cursor, 0)) {
            leaveOut(record->FailLine());
            continue;
        }
        const int mode = record->Head().LunchBreak;
        if (!snapshot::TypeOfMode(mode))
            AddFailLine(QStringLiteral("Snapshot %1: its mode %2 is none of the snapshot modes; it is not stored.")
                            .arg(key)
                            .arg(mode));
        const QString notice = MakeNoticeKey(record->GasBaseInfo(8).toString(), record->GasBaseInfo(7).toString(),
                                             record->GasBaseInfo(6).toString());
        if (!IsNoticeKey(notice) && modMain::DebugMode) {
            SetMessageString(modMain::LoadMessageOrEmpty(logs::kTextNewData, {QStringLiteral("SnapShot")}));
            AddNoticeKey(notice);
        }
    }
    return true;
}

void clsSnapShots::Clear()
{
    noticeKeys_.fill(QString());
    LogCollection<clsSnapShot>::Clear();
}

QString clsSnapShots::MakeNoticeKey(const QString& serialNo, const QString& stationId, const QString& userId)
{
    auto fit = [](const QString& text, int size) { return text.leftJustified(size, QLatin1Char(' '), true); };
    return fit(serialNo, 12) + fit(stationId, 10) + fit(userId, 10);
}

int clsSnapShots::NoticeKeyCount() const
{
    return static_cast<int>(std::count_if(noticeKeys_.begin(), noticeKeys_.end(), [](const QString& k) { return !k.isEmpty(); }));
}

bool clsSnapShots::IsNoticeKey(const QString& key) const
{
    const QString wanted = key.trimmed();
    return std::any_of(noticeKeys_.begin(), noticeKeys_.end(),
                       [&wanted](const QString& k) { return !k.isEmpty() && k.trimmed() == wanted; });
}

void clsSnapShots::AddNoticeKey(const QString& key)
{
    for (QString& slot : noticeKeys_) {
        if (slot.isEmpty()) {
            slot = key;
            return;
        }
    }
}
