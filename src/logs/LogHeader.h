#pragma once
// The header that begins the log blocks of every record class in the memory image: log number,
// IDs, serial number, interval, gas entries, range block, start date, lunch break and AH1.
// One reader for all classes; what follows AH1 differs per class and is read by the class.
#include "core/OleDate.h"
#include "logs/modBinaryDump.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace logs {

// Field offsets from the marker (the fixed part is 60 bytes).
struct HeaderLayout {
    static constexpr int kLogNo = 2;
    static constexpr int kKind = 4;
    static constexpr int kUserId = 5;
    static constexpr int kStationId = 21;
    static constexpr int kSerialNo = 38;
    static constexpr int kInterval = 58;
    static constexpr int kGasList = 60;
    static constexpr int kIdLength = 16;
    static constexpr int kSerialLength = 20;
    static constexpr int kGasEntrySize = 28;
    static constexpr int kMaxGasEntries = 6;  // the instrument's gas indexes 0..5
    static constexpr int kRangeBlockSize = 14;  // terminator, six words, one spare byte
    static constexpr int kRejectedSkip = 96;    // how far a rejected header moves the walk
};

// The Log_head columns the header of every record class holds alike, named as the columns; each
// class's header adds its own (the log date with its cleared value, Dcount, AH1, the gases ...).
struct HeadFields {
    QString Names;
    int32_t LogNo = 0;
    QString UserID, StationID, SerialNo;
    QString FolderID;
    int32_t Interval = 0;
    int16_t Sampling = 0;
    int16_t LunchBreak = 0;
    std::array<int32_t, 6> Range{0, 0, 0, 0, 0, 0};  // LEL_lo, LEL_hi, ppm_lo, ppm_hi, vol_lo, vol_hi
};

struct HeaderGas {
    bool present = false;
    QString name;
    float full = -101, desit = -101;
    int16_t point = -101;
    QString unit;
    float warning = -101, alarm = -101, stel = -101, twa = -101, ratio = -101, third = -101;
};

struct LogHeader {
    int32_t logNo = 0;
    QString userId, stationId, serialNo;  // after the ID rule (trimmed, or dashes)
    int32_t interval = 0;
    int sampling = -1;  // -1: no gas code said; 0 or 1 otherwise
    std::array<HeaderGas, HeaderLayout::kMaxGasEntries> gases;
    bool hasRange = false;
    std::array<int32_t, 6> range{0, 0, 0, 0, 0, 0};  // LEL_lo, LEL_hi, ppm_lo, ppm_hi, vol_lo, vol_hi
    OleDate start = modBinaryDump::kClearedDate;
    int16_t lunchBreak = 0;
    int16_t ah1 = 0;
    qint64 afterAh1 = 0;  // index of the first byte after AH1
};

enum class HeaderStatus {
    Ok,
    BadSerialNo,    // the serial number is not an ID text (unwritten memory, say)
    Truncated,      // the header runs past the end of the bytes it was given
    TooManyGases,   // more gas entries than the instrument has gases
};

// A gas entry the header read, taken into a record's gas record (of any record class whose gas
// record has these fields); a gas read from a header is enabled.
template <typename Gas>
void TakeHeaderGas(const HeaderGas& src, Gas& g)
{
    g.Name = src.name;
    g.Full = src.full;
    g.Desit = src.desit;
    g.Point = src.point;
    g.Unit = src.unit;
    g.Warning = src.warning;
    g.Alarm = src.alarm;
    g.Stel = src.stel;
    g.Twa = src.twa;
    g.Ratio = src.ratio;
    g.Third = src.third;
    g.Enable = true;
}

// Takes a parsed header into a record's header struct (named as the Log_Head columns): number,
// IDs, interval, sampling (when a gas code said), the gases it describes, the range values (when
// the block has them), the log date, LunchBreak and AH1.
template <typename Head>
void TakeHeader(Head& h, const LogHeader& hd)
{
    h.LogNo = hd.logNo;
    h.UserID = hd.userId;
    h.StationID = hd.stationId;
    h.SerialNo = hd.serialNo;
    h.Interval = hd.interval;
    if (hd.sampling >= 0)
        h.Sampling = static_cast<int16_t>(hd.sampling);
    for (size_t i = 0; i < h.Gas.size() && i < hd.gases.size(); ++i) {
        if (hd.gases[i].present)
            TakeHeaderGas(hd.gases[i], h.Gas[i]);
    }
    if (hd.hasRange)
        h.Range = hd.range;
    h.Dates = hd.start;
    h.LunchBreak = hd.lunchBreak;
    h.AH1 = hd.ah1;
}

// Reads the header whose marker is at index `marker` of bytes. Fields are filled as far as they
// were read; anything but Ok means the header is not to be used.
HeaderStatus ReadLogHeader(modBinaryDump::Bytes bytes, qint64 marker, LogHeader& header);
// Why a header was not used, for the communication log ("the serial number ..."); empty for Ok.
QString RefusalText(HeaderStatus status);

// The unit names of the high four bits of a gas entry's decimals byte.
QString UnitOfCode(int code);

// "iv31081530_AB123": prefix, the start as ddhhnnss, "_", serial number.
QString FileKey(const QString& prefix, OleDate start, const QString& serialNo);
// "05/19": the start's month and two-digit year, with the locale's date separator.
QString FolderIdOf(OleDate start);

// Upper limits after AH1: one word per present gas among indexes 0..2, skipped when the two
// bytes at the cursor are FF FF (or EE EE when skipAtMarker). Returns the cursor after them.
qint64 ReadUpperLimits(modBinaryDump::Bytes bytes, qint64 cursor, const LogHeader& header, bool skipAtMarker,
                       std::array<float, 3>& limits, std::array<bool, 3>& read);

}  // namespace logs
