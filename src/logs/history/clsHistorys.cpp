#include "logs/history/clsHistorys.h"

#include "core/Vb.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "logs/TextNumbers.h"

#include <QDate>
#include <QTime>

#include <algorithm>

using namespace modBinaryDump;

namespace {

constexpr qint64 kBlockSize = kHistory.recordSize;
// Entries stop before the last byte of a block, where the minus-bit byte lies when they fill it.
constexpr qint64 kEntriesEnd = kBlockSize - 1;

bool IsEntryCode(uint8_t b) { return b >= 4 && b != 0xFF; }

}  // namespace

bool clsHistorys::ReadBinaryLog(const QString& path)
{
    return ReadImageFile(path, [this](const QByteArray& image) { return ReadBinaryImage(image); });
}

bool clsHistorys::ReadBinaryImage(const QByteArray& image)
{
    const Bytes view = View(image);
    // The date and kind of the last entry read: a block of the same date and kind continues the
    // calibration (or bump test) that received it. They belong to this walk alone.
    OleDate lastDate = kClearedDate;
    int lastKind = -1;
    Ptr prev, cur;
    for (qint64 o = kHistory.first; o + kBlockSize - 1 <= kHistory.last; o += kBlockSize) {
        const QByteArray blockBytes = ReadDumpBytes(view, o, kBlockSize);
        const Bytes b = View(blockBytes);
        if (b[0] != kMarkerByte || b[1] != kMarkerByte)
            continue;  // an empty block neither ends nor starts a run
        const QString key = RecordKey(o);
        Ptr record = TakeForParse(key);
        prev = cur;
        cur = record;
        qint64 p = 0;
        if (!record->SetHeader(b, p)) {
            // Its bytes are no entries of anybody's: the block is left out and the run goes on.
            RefuseLog(key, modMain::LoadReason(logs::kTextHistoryHeaderRefused, {key, record->FailLine()}));
            cur = prev;
            continue;
        }
        p += 2;
        const int kind = ByteAt(b, p) >= 0x70 ? 1 : 0;
        if (prev && record->LogDate() == lastDate && kind == lastKind)
            cur = prev;

        qint64 i = p;
        while (IsEntryCode(ByteAt(b, i))) {
            i += 6;
            if (i >= kEntriesEnd)
                break;
        }
        // A minus-bit byte beyond the block belongs to an entry that runs past it, which is left out.
        cur->SetMinusbit(i < kBlockSize ? b[static_cast<size_t>(i)] : 0);

        while (p < kEntriesEnd && IsEntryCode(ByteAt(b, p))) {
            const qint64 at = p;
            const int entryKind = b[static_cast<size_t>(at)] >= 0x70 ? 1 : 0;
            const clsHistory::Entry result = cur->SetData(b, p);
            lastKind = entryKind;
            lastDate = cur->LogDate();
            if (result == clsHistory::Entry::GasNotHeld || result == clsHistory::Entry::PastTheBlock) {
                ++skippedEntries_;
                const int why = result == clsHistory::Entry::GasNotHeld ? logs::kTextGasBeyondThree : logs::kTextPastItsBlock;
                AddFailLine(modMain::LoadReason(logs::kTextHistoryEntrySkipped, {key, at, modMain::LoadReason(why)}));
            }
        }
    }
    return true;
}

bool clsHistorys::SetDatas(int gas, const QString& line, int testOnly)
{
    if (line.size() <= 20 || gas < 0 || gas > 2)
        return false;
    const QString key = QStringLiteral("01 L");
    Ptr record = Item(key);
    if (!record)
        record = Add(key, 0);
    auto two = [&line](int from) { return line.mid(from - 1, 2).toInt(); };
    auto digits = [&line](int from, int count) {
        const QString part = line.mid(from - 1, count);
        return part.size() == count && std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
    };
    OleDate date = 0;
    bool improper = false;
    const QDate day(2000 + two(3), two(5), two(7));
    if (digits(3, 6) && day.isValid()) {
        const QTime time(two(9), two(11), two(13));
        if (digits(9, 6) && time.isValid()) {
            date = OleDateFromParts(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
        } else {
            date = OleDateFromParts(day.year(), day.month(), day.day());
            improper = true;
        }
    } else {
        improper = true;
    }
    if (improper)
        record->SetError(true);
    const QString beforeText = line.mid(14, 5);
    const QString afterText = line.mid(19, 5);
    const float before = modGasCommon::ParseReadingText(beforeText);
    const float after = modGasCommon::ParseReadingText(afterText);
    const int decimals = modGasCommon::DecimalsOfText(vb::IsNumeric(beforeText) ? beforeText : afterText);
    const QString text = line.mid(24, 10).trimmed();
    if (testOnly == 0 && date != 0)
        record->AddHistory(gas, date, before, after, text, decimals);
    if (testOnly == 0 && improper)
        AddFailLine(QStringLiteral("<<< improper date in clsHistory.SetDatas() >>> ") + line);
    return true;
}
