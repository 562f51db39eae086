// The memory-image transfer of uclZmif: the 512 raw blocks of the instrument's log memory into
// the image file (ZL4.DAT), the hand-over of that file to a log collection's reader, the
// transfer of only the used parts of each region, and the flash-memory listing (DumpEF.dat).
// The bytes themselves arrive through the engine's raw receive (Status 9); nothing here parses
// a log.
#include "link/DumpListing.h"
#include "link/uclZmif.h"

#include "core/modMain.h"
#include "platform/serial/InfraredControl.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr qint64 kImageSize = 0x20000;
constexpr qint64 kBlockSize = 256;
constexpr int16_t kLastBlock = int16_t(kImageSize / kBlockSize - 1); // 511
constexpr int kTextDumpStarted = 5569;
constexpr int kTextDumpFinished = 5570;
constexpr int kFlashPieces = 256;

QString Hex4(int value)
{
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

QString ElapsedText(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

// What the transfers keep between calls: the flash listing's waiting lines and the last
// transfer's outcome and message.
struct uclZmif::DumpState {
    DumpListing listing;
    DumpOutcome outcome = DumpOutcome::Done;
    QString error;
};

uclZmif::DumpState& uclZmif::Dump()
{
    if (!m_dump) {
        m_dump = std::make_shared<DumpState>();
        m_dump->listing.message = [this](const QString& text) { emit DumpMessage(text); };
    }
    return *m_dump;
}

DumpListing& uclZmif::DumpList()
{
    return Dump().listing;
}

uclZmif::DumpOutcome uclZmif::LastDumpOutcome() const
{
    return m_dump ? m_dump->outcome : DumpOutcome::Done;
}

QString uclZmif::DumpError() const
{
    return m_dump ? m_dump->error : QString();
}

void uclZmif::FailDump(DumpOutcome outcome, const QString& message)
{
    DumpState& d = Dump();
    d.outcome = outcome;
    d.error = message;
    if (!message.isEmpty()) {
        WriteSerialLog(message);
        emit DumpMessage(message);
    }
}

bool uclZmif::PrepareImage(const QString& FilePath, bool newImage)
{
    if (InfraredActive()) {
        m_infrared->setBinaryFilePath(FilePath);
        if (newImage && !m_infrared->createBlankImage(kImageSize)) {
            FailDump(DumpOutcome::FileError,
                     QStringLiteral("The memory image %1 could not be created.").arg(FilePath));
            return false;
        }
        return true;
    }
    if (newImage) {
        // A new image replaces the old one whole, so a failed write leaves the old file as it was.
        QSaveFile file(FilePath);
        const QByteArray blank(kImageSize, char(0xFF));
        if (!file.open(QIODevice::WriteOnly) || file.write(blank) != blank.size() || !file.commit()) {
            FailDump(DumpOutcome::FileError, QStringLiteral("The memory image %1 could not be written: %2")
                                                 .arg(FilePath, file.errorString()));
            return false;
        }
        return true;
    }
    // Blocks are written in place: the file must be an image already.
    const QFileInfo info(FilePath);
    if (info.size() != kImageSize) {
        FailDump(DumpOutcome::FileError,
                 QStringLiteral("The memory image %1 holds %2 bytes, not %3; it was left as it is.")
                     .arg(FilePath)
                     .arg(info.size())
                     .arg(kImageSize));
        return false;
    }
    if (!info.isWritable()) {
        FailDump(DumpOutcome::FileError, QStringLiteral("The memory image %1 cannot be written.").arg(FilePath));
        return false;
    }
    return true;
}

void uclZmif::FetchRawBlock(int16_t block)
{
    BeginRawBlock(qint64(block) * kBlockSize, kBlockSize);
    if (InfraredActive())
        m_infrared->setBinaryBlockLength(int(kBlockSize));
    DataSend(BuildFrame(QStringLiteral("EP,R,") + Hex4(block), QChar(ZmFrame::EOT)), true);
    SetStatus(StRawBlock);
    WaitWhile([this] { return m_status == StRawBlock && !m_cancel && m_linkState == LinkConnected; });
}

bool uclZmif::LeaveOnLostLink()
{
    if (m_linkState == LinkConnected)
        return false;
    // Raw receive must not outlive the link: the next instrument's answers would go into the
    // image file instead of the parser.
    if (m_status == StRawBlock)
        SetStatus(StFailed);
    QApplication::beep();
    FailDump(DumpOutcome::LinkLost, {});
    return true;
}

bool uclZmif::EndTransfer(bool completed)
{
    if (completed) {
        Dump().outcome = DumpOutcome::Done;
        return true;
    }
    DumpState& d = Dump();
    if (d.error.isEmpty())
        d.outcome = m_binaryRetry ? DumpOutcome::TimedOut
                    : m_cancel    ? DumpOutcome::Cancelled
                                  : DumpOutcome::Failed;
    SetStatus(StConnectedIdle);
    QApplication::beep();
    return false;
}

bool uclZmif::GetBinDump(QString& FilePath, int16_t sb, int16_t eb)
{
    DumpState& d = Dump();
    d.error.clear();
    SetCancel(false);
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    m_blockSize = kBlockSize;
    const bool newImage = !QFileInfo::exists(FilePath) || (sb == 0 && eb == kLastBlock);
    if (!PrepareImage(FilePath, newImage))
        return false;
    emit DumpMessage(QStringLiteral("Get log data "));
    WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDumpStarted, {NowText()}));
    m_binDumpPath = FilePath;
    SetBinaryRetry(false);

    bool completed = false;
    for (int n = sb;; ++n) {
        FetchRawBlock(int16_t(n));
        emit DumpMessage(QStringLiteral("Get log data ") + Hex4(n));
        WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDumpFinished, {NowText(), QString()}));
        if (LeaveOnLostLink())
            return false;
        if (m_status == StFailed || m_cancel)
            break;
        if (n + 1 > eb) {
            // Only a range that ran to its end is a complete image; a cancel noticed at a block's
            // end is not a success.
            completed = m_status == StDone && !m_cancel;
            break;
        }
    }
    return EndTransfer(completed);
}

uclZmif::DumpOutcome uclZmif::FetchBinDump(const QString& FilePath)
{
    QString path = FilePath;
    if (GetBinDump(path, 0, kLastBlock))
        return DumpOutcome::Done;
    // A block that did not come in time is worth one more whole transfer; a cancel, a lost
    // link or a failed file is not.
    if (LastDumpOutcome() != DumpOutcome::TimedOut)
        return LastDumpOutcome();
    emit DumpMessage(QStringLiteral("One more time !"));
    GetBinDump(path, 0, kLastBlock);
    return LastDumpOutcome();
}

bool uclZmif::ReadBinDump(const QString& FilePath, const BinaryLogReader& obj)
{
    WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDumpStarted, {NowText()}));
    if (obj.kind != BinaryLogKind::Other && obj.read) {
        const QFileInfo info(FilePath);
        if (!info.exists())
            WriteSerialLog(QStringLiteral("The memory image %1 does not exist.").arg(FilePath));
        else if (info.size() != kImageSize)
            WriteSerialLog(QStringLiteral("The memory image %1 holds %2 bytes, not %3.")
                               .arg(FilePath)
                               .arg(info.size())
                               .arg(kImageSize));
        obj.read(FilePath);
        // What the reader could not read goes into the communication log too.
        const QString problems = obj.failLine ? obj.failLine() : QString();
        for (const QString& line : problems.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            WriteSerialLog(line);
    }
    WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDumpFinished, {NowText(), QString()}));
    return true;
}

// --- transfer of the used parts only ----------------------------------------------------------

int16_t uclZmif::inRecord(int32_t address, int16_t recsize, bool& Break)
{
    const qint64 want = std::max<qint64>(recsize, kBlockSize);
    QByteArray bytes;
    QFile file(m_binDumpPath);
    if (address >= 0 && file.open(QIODevice::ReadOnly) && file.seek(address))
        bytes = file.read(want);
    // A record is judged by the bytes that were read; the last one may be cut short.
    const qint64 step = recsize > 0 ? recsize : want;
    bool used = false;
    bool empty = false;
    for (qint64 at = 0; at < bytes.size(); at += step) {
        const QByteArray record = bytes.mid(at, step);
        if (record.count(char(0xFF)) == record.size()) {
            empty = true;
            if (Break)
                break;
        } else {
            used = true;
        }
        if (used && empty)
            break;
    }
    return int16_t((used ? 2 : 0) + (empty ? 1 : 0));
}

bool uclZmif::GetBinDump2(int16_t sb, int16_t eb, int16_t recsize)
{
    SetCancel(false);
    int emptyRun = 0;
    bool completed = false;
    for (int n = sb;; ++n) {
        FetchRawBlock(int16_t(n));
        emit DumpMessage(QStringLiteral("Get log data ") + Hex4(n));
        if (LeaveOnLostLink())
            return false;
        if (m_status == StFailed || m_cancel)
            break;
        if (recsize != 0) {
            // Three blocks in a row that are not full of used records end the region.
            bool stopAtEmpty = true;
            int result = -1;
            if (recsize == 512) {
                if (n % 2 == 1)
                    result = inRecord((n - 1) * int32_t(kBlockSize), recsize, stopAtEmpty);
            } else {
                result = inRecord(n * int32_t(kBlockSize), recsize, stopAtEmpty);
            }
            if (result == 2)
                emptyRun = 0;
            else if (result >= 0 && ++emptyRun >= 3) {
                completed = m_status == StDone;
                break;
            }
        }
        if (n + 1 > eb) {
            completed = m_status == StDone;
            break;
        }
    }
    return EndTransfer(completed && !m_cancel);
}

namespace {
// A log region of the image as the blocks that hold it whole: a region that begins or ends
// inside a block takes that block, so no byte of it is left blank.
struct FastRegion {
    qint64 first;  // first byte
    qint64 last;   // last byte
    int16_t recordSize;
    int16_t FirstBlock() const { return int16_t(first / kBlockSize); }
    int16_t LastBlock() const { return int16_t(last / kBlockSize); }
};
constexpr FastRegion kPowerEvents{0, 1599, 16};
constexpr FastRegion kIntervalRing{28736, 72399, 256};
constexpr FastRegion kRecordRegions[] = {
    {72400, 88399, 160},   // alarm events
    {88400, 104399, 160},  // trouble events
    {104400, 120399, 160}, // calibration and bump-test history
    {120400, 126799, 160}, // setting changes
};
constexpr FastRegion kRingStatus{126800, 126814, 0};
constexpr qint64 kAlarmFirst = 1600;
constexpr qint64 kAlarmSlotSize = 3392;
constexpr int kAlarmSlots = 8;
constexpr int16_t kAlarmHeaderSize = 144;
constexpr int16_t kAlarmSampleSize = 9;
} // namespace

bool uclZmif::FetchFastRegion(int16_t first, int16_t last, int16_t recordSize)
{
    // The region's last block first: when it holds only empty records the region is not full
    // and its fetch may stop at the first run of empty blocks.
    if (!GetBinDump2(last, last, 0))
        return false;
    bool whole = false;
    const bool notFull = inRecord(last * int32_t(kBlockSize), recordSize, whole) == 1;
    GetBinDump2(first, last, notFull ? recordSize : 0);
    return !m_cancel;
}

bool uclZmif::GetFastBinDump(const QString& FilePath)
{
    Dump().error.clear();
    SetCancel(false);
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    m_blockSize = kBlockSize;
    if (!PrepareImage(FilePath, true))
        return false;
    emit DumpMessage(QStringLiteral("Get log data "));
    WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDumpStarted, {NowText()}));
    QElapsedTimer clock;
    clock.start();
    m_binDumpPath = FilePath;
    SetBinaryRetry(false);

    const auto run = [&]() -> bool {
        if (!FetchFastRegion(kPowerEvents.FirstBlock(), kPowerEvents.LastBlock(), kPowerEvents.recordSize))
            return false;
        WriteSerialLog(QStringLiteral("---"));
        // The alarm-trend slots, each judged by its own header record.
        for (int slot = 0; slot < kAlarmSlots; ++slot) {
            const qint64 start = kAlarmFirst + kAlarmSlotSize * slot;
            const auto s = int16_t(start / kBlockSize);
            const auto e = int16_t((start + kAlarmSlotSize - 1) / kBlockSize);
            const auto m = int16_t((s + e) / 2);
            if (!GetBinDump2(s, s, 0))
                return false;
            bool stopAtEmpty = true;
            if (inRecord(int32_t(start), kAlarmHeaderSize, stopAtEmpty) >= 2) {
                GetBinDump2(int16_t(s + 1), m, 0);
                if (m_cancel)
                    return false;
                GetBinDump2(int16_t(m + 1), e, kAlarmSampleSize);
                if (m_cancel)
                    return false;
            }
        }
        WriteSerialLog(QStringLiteral("---"));
        {
            const int16_t f = kIntervalRing.FirstBlock();
            const int16_t e = kIntervalRing.LastBlock();
            if (!GetBinDump2(e, e, 0))
                return false;
            bool whole = false;
            const bool lastUsed = inRecord(e * int32_t(kBlockSize), kIntervalRing.recordSize, whole) >= 2;
            GetBinDump2(f, int16_t(e - 1), lastUsed ? 0 : kIntervalRing.recordSize);
            if (m_cancel)
                return false;
        }
        WriteSerialLog(QStringLiteral("---"));
        for (const FastRegion& r : kRecordRegions) {
            if (!FetchFastRegion(r.FirstBlock(), r.LastBlock(), r.recordSize))
                return false;
            WriteSerialLog(QStringLiteral("---"));
        }
        // The ring's status block says where the interval ring was last written; without it
        // the ring cannot be read.
        return GetBinDump2(kRingStatus.FirstBlock(), kRingStatus.LastBlock(), 0);
    };
    const bool completed = run() && m_status == StDone && !m_cancel;
    if (completed)
        WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDumpFinished,
                                                   {NowText(), ElapsedText(clock.elapsed() / 1000)}));
    if (m_linkState != LinkConnected && !completed)
        return false; // the lost link has been reported (and beeped) by the block fetch
    return EndTransfer(completed);
}

// --- flash memory listing ----------------------------------------------------------------------

bool uclZmif::GetRomDump2(const QString& FileNames)
{
    DumpState& d = Dump();
    d.error.clear();
    WriteSerialLog(modMain::LoadMessageOrEmpty(kTextDumpStarted, {NowText()}));
    QElapsedTimer clock;
    clock.start();
    // The listing replaces the old one only when it is complete on disk.
    QSaveFile file(FileNames);
    if (!file.open(QIODevice::WriteOnly)) {
        FailDump(DumpOutcome::FileError,
                 QStringLiteral("The listing %1 could not be created: %2").arg(FileNames, file.errorString()));
        return false;
    }
    const auto write = [&file](const QString& line) { file.write(line.toUtf8() + "\r\n"); };
    for (const QString& line : DumpListing::OpeningLines(NowText()))
        write(line);
    d.listing.Reset();
    d.listing.writeLine = write;
    SetCancel(false);

    bool completed = false;
    for (int k = 0; k < kFlashPieces; ++k) {
        // Without an instrument nothing would ever end the wait for an answer.
        if (m_linkState != LinkConnected)
            break;
        if (Exchange(QStringLiteral("EF,R,") + Hex4(k), StReading) == StFailed || m_cancel)
            break;
        completed = k + 1 == kFlashPieces && m_status == StDone;
    }
    d.listing.FlushPadded();
    d.listing.writeLine = nullptr;
    write(QString());
    write(DumpListing::TotalTimeLine(clock.elapsed() / 1000));
    if (!file.commit()) {
        FailDump(DumpOutcome::FileError,
                 QStringLiteral("The listing %1 could not be written: %2").arg(FileNames, file.errorString()));
        completed = false;
    }
    if (completed) {
        d.outcome = DumpOutcome::Done;
        return true;
    }
    if (d.error.isEmpty())
        d.outcome = m_cancel ? DumpOutcome::Cancelled : DumpOutcome::Failed;
    SetStatus(StConnectedIdle);
    return false;
}
