/*
 * Decodes the header that sits at a log marker in the memory-image bytes into a LogHeader, and
 * supplies the texts built from it: unit names, file keys, folder IDs and refusal reasons.
 * ReadLogHeader walks the fixed part, then gas entries until a byte that is no gas code, then
 * either a range block or a single terminator byte, then eight bytes of date, lunch break and AH1.
 * Before each read it checks the bounds with Has and returns a status. The fields keep what was
 * read so far, and afterAh1 tells the class readers where to continue. ReadUpperLimits is called
 * by them from that point on.
 */
#include "logs/LogHeader.h"

#include "core/DatabaseQuery.h"
#include "core/modGasCommon.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "logs/TextNumbers.h"

namespace logs {

using namespace modBinaryDump;

QString UnitOfCode(int code)
{
    static const char* const kUnits[] = {"vol%", "%LEL", "ppm", "ppb", "%"};
    // Codes 0 to 4 have names; any other code from the high nibble, 5 to 15, gives a single space.
    return code >= 0 && code < 5 ? QString::fromLatin1(kUnits[code]) : QStringLiteral(" ");
}

QString FileKey(const QString& prefix, OleDate start, const QString& serialNo)
{
    const QDateTime t = OleDateToQDateTime(start);
    // Only day, hour, minute and second are used: prefix "iv", a start on the 31st at 08:15:30 and
    // serial "AB123" give "iv31081530_AB123".
    return prefix + t.toString(QStringLiteral("ddHHmmss")) + QLatin1Char('_') + serialNo;
}

QString FolderIdOf(OleDate start)
{
    const QString separator = modMain::DateSeparator();
    const QDateTime t = OleDateToQDateTime(start);
    // Month before the two-digit year: May 2019 with separator "/" gives "05/19".
    return t.toString(QStringLiteral("MM")) + separator + t.toString(QStringLiteral("yy"));
}

namespace {

float ScaledCount(uint16_t raw, double scale)
{
    return static_cast<float>(modGasCommon::DecodeCount(raw) / scale);
}

void ReadGasEntry(Bytes b, qint64 g, HeaderGas& gas)
{
    gas.present = true;
    gas.name = BytesToText(b, g + 1, 10).trimmed();
    // The low nibble is the decimal point count and the high nibble the unit code: 0x21 gives
    // point 1 and "ppm".
    const uint8_t dpUnit = ByteAt(b, g + 15);
    gas.point = dpUnit & 0x0F;
    gas.unit = UnitOfCode(dpUnit >> 4);
    const double scale = DecimalScale(gas.point);
    gas.full = ScaledCount(BE16(b, g + 11), scale);
    gas.desit = static_cast<float>(BE16(b, g + 13) / scale);
    gas.warning = DecodeReading(ByteAt(b, g + 16), ByteAt(b, g + 17), gas.point);
    gas.alarm = DecodeReading(ByteAt(b, g + 18), ByteAt(b, g + 19), gas.point);
    gas.stel = DecodeReading(ByteAt(b, g + 20), ByteAt(b, g + 21), gas.point);
    gas.twa = DecodeReading(ByteAt(b, g + 22), ByteAt(b, g + 23), gas.point);
    // A DD DD pair means no value and becomes -121. A ratio is read only for a %LEL gas; any other
    // unit also gets -121.
    const bool ratioMarked = ByteAt(b, g + 24) == 0xDD && ByteAt(b, g + 25) == 0xDD;
    gas.ratio = gas.unit == QLatin1String("%LEL") && !ratioMarked ? ScaledCount(BE16(b, g + 24), scale) : -121.0f;
    const bool thirdMarked = ByteAt(b, g + 26) == 0xDD && ByteAt(b, g + 27) == 0xDD;
    gas.third = thirdMarked ? -121.0f : ScaledCount(BE16(b, g + 26), scale);
}

}  // namespace

HeaderStatus ReadLogHeader(Bytes b, qint64 m, LogHeader& h)
{
    using L = HeaderLayout;
    // Needs the fixed part and the first gas code byte before anything is read.
    if (!Has(b, m, L::kGasList + 1))
        return HeaderStatus::Truncated;
    h.logNo = BE16(b, m + L::kLogNo);
    h.userId = modMain::EmptyIdPlaceholder(BytesToText(b, m + L::kUserId, L::kIdLength), 0);
    h.stationId = modMain::EmptyIdPlaceholder(BytesToText(b, m + L::kStationId, L::kIdLength), 1);
    h.serialNo = modMain::EmptyIdPlaceholder(BytesToText(b, m + L::kSerialNo, L::kSerialLength), 2);
    // Refused before the interval and gases are read, so those fields keep their earlier values.
    if (!modMain::IsIdText(h.serialNo))
        return HeaderStatus::BadSerialNo;
    h.interval = BE16(b, m + L::kInterval);

    qint64 c = m + L::kGasList;
    int entries = 0;
    for (;;) {
        if (!Has(b, c, 1))
            return HeaderStatus::Truncated;
        const uint8_t code = b[c];
        int index = -1;
        // The low bits of each code range give the gas index 0 to 5. Codes 0x02 to 0x07 set
        // sampling 0 and 0x42 to 0x47 set sampling 1, while 0x22 to 0x27 leave it alone: 0x43
        // gives index 1 and sampling 1.
        if (code >= 0x02 && code <= 0x07) {
            index = code - 0x02;
            h.sampling = 0;
        } else if (code >= 0x42 && code <= 0x47) {
            index = code - 0x42;
            h.sampling = 1;
        } else if (code >= 0x22 && code <= 0x27) {
            index = code - 0x22;
        } else {
            break;  // the terminator
        }
        // Counted before the bounds check, so a seventh entry refuses the header even when its
        // bytes are there. A repeated index overwrites the earlier entry.
        if (++entries > L::kMaxGasEntries)
            return HeaderStatus::TooManyGases;
        if (!Has(b, c, L::kGasEntrySize))
            return HeaderStatus::Truncated;
        ReadGasEntry(b, c, h.gases[static_cast<size_t>(index)]);
        c += L::kGasEntrySize;
    }

    const uint8_t terminator = b[c];
    // The terminators 0x08, 0x28 and 0x48 open the 14-byte range block; any other terminator byte
    // is skipped on its own.
    if (terminator == 0x08 || terminator == 0x28 || terminator == 0x48) {
        if (!Has(b, c, L::kRangeBlockSize))
            return HeaderStatus::Truncated;
        h.hasRange = true;
        for (int i = 0; i < 6; ++i) {
            const qint64 at = c + 1 + 2 * i;
            const bool marked = ByteAt(b, at) == 0xDD && ByteAt(b, at + 1) == 0xDD;
            h.range[static_cast<size_t>(i)] = marked ? -121 : BE16(b, at);
        }
        c += L::kRangeBlockSize;
    } else {
        c += 1;
    }
    // Six date bytes, then lunch break, then AH1.
    if (!Has(b, c, 8))
        return HeaderStatus::Truncated;
    h.start = BytesToDate(b, c);
    h.lunchBreak = b[c + 6];
    h.ah1 = b[c + 7];
    h.afterAh1 = c + 8;
    return HeaderStatus::Ok;
}

QString RefusalText(HeaderStatus status)
{
    switch (status) {
    case HeaderStatus::Ok: return {};
    case HeaderStatus::BadSerialNo:
        return modMain::LoadReason(kTextBadSerialNo);
    case HeaderStatus::Truncated: return modMain::LoadReason(kTextPastRecordedData);
    case HeaderStatus::TooManyGases:
        // The gas limit is put into the reason text.
        return modMain::LoadReason(kTextTooManyGases, {HeaderLayout::kMaxGasEntries});
    }
    return {};
}

qint64 ReadUpperLimits(Bytes b, qint64 c, const LogHeader& h, bool skipAtMarker, std::array<float, 3>& limits,
                       std::array<bool, 3>& read)
{
    // The flags are reset so the caller sees which gases got a limit; the limits of unread gases
    // stay as they were.
    read = {false, false, false};
    if (!Has(b, c, 2))
        return c;
    const uint8_t b0 = b[c], b1 = b[c + 1];
    // An FF FF pair, or the marker pair when asked, means no limits follow, and the cursor comes
    // back unmoved.
    if ((b0 == 0xFF && b1 == 0xFF) || (skipAtMarker && b0 == kMarkerByte && b1 == kMarkerByte))
        return c;
    // Only present gases among indexes 0 to 2 take a word. With gases 0 and 2 present, four bytes
    // fill limits[0] and limits[2].
    for (size_t g = 0; g < 3; ++g) {
        if (!h.gases[g].present)
            continue;
        // At the end of the bytes the walk stops, and later gases stay unread.
        if (!Has(b, c, 2))
            break;
        limits[g] = static_cast<float>(modGasCommon::DecodeCount(BE16(b, c)) / DecimalScale(h.gases[g].point));
        read[g] = true;
        c += 2;
    }
    return c;
}

}  // namespace logs
