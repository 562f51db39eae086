#pragma once
// Builds a memory image (ZL4.DAT, 0x20000 bytes of 0xFF) from a short description of interval
// and alarm-trend logs, and says what a reader must find in it. Plain code without gtest, so the
// simulated instrument can serve such an image too.
//
//     imagetest::ImageBuilder b;
//     imagetest::IntervalLogPlan log;
//     log.gases = {{0, "CH4", 0, 1}, {1, "CO", 0, 2}};
//     log.blocks = {{imagetest::ValueRun(0, 25, 3), imagetest::StatusEvent(1, 2, 10)}};
//     b.AddIntervalLog(log);
//     QByteArray image = b.Image();
//     const imagetest::Expected& e = b.Expectation();
#include "core/OleDate.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace imagetest {

inline constexpr qint64 kImageSize = 0x20000;
inline constexpr qint64 kRingFirst = 28736;
inline constexpr qint64 kRingEnd = 72400;
inline constexpr qint64 kAlarmFirst = 1600;
inline constexpr qint64 kAlarmSlotSize = 3392;

struct GasPlan {
    int index = 0;          // 0..5
    QString name;
    int decimals = 0;       // low four bits of the decimals/unit byte
    int unitCode = 2;       // high four bits: 0 vol%, 1 %LEL, 2 ppm, 3 ppb, 4 %
    uint16_t fullRaw = 100; // raw words of the entry
    uint16_t desitRaw = 1;
    uint16_t warningRaw = 10, alarmRaw = 20, stelRaw = 30, twaRaw = 40, ratioRaw = 0xDDDD, thirdRaw = 0xDDDD;
    uint16_t upperLimitRaw = 0;  // written after AH1 for gases 0..2
};

// One entry of a data block.
struct Entry {
    enum Kind { RunEntry, EventEntry, RawEntry } kind = RunEntry;
    int channel = 0;         // run: channel 0..3 (0x80 | channel); event: gas (15 = gases 0 and 1)
    uint16_t raw = 0;        // run: the reading word; event: the offset in seconds
    int count = 0;           // run: number of samples; event: status number
    bool negative = false;   // run of channel 2 written as 0x92
    QByteArray text;         // event with status 60: 16 bytes of station ID
    QByteArray bytes;        // RawEntry: the bytes as they stand
};
Entry ValueRun(int channel, uint16_t raw, int count, bool negative = false);
Entry StatusEvent(int gas, int status, uint16_t offset, const QByteArray& text = {});
Entry RawBytes(const QByteArray& bytes);

struct Summary {
    uint8_t gasCode = 0x20;  // 0x20 + gas
    uint16_t avrRaw = 0, maxRaw = 0, minRaw = 0;
    std::array<int, 6> maxTime{19, 5, 31, 8, 20, 0}, minTime{19, 5, 31, 8, 25, 0};
    uint8_t sign = 0;
};

struct IntervalLogPlan {
    int logNo = 1;
    uint8_t kind = 0x00;
    QByteArray userId = "USER1", stationId = "STATION1", serialNo = "SN12345";
    uint16_t interval = 60;
    bool sampling = false;  // gas codes 0x42.. instead of 0x02..
    std::vector<GasPlan> gases{{0, "CH4", 0, 1}, {1, "CO", 0, 2}};
    bool rangeBlock = true;
    std::array<uint16_t, 6> range{0xDDDD, 100, 0, 1000, 0, 100};
    std::array<int, 6> start{19, 5, 31, 8, 15, 30};  // yy mm dd hh nn ss
    uint8_t lunchBreak = 0, ah1 = 0;
    bool upperLimits = true;
    std::vector<std::vector<Entry>> blocks;  // data blocks, each a list of entries
    bool trailer = true;
    std::vector<Summary> summaries{Summary{}};
    std::optional<std::array<int, 6>> end = std::array<int, 6>{19, 5, 31, 9, 0, 0};  // nullopt: DD DD
};

// The summaries an instrument writes in a log's trailer, worked out from the log's samples as it
// takes them: per gas 0 and 1 of the log, the average of its readings and the highest and the
// lowest reading with the time of the first sample that read it. A reading over the full scale
// counts as read (the trailer then holds it as it holds the sample, and both show "OVER"); the
// markers (DD DD, FE FE, FF FF) are no readings. A gas without any reading gets no summary.
std::vector<Summary> InstrumentSummaries(const IntervalLogPlan& plan);

struct ExpectedEvent {
    OleDate time = 0;
    std::array<float, 3> codes{-101, -101, -101};
    QString text;
};

struct ExpectedSampleRecord {
    OleDate time = 0;
    std::array<float, 3> values{-101, -101, -101};  // as read back (never written: -101)
};

struct ExpectedLog {
    QString key;        // "28736 L"
    QString names;      // "iv31081530_SN12345" / "al..." (a store adds "_2".. when a stored log holds it)
    QString folderYear, folderMonth;  // "19", "05"
    OleDate dates = 2.0;  // start (a sampling-mode log: end - interval)
    OleDate last = 2.0;
    int types = 1;        // 1, 9 or 2
    std::vector<ExpectedSampleRecord> samples;
    std::vector<ExpectedEvent> events;
    bool stored = true;   // whether a store must keep it
};

// The setting-change area: 40 records of 160 bytes (change time, Pno, 152-byte setting image).
inline constexpr qint64 kSettingFirst = 120400;
inline constexpr qint64 kSettingRecordSize = 160;
inline constexpr int kSettingRecords = 40;
inline constexpr int kSettingImageBytes = 152;

// Bytes of a setting image from an offset (0..151) on: one changed item.
struct SettingItem {
    int offset = 0;
    QByteArray bytes;
};

// One setting change: the items that changed since the image of the previous change.
struct SettingChangePlan {
    int slot = -1;                             // record 0..39; -1: the one after the previous
    std::array<int, 6> time{24, 5, 1, 7, 30, 0};  // yy mm dd hh nn ss
    QByteArray rawTime;                        // six bytes written as they stand (a damaged time)
    uint16_t pno = 1;
    std::vector<SettingItem> changes;
};

// What a reader must find of one setting-change record.
struct ExpectedSettingChange {
    QString key;          // "120400 L"
    OleDate changeDate = 2.0;
    QString pno;          // "258"
    QString settingData;  // 304 upper-case hexadecimal digits
};

// A snapshot block of the region beyond the downloaded image (0x30000 on, 160 bytes a block):
// the common header, two bytes passed over, then six entries of a value word and a status byte.
inline constexpr qint64 kSnapshotFirst = 0x30000;
inline constexpr qint64 kSnapshotBlockSize = 160;
inline constexpr qint64 kSnapshotImageSize = 0x40000;

struct SnapshotEntry {
    uint16_t word = 0;
    uint8_t status = 0;  // bit 6: the value is in the low range
};

struct SnapshotPlan {
    int block = 0;  // its place: kSnapshotFirst + kSnapshotBlockSize * block
    int logNo = 1;
    QByteArray userId = "USER1", stationId = "STATION1", serialNo = "SN12345";
    uint16_t interval = 60;
    std::vector<GasPlan> gases{{0, "CH4", 1, 1}, {3, "H2S", 1, 2}};
    bool rangeBlock = true;
    std::array<uint16_t, 6> range{0xDDDD, 100, 0, 1000, 0, 100};
    std::array<int, 6> date{19, 5, 31, 8, 15, 30};
    uint8_t mode = 0;  // 0, 1 snapshot; 2 peak, 3 base; 4, 5 benzene select
    uint8_t ah1 = 0;
    std::array<SnapshotEntry, 6> entries{};
};

struct ExpectedSnapshot {
    QString key;                // "196608 L"
    int mode = 0;
    int types = 11;             // 11, 13 or 16
    OleDate dates = 2.0;
    QString serialNo;
    std::array<float, 6> values{-101, -101, -101, -101, -101, -101};  // by slot, as row 0 holds them
    std::array<float, 6> status{-101, -101, -101, -101, -101, -101};
    bool recorded = true;       // false: the block does not fit its 160 bytes, no record
};

// ---- Calibration and bump-test history ---------------------------------------------------
// One 6-byte entry of a history block: code 0x60 + gas (calibration) or 0x70 + gas (bump test).
struct HistoryEntryPlan {
    uint8_t code = 0x60;
    uint16_t before = 0, after = 0;
    uint8_t judgement = 1;
};

// One 160-byte history block. The minus-bit byte follows the last entry (bits 0 to 3 only, or it
// would read as an entry, unless the entries reach byte 159).
struct HistoryBlockPlan {
    int block = 0;  // 0..99 of the history region
    int logNo = 1;
    QByteArray userId = "USER1", stationId = "STATION1", serialNo = "SN12345", stationSerial = "QDK0001";
    uint16_t interval = 30;
    std::vector<GasPlan> gases{{0, "CH4", 0, 1, 100}, {1, "O2", 1, 0, 250}};
    bool rangeBlock = false;
    std::array<uint16_t, 6> range{0xDDDD, 100, 0, 1000, 0, 100};
    std::array<int, 6> date{19, 7, 1, 9, 0, 0};
    std::vector<HistoryEntryPlan> entries;
    uint8_t minusBits = 0;
};

struct ExpectedHistoryReading {
    bool present = false;
    float before = -101, after = -101;
    int16_t judge = 0;
    QString gasName;
};

// One calibration or bump test: the entry set a reader gathers from a run of blocks.
struct ExpectedHistory {
    QString key;          // the first block's key, "104400 L"
    int types = 3;        // 3 calibration, 10 bump test
    OleDate date = 0;
    QString serialNo, userId, stationId, stationSerial;
    std::array<ExpectedHistoryReading, 3> gases;
    std::vector<QString> gatheredKeys;  // the run's other blocks (records with Dcount 0)
};

// One event as a reader must find it: alarm and trouble events carry gasNo and code, power
// events logCnt and on; every event its date.
struct ExpectedEventEntry {
    int gasNo = 0;
    int code = 0;
    OleDate dates = 0;
    int logCnt = 0;
    bool on = false;
    bool stored = true;  // an unwritten entry (FF FF) is no event
};

// One alarm-event or trouble-event block, or one power record.
struct ExpectedEventLog {
    QString key;      // "72400 L"
    OleDate dates = 2.0;
    QString userId, stationId, serialNo;  // as read (trimmed); power records: none
    std::vector<ExpectedEventEntry> events;
};

struct Expected {
    std::vector<ExpectedLog> intervals;  // in the order a reader meets them
    std::vector<ExpectedLog> alarms;
    std::vector<ExpectedSettingChange> settingChanges;  // in record order
    std::vector<ExpectedSnapshot> snapshots;
    std::vector<ExpectedHistory> histories;  // in block order
    std::vector<ExpectedEventLog> alarmEvents;  // in offset order
    std::vector<ExpectedEventLog> troubleEvents;
    std::vector<ExpectedEventLog> powerEvents;
};

inline constexpr qint64 kAlarmEventsFirst = 72400;
inline constexpr qint64 kTroubleEventsFirst = 88400;
inline constexpr qint64 kEventBlockSize = 160;
inline constexpr qint64 kPowerRecordSize = 16;

// An event entry of a block: the channel byte (0x70 + gas, 0x7F the body) and the status number.
struct EventBytes {
    uint8_t channel = 0x70;
    uint8_t status = 2;
};

struct EventBlockPlan {
    int block = 0;  // 0..99 within its region
    int logNo = 1;
    QByteArray userId = "USER1", stationId = "STATION1", serialNo = "SN12345";
    std::vector<GasPlan> gases{{0, "CH4", 0, 1}, {1, "CO", 0, 2}};
    bool rangeBlock = true;
    std::array<int, 6> date{19, 6, 10, 12, 0, 0};
    // Alarm blocks: the entries, then an FF byte when there is room (fill the block to its end
    // and there is none). Trouble blocks: the first entry only; none leaves it unwritten (FF FF).
    std::vector<EventBytes> entries;
};

struct PowerRecordPlan {
    int record = 0;  // 0..99
    uint16_t logCnt = 1;
    std::array<int, 6> date{19, 6, 10, 8, 0, 0};
    uint8_t flag = 1;  // 1 on; anything else off
};

struct AlarmSample {
    uint8_t mask = 0x03;  // bit 0 ch1 valid, bit 1 ch2 valid, bit 2 ch3 INVALID
    std::array<uint16_t, 3> raw{0, 0, 0};
    uint8_t sign = 0;
    bool blank = false;   // all nine bytes FF
};

struct AlarmSlotPlan {
    int slot = 0;
    int logNo = -1;  // -1: the slot's own number
    QByteArray userId = "USER1", stationId = "STATION1", serialNo = "SN12345";
    uint16_t interval = 1;
    std::vector<GasPlan> gases{{0, "CH4", 1, 1}, {1, "CO", 0, 2}};
    std::array<int, 6> alarm{19, 6, 1, 10, 0, 0};
    std::array<AlarmSample, 360> samples{};
};

class ImageBuilder {
public:
    ImageBuilder();

    // Interval logs are written one after the other into the ring, from ringStart on; a log
    // that reaches the ring's end goes on at its start (a wrapped ring).
    void SetRingStart(qint64 offset);
    ExpectedLog& AddIntervalLog(const IntervalLogPlan& plan);
    // Declares the ring wrapped (the status block's flag), as when older logs were overwritten.
    void SetWrapped(bool wrapped) { wrapped_ = wrapped; }

    ExpectedLog& AddAlarmSlot(const AlarmSlotPlan& plan);

    // A setting-change record: the image of the previous change (at first SettingImage()) with
    // the plan's items changed.
    ExpectedSettingChange& AddSettingChange(const SettingChangePlan& plan);
    // The setting image the next change starts from.
    QByteArray SettingImage() const { return settingImage_; }
    void SetSettingImage(const QByteArray& image) { settingImage_ = image; }
    // A plausible setting image of two gases (CH4 in %LEL with one decimal, CO in ppm).
    static QByteArray DefaultSettingImage();
    // A history block; blocks are added in block order, and a block of the date and kind of the
    // block added before it (with no other history block between) joins that entry set.
    ExpectedHistory& AddHistoryBlock(const HistoryBlockPlan& plan);
    static QByteArray HistoryBlockBytes(const HistoryBlockPlan& plan);
    // Event blocks and power records. EventRoom says how many entries fit after the header.
    ExpectedEventLog& AddAlarmEventBlock(const EventBlockPlan& plan);
    ExpectedEventLog& AddTroubleEventBlock(const EventBlockPlan& plan);
    ExpectedEventLog& AddPowerRecord(const PowerRecordPlan& plan);
    static int EventRoom(const EventBlockPlan& plan);

    // A snapshot block; the image grows to kSnapshotImageSize bytes (0xFF beyond 0x20000).
    ExpectedSnapshot& AddSnapshot(const SnapshotPlan& plan);

    // Bytes at an offset (to damage an image on purpose).
    void Poke(qint64 offset, const QByteArray& bytes);

    // The finished image (the ring status written from where the logs ended).
    QByteArray Image();
    const Expected& Expectation() const { return expected_; }
    // The ring's write position (offset of the next byte to be written).
    qint64 WritePosition() const { return cursor_; }

private:
    void PutRing(const QByteArray& bytes);

    QByteArray image_;
    qint64 ringStart_ = kRingFirst;
    qint64 cursor_ = kRingFirst;
    bool wrapped_ = false;
    QByteArray settingImage_ = DefaultSettingImage();
    int nextSettingSlot_ = 0;
    Expected expected_;
    int lastHistoryBlock_ = -1;
};

// A typical downloaded image: three interval logs (runs, events, a station-ID change, one log
// still running) in a ring that has wrapped, three alarm-trend slots of 360 samples, three
// setting changes (the first settings, an alarm point, a password and the backlight), a
// calibration, a bump test of the same date and a later calibration over two blocks, alarm-event
// blocks of two users (one full to its end), trouble-event blocks (one unwritten entry among
// them) and power records. For the simulated instrument and end-to-end tests of a download.
struct BuiltImage {
    QByteArray image;
    Expected expected;
};
BuiltImage StandardImage();
// An image file with a snapshot block of every mode (0 to 5) of one instrument, one minute apart
// from 2019-05-31 08:15:30 on: blocks 0 to 5 hold modes 0 to 5 in that order.
BuiltImage SnapshotImage();

// Writes an image to a file; false when it cannot.
bool WriteImageFile(const QString& path, const QByteArray& image);

}  // namespace imagetest
