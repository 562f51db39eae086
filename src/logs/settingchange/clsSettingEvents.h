#pragma once
// The setting changes of one download: one record per used record of the setting-change area
// (40 records of 160 bytes from 120400), keyed by its offset in the memory image ("120400 L").
// Reading the same image again into the collection adds a further change row to each record.
#include "logs/LogCollection.h"
#include "logs/NoticeList.h"
#include "logs/settingchange/clsSettingEvent.h"

#include <QByteArray>
#include <QStringList>

class clsSettingEvents : public LogCollection<clsSettingEvent> {
public:
    // Reads the setting-change records of the memory image file. False when the file cannot be
    // read; a short or long file, and a change time that cannot be read (kept as 1900-01-01),
    // are lines of FailLine().
    bool ReadBinaryLog(const QString& path);
    bool ReadBinaryImage(const QByteArray& image);

    // Forgets the announced keys, then every record.
    void Clear()
    {
        notices_.Clear();
        LogCollection::Clear();
    }

    // The keys announced by the new-data notice (only in debug mode), and its last text.
    QStringList NoticeKeys() const { return notices_.Keys(); }

private:
    NoticeList notices_;
};
