/*
 * Reads a memory image and walks the setting-change area in 160-byte steps. Each used record
 * becomes a further change row of the record keyed by its offset, which is created on first sight.
 * A change time that reads as the cleared date adds a fail line with the record's first six bytes.
 * In debug mode a new-data message is set once for each new notice text.
 */
#include "logs/settingchange/clsSettingEvents.h"

#include "core/CommandLine.h"
#include "core/modMain.h"
#include "logs/TextNumbers.h"

using namespace modBinaryDump;

bool clsSettingEvents::ReadBinaryLog(const QString& path)
{
    return ReadImageFile(path, [this](const QByteArray& image) { return ReadBinaryImage(image); });
}

bool clsSettingEvents::ReadBinaryImage(const QByteArray& image)
{
    const Bytes view = View(image);
    // The test at + 159 <= last reads only records that fit wholly inside the area.
    for (qint64 at = kSettingChanges.first; at + clsSettingEvent::kRecordSize - 1 <= kSettingChanges.last;
         at += clsSettingEvent::kRecordSize) {
        const QByteArray bytes = ReadDumpBytes(view, at, clsSettingEvent::kRecordSize);
        const Bytes record = View(bytes);
        if (record[0] == 0xFF && record[1] == 0xFF)
            continue;  // never written
        const QString key = RecordKey(at);
        Ptr event = Item(key);
        if (!event)
            event = Add(key, 0);
        event->SetData(record);
        const SettingChangeRow& row = event->Rows()[static_cast<size_t>(event->DataCount() - 1)];
        // Change times lie in 2000..2099, so the cleared date means the bytes were no date.
        if (row.ChangeDate == kClearedDate)
            AddFailLine(modMain::LoadReason(logs::kTextSettingChangeNoDate,
                                                {key, QString::fromLatin1(bytes.left(6).toHex(' ').toUpper())}));
        if (modMain::DebugMode) {
            const QString notice = NoticeList::Make(event->GasBaseInfo(8).toString(), event->GasBaseInfo(7).toString(),
                                                    event->GasBaseInfo(6).toString());
            if (notices_.TakeNew(notice))
                SetMessageString(modMain::LoadMessage(logs::kTextNewData, {QStringLiteral("Setting Events")}));
        }
    }
    // Always true; problems with single records become fail lines.
    return true;
}
