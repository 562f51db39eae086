/*
 * Fills the alarm, trouble and power event collections from two sources. One is a binary memory
 * image, walked in fixed-size units over each kind's region; the other is lines of the text-record
 * import, routed by their two-letter code. Both paths find or make the record by key and hand the
 * bytes or the line to the record's setters. An image key comes from the unit's offset, and a text
 * key from the line's first two characters plus " L". After a record is filled, Notice may set a
 * new-data message, but only in debug mode and only the first time a key made of three GasBaseInfo
 * fields is seen.
 */
#include "logs/events/EventCollections.h"

#include "core/CommandLine.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "core/Vb.h"
#include "logs/TextNumbers.h"

using namespace modBinaryDump;

namespace {

const Region& RegionOf(EventKind kind)
{
    switch (kind) {
    case EventKind::Alarm: return kAlarmEvents;
    case EventKind::Trouble: return kTroubleEvents;
    case EventKind::Power: break;
    }
    // Power, and any value the switch does not name, falls through to the power region.
    return kPowerEvents;
}

bool Occupied(EventKind kind, Bytes unit)
{
    const uint8_t b0 = ByteAt(unit, 0), b1 = ByteAt(unit, 1);
    // A power unit counts as occupied unless its first two bytes are both 0xFF.
    if (kind == EventKind::Power)
        return !(b0 == 0xFF && b1 == 0xFF);
    // An alarm or trouble unit is occupied only when it begins with two kMarkerByte bytes.
    return b0 == kMarkerByte && b1 == kMarkerByte;
}

QString StripControlChars(const QString& text)
{
    QString kept;
    // Only printable ASCII from 32 to 126 is kept, so tabs, carriage returns and non-ASCII
    // characters vanish and the later columns shift left.
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= 126)
            kept += c;
    }
    return kept;
}

}  // namespace

template <typename Record>
bool EventCollection<Record>::ReadBinaryLog(const QString& path)
{
    return this->ReadImageFile(path, [this](const QByteArray& image) { return ReadBinaryImage(image); });
}

template <typename Record>
bool EventCollection<Record>::ReadBinaryImage(const QByteArray& image)
{
    const EventKind kind = Record::kKind;
    const Region& region = RegionOf(kind);
    const QString name = modMain::LoadReason(KindInfo(kind).namesText);
    const Bytes view = View(image);
    // Only whole units are read: with first 0, last 99 and size 20 the offsets are 0, 20, 40, 60
    // and 80, and a unit that would pass last is never read.
    for (qint64 at = region.first; at + region.recordSize - 1 <= region.last; at += region.recordSize) {
        const QByteArray bytes = ReadDumpBytes(view, at, region.recordSize);
        const Bytes unit = View(bytes);
        if (!Occupied(kind, unit))
            continue;
        const QString key = RecordKey(at);
        auto record = this->Item(key);
        // An existing item with the same key is reused rather than replaced.
        const bool added = !record;
        if (added)
            record = this->Add(key, 0);
        if (kind == EventKind::Power) {
            // A power unit is a single entry; when the record is full a fail line is added, yet
            // the item is still noticed.
            if (!record->SetData(unit))
                this->AddFailLine(modMain::LoadReason(logs::kTextEventsFull, {name, key, clsEventRecord::kEntries}));
            Notice(*record);
            continue;
        }
        qint64 position = 0;
        if (!record->SetHeader(unit, position)) {
            // Only an item made for this unit is removed; one that already existed stays even
            // though its header was refused.
            if (added)
                this->Remove(key);
            this->RefuseLog(key, modMain::LoadReason(logs::kTextEventHeaderRefused, {name, key, record->HeaderRefusal()}));
            continue;
        }
        // The entries start two bytes past the position where the header ended.
        position += 2;
        // An alarm block lists entries up to an FF byte or its end; a trouble block holds one.
        const bool several = kind == EventKind::Alarm;
        // Has(unit, position, 2) checks that two bytes remain; for alarms, an 0xFF at the position
        // also ends the list.
        while (Has(unit, position, 2) && (!several || unit[static_cast<size_t>(position)] != 0xFF)) {
            if (!record->SetData(unit, position)) {
                this->AddFailLine(modMain::LoadReason(logs::kTextEventsFull, {name, key, clsEventRecord::kEntries}));
                break;
            }
            // A trouble block stops after its first entry.
            if (!several)
                break;
        }
        Notice(*record);
    }
    // Always true here; refused blocks and full records are only reported through FailLine.
    return true;
}

template <typename Record>
void EventCollection<Record>::Notice(const Record& record)
{
    // The notice key is made from GasBaseInfo fields 8, 7 and 6 as text; in a text import, fields
    // 6 and 7 come from an A line.
    const QString key = NoticeList::Make(record.GasBaseInfo(8).toString(), record.GasBaseInfo(7).toString(),
                                         record.GasBaseInfo(6).toString());
    // TakeNew is called only in debug mode, so outside it this path never adds to the notice list.
    if (modMain::DebugMode && notices_.TakeNew(key))
        this->SetMessageString(
            modMain::LoadMessage(logs::kTextNewData, {QString::fromLatin1(KindInfo(Record::kKind).names)}));
}

// ---- Text-record import --------------------------------------------------------------------

template <typename Record>
typename LogCollection<Record>::Ptr EventCollection<Record>::RecordOfLine(const QString& line)
{
    // Lines of one record share their first two characters: "03CD..." and "03C1..." both go to the
    // key "03 L".
    const QString key = line.left(2) + QStringLiteral(" L");
    auto record = this->Item(key);
    return record ? record : this->Add(key, 0);
}

template <typename Record>
bool EventCollection<Record>::SetDatas(const QString& passed, bool testOnly)
{
    QString line;
    bool answer = false;
    // A line shorter than 21 characters is refused before stripping; in check mode an empty line
    // is then appended to FailLine.
    if (passed.size() >= 21) {
        line = StripControlChars(passed);
        answer = Dispatch(line, testOnly);
    }
    if (testOnly && !answer)
        this->SetFailLine(this->FailLine() + QLatin1Char('\n') + line);
    return answer;
}

template <typename Record>
bool EventCollection<Record>::Dispatch(const QString& line, bool testOnly)
{
    // A line whose first two characters are not numeric is refused, not ignored.
    if (!vb::IsNumeric(line.left(2)))
        return false;
    auto record = RecordOfLine(line);
    const QString code = line.mid(2, 2);
    const EventKind kind = Record::kKind;
    const bool power = kind == EventKind::Power;
    // Alarm lines use the letter C with gas digits up to 4, and trouble lines use D with digits up
    // to 5.
    const QChar letter = kind == EventKind::Alarm ? QLatin1Char('C') : QLatin1Char('D');
    const QChar lastGasDigit = kind == EventKind::Alarm ? QLatin1Char('4') : QLatin1Char('5');
    auto least = [&line](int n) { return line.size() >= n; };

    if (power) {
        // Any other code in the power collection is ignored with true, although RecordOfLine has
        // already made an item for the line's key.
        if (code != QLatin1String("FD"))
            return true;
        if (!least(24))
            return false;
        bool improper = false;
        const bool taken = record->SetDataPowerLine(line, testOnly, &improper);
        // An improper date is reported in FailLine, yet the line is still taken with the entry
        // dated 0.
        if (improper)
            this->AddFailLine(QStringLiteral("<<< improper date in SetDataF0() >>> ") + line);
        if (taken && !testOnly)
            Notice(*record);
        return taken;
    }
    // A code of another letter is ignored: a trouble line seen by the alarm collection returns
    // true.
    if (code.size() < 2 || code.at(0) != letter)
        return true;
    const QChar c = code.at(1);
    if (c == QLatin1Char('D')) {
        if (!least(24))
            return false;
        const bool taken = record->SetDataDateLine(line, testOnly);
        // SetDataDateLine returns true even when it refuses the date, so the notice runs whenever
        // the line is not only checked.
        if (!testOnly)
            Notice(*record);
        return taken;
    }
    // Digits from 0 up to the last gas digit reach the event setter, which itself refuses digit 0.
    if (c >= QLatin1Char('0') && c <= lastGasDigit) {
        // An alarm event line is one character longer than a trouble event line.
        if (!least(kind == EventKind::Alarm ? 25 : 24))
            return false;
        return record->SetDataEventLine(line, testOnly);
    }
    if (c == QLatin1Char('C'))
        return least(24) && record->SetDataGasLine(line, testOnly);
    if (c == QLatin1Char('B'))
        return least(16) && record->SetDataSerialLine(line, testOnly);
    if (c == QLatin1Char('A')) {
        if (!least(24))
            return false;
        if (!testOnly) {
            // Columns 5-14 and 15-24 of the A line become GasBaseInfo 6 and 7, two of the three
            // parts of the notice key.
            record->SetGasBaseInfo(6, line.mid(4, 10));
            record->SetGasBaseInfo(7, line.mid(14, 10));
        }
        return true;
    }
    // Any other second letter is ignored and counts as taken.
    return true;
}

// Only these three record types are built from this template.
template class EventCollection<clsAlarmEvent>;
template class EventCollection<clsTroubleEvent>;
template class EventCollection<clsPowerEvent>;
