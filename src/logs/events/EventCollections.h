#pragma once
// The event logs of one download, one collection per type: an item per occupied alarm-event or
// trouble-event block (keyed by its offset in the memory image) or per power record. Besides the
// items, a collection keeps its notice list: the instruments whose new-data notice it has given
// (only while the debug switch is on).
#include "logs/LogCollection.h"
#include "logs/NoticeList.h"
#include "logs/events/EventRecord.h"

#include <QByteArray>

#include <array>

template <typename Record>
class EventCollection : public LogCollection<Record> {
public:
    // Reads this type's region of the memory image file. A block whose header is refused gives no
    // item but a line of FailLine(); an alarm block's entries are read while a whole entry fits,
    // and the walk always goes on with the next block. False when the file could not be read.
    bool ReadBinaryLog(const QString& path);
    bool ReadBinaryImage(const QByteArray& image);

    // One line of the text-record import (testOnly: check it only; a refused line is then added
    // to FailLine()). True when the line was taken or ignored.
    bool SetDatas(const QString& line, bool testOnly);

    // Empties the notice list, then removes every item.
    void Clear()
    {
        notices_.Clear();
        LogCollection<Record>::Clear();
    }

    // The notice list.
    bool IsNoticeKey(const QString& key) const { return notices_.Contains(key); }
    void AddNoticeKey(const QString& key) { notices_.Add(key); }
    const std::array<QString, NoticeList::kSlots>& NoticeKeys() const { return notices_.Slots(); }

private:
    // The new-data notice for an item just filled.
    void Notice(const Record& record);
    // The record of a text line's number, made when missing.
    typename LogCollection<Record>::Ptr RecordOfLine(const QString& line);
    bool Dispatch(const QString& line, bool testOnly);

    NoticeList notices_;
};

class clsAlarmEvents : public EventCollection<clsAlarmEvent> {};
class clsTroubleEvents : public EventCollection<clsTroubleEvent> {};
class clsPowerEvents : public EventCollection<clsPowerEvent> {};
