// The memory-image transfer. The bytes of each block arrive through the engine's raw receive
// (Status 9), which hands them here to be written at their place in the image file. This file
// holds the image file, the whole-image transfer, its hand-over to a reader and the flash
// listing; the transfer of only the used parts is in ImageTransferFast.cpp.
#include "link/ImageTransfer.h"

#include "core/SafeSaveFile.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "link/ImageBlocks.h"
#include "link/TextNumbers.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"
#include "platform/serial/InfraredControl.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using image_blocks::Hex4;
using image_blocks::kBlockSize;
using image_blocks::kImageSize;
using image_blocks::kLastBlock;

namespace {
constexpr int kFlashPieces = 256;

// The image is the program's own work file, made new by each download and read back by the log
// readers as outside input. Both ends hold it to its name in the program's folder: never written
// or read through a link (a link there would lead a download's bytes over a file elsewhere, and
// the readers refuse it anyway), never opened while a FIFO, a device or a folder holds the name.
const ownfiles::Kind kImageKind{"memory image", "the program", kImageSize * 16, reasons::kTextMemoryImage,
                                reasons::kTextTheProgram};

// Opens the image file at path for mode into file by the rule for the program's own files: read
// as any file of its own, written only in place into a file of one name (its blocks are written
// at their offsets). "" when open, else why not.
QString OpenOwnImage(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    const bool write = mode.testFlag(QIODevice::WriteOnly);
    QString why;
    const int fd = ownfiles::Open(path, write ? O_RDWR : O_RDONLY, kImageKind,
                                  write ? ownfiles::Use::WriteInPlace : ownfiles::Use::Read, &why);
    if (fd < 0)
        return why;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
}

} // namespace

ImageTransfer::ImageTransfer(LinkEngine& engine, QObject* parent) : QObject(parent), engine_(engine)
{
    listing_.message = [this](const QString& text) { emit DumpMessage(text); };
    engine_.SetRawReceiver(this);
    engine_.Results().listing = &listing_;
}

ImageTransfer::~ImageTransfer()
{
    engine_.SetRawReceiver(nullptr);
    engine_.Results().listing = nullptr;
}

void ImageTransfer::FailDump(DumpOutcome outcome, const QString& message)
{
    outcome_ = outcome;
    error_ = message;
    if (!message.isEmpty()) {
        engine_.WriteSerialLog(message);
        emit DumpMessage(message);
    }
}

bool ImageTransfer::PrepareImage(const QString& FilePath, bool newImage)
{
    if (engine_.InfraredActive()) {
        engine_.InfraredControl().setBinaryFilePath(FilePath);
        if (newImage && !engine_.InfraredControl().createBlankImage(kImageSize)) {
            FailDump(DumpOutcome::FileError,
                     modMain::LoadReason(kTextImageNotCreated, {FilePath}));
            return false;
        }
        return true;
    }
    if (newImage) {
        // A new image replaces the old one whole, and only once it is all on the disk: a full
        // disk leaves the old file as it was. It takes the name itself: what is at the name and
        // no regular file (a link among them) is refused and stays.
        const QString error = SafeSaveFile::Save(FilePath, QByteArray(kImageSize, char(0xFF)), &kImageKind);
        if (!error.isEmpty()) {
            FailDump(DumpOutcome::FileError,
                     modMain::LoadReason(kTextImageNotWritten, {FilePath, error}));
            return false;
        }
        return true;
    }
    // Blocks are written in place: the file must be an image already, at the name itself.
    struct stat st {};
    if (::lstat(ownfiles::Native(FilePath).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        FailDump(DumpOutcome::FileError,
                 modMain::LoadReason(kTextImageNotWritten, {FilePath, ownfiles::Refusal(st, kImageKind)}));
        return false;
    }
    const QFileInfo info(FilePath);
    if (info.size() != kImageSize) {
        FailDump(DumpOutcome::FileError,
                 modMain::LoadReason(kTextImageWrongSizeKept, {FilePath, qlonglong(info.size()), qlonglong(kImageSize)}));
        return false;
    }
    if (!info.isWritable()) {
        FailDump(DumpOutcome::FileError,
                 modMain::LoadReason(kTextImageNotWritable, {FilePath}));
        return false;
    }
    return true;
}

bool ImageTransfer::OpenImage(const QString& FilePath)
{
    CloseImage();
    if (engine_.InfraredActive())
        return true; // the infrared control writes the file itself
    auto file = std::make_unique<QFile>();
    // Unbuffered: each block is in the file as it arrives, where the fast transfer reads it back.
    if (const QString why = OpenOwnImage(*file, FilePath, QIODevice::ReadWrite | QIODevice::Unbuffered);
        !why.isEmpty()) {
        FailDump(DumpOutcome::FileError, modMain::LoadReason(kTextImageNotOpened, {FilePath, why}));
        return false;
    }
    image_ = std::move(file);
    imagePath_ = FilePath;
    return true;
}

void ImageTransfer::CloseImage()
{
    image_.reset();
    imagePath_.clear();
}

void ImageTransfer::BeginRawBlock(qint64 writePosition, qint64 blockSize)
{
    writePosition_ = writePosition;
    blockBytesReceived_ = 0;
    blockSize_ = blockSize;
}

QFile* ImageTransfer::ImageFile(QFile& single, QIODevice::OpenMode mode, QString* why)
{
    // The file a transfer holds open, or (a block taken on its own, a check after the transfer)
    // the file opened for it, by the same rule.
    if (image_ && imagePath_ == binDumpPath_)
        return image_.get();
    const QString refusal = OpenOwnImage(single, binDumpPath_, mode);
    if (why)
        *why = refusal;
    return &single;
}

void ImageTransfer::TakeBytes(const QByteArray& bytes)
{
    // Bytes beyond the block would land in the next block's place: keep only what the block
    // still lacks.
    const qint64 room = std::max<qint64>(0, blockSize_ - blockBytesReceived_);
    const QByteArray part = bytes.left(room);
    QFile single;
    QString why;
    QFile* file = ImageFile(single, QIODevice::ReadWrite, &why);
    if (!file->isOpen() || !file->seek(writePosition_) || file->write(part) != part.size()) {
        FailDump(DumpOutcome::FileError,
                 modMain::LoadReason(kTextImageNotWritten, {binDumpPath_, why.isEmpty() ? file->errorString() : why}));
        engine_.SetStatus(LinkEngine::StFailed);
        return;
    }
    writePosition_ += part.size();
    blockBytesReceived_ += part.size();
    if (blockBytesReceived_ >= blockSize_)
        engine_.SetStatus(LinkEngine::StDone);
}

void ImageTransfer::TakeInfrared(serial::InfraredControl& infrared)
{
    const int count = infrared.receivedCount();
    qint64 position = writePosition_;
    infrared.storeReceived(position);
    blockBytesReceived_ += count;
    writePosition_ += count;
    if (infrared.binaryBlockLength() == blockBytesReceived_)
        engine_.SetStatus(LinkEngine::StDone);
}

void ImageTransfer::FetchRawBlock(int16_t block)
{
    BeginRawBlock(qint64(block) * kBlockSize, kBlockSize);
    if (engine_.InfraredActive())
        engine_.InfraredControl().setBinaryBlockLength(int(kBlockSize));
    engine_.DataSend(ZmFrame::BuildFrame(QStringLiteral("EP,R,") + Hex4(block), QChar(ZmFrame::EOT)), true);
    engine_.SetStatus(LinkEngine::StRawBlock);
    engine_.WaitWhile([this] {
        return engine_.Status() == LinkEngine::StRawBlock && !engine_.Cancel() && engine_.Connected();
    });
}

bool ImageTransfer::LeaveOnLostLink()
{
    if (engine_.Connected())
        return false;
    // Raw receive must not outlive the link: the next instrument's answers would go into the
    // image file instead of the parser.
    if (engine_.Status() == LinkEngine::StRawBlock)
        engine_.SetStatus(LinkEngine::StFailed);
    emit TransferFailed();
    FailDump(DumpOutcome::LinkLost, {});
    return true;
}

bool ImageTransfer::EndTransfer(bool completed)
{
    if (completed) {
        outcome_ = DumpOutcome::Done;
        return true;
    }
    if (error_.isEmpty())
        outcome_ = engine_.BinaryRetry() ? DumpOutcome::TimedOut
                    : engine_.Cancel()    ? DumpOutcome::Cancelled
                                           : DumpOutcome::Failed;
    engine_.SetStatus(LinkEngine::StConnectedIdle);
    emit TransferFailed();
    return false;
}

bool ImageTransfer::GetBinDump(const QString& FilePath, int16_t sb, int16_t eb)
{
    const LinkEngine::Operation operation(engine_);
    error_.clear();
    engine_.SetCancel(false);
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    blockSize_ = kBlockSize;
    const bool newImage = !QFileInfo::exists(FilePath) || (sb == 0 && eb == kLastBlock);
    if (!PrepareImage(FilePath, newImage))
        return false;
    if (!OpenImage(FilePath))
        return false;
    const SerialLog::Held logHeld(engine_.Log());
    emit DumpMessage(QStringLiteral("Get log data "));
    engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogDumpListStarted, {vb::NowText()}));
    binDumpPath_ = FilePath;
    engine_.SetBinaryRetry(false);

    bool completed = false;
    const int blocks = std::max(1, eb - sb + 1);
    emit Progress(0, blocks);
    for (int n = sb;; ++n) {
        FetchRawBlock(int16_t(n));
        emit DumpMessage(QStringLiteral("Get log data ") + Hex4(n));
        emit Progress(n - sb + 1, blocks);
        engine_.WriteSerialLog(
            modMain::LoadMessageOrEmpty(kTextLogDumpListFinished, {vb::NowText(), QString()}));
        if (LeaveOnLostLink()) {
            CloseImage();
            return false;
        }
        if (engine_.Status() == LinkEngine::StFailed || engine_.Cancel())
            break;
        if (n + 1 > eb) {
            // Only a range that ran to its end is a complete image; a cancel noticed at a block's
            // end is not a success.
            completed = engine_.Status() == LinkEngine::StDone && !engine_.Cancel();
            break;
        }
    }
    CloseImage();
    return EndTransfer(completed);
}

DumpOutcome ImageTransfer::FetchBinDump(const QString& FilePath)
{
    const LinkEngine::Operation operation(engine_);
    if (GetBinDump(FilePath, 0, kLastBlock))
        return DumpOutcome::Done;
    // A block that did not come in time is worth one more whole transfer; a cancel, a lost
    // link or a failed file is not.
    if (outcome_ != DumpOutcome::TimedOut)
        return outcome_;
    emit DumpMessage(QStringLiteral("One more time !"));
    GetBinDump(FilePath, 0, kLastBlock);
    return outcome_;
}

bool ImageTransfer::ReadBinDump(const QString& FilePath, const BinaryLogReader& obj)
{
    engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogDumpListStarted, {vb::NowText()}));
    if (obj.kind != BinaryLogKind::Other && obj.read) {
        // Looked at, not followed: what is no regular file the reader refuses, and says why.
        struct stat st {};
        if (::lstat(ownfiles::Native(FilePath).constData(), &st) != 0)
            engine_.WriteLogText(kTextImageMissing, {FilePath});
        else if (S_ISREG(st.st_mode) && st.st_size != kImageSize && obj.kind != BinaryLogKind::SnapShots)  // its reader tells of its region
            engine_.WriteLogText(kTextImageWrongSize, {FilePath, qlonglong(st.st_size), qlonglong(kImageSize)});
        obj.read(FilePath);
        // What the reader could not read goes into the communication log too.
        const QString problems = obj.failLine ? obj.failLine() : QString();
        for (const QString& line : problems.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            engine_.WriteSerialLog(line);
    }
    engine_.WriteSerialLog(
        modMain::LoadMessageOrEmpty(kTextLogDumpListFinished, {vb::NowText(), QString()}));
    return true;
}

// --- flash memory listing ----------------------------------------------------------------------

bool ImageTransfer::GetRomDump2(const QString& FileNames)
{
    const LinkEngine::Operation operation(engine_);
    error_.clear();
    engine_.WriteSerialLog(modMain::LoadMessageOrEmpty(kTextLogDumpListStarted, {vb::NowText()}));
    QElapsedTimer clock;
    clock.start();
    // The listing replaces the old one only when every line of it is on the disk: a full disk
    // leaves the old file as it was.
    SafeSaveFile file(FileNames);
    if (!file.ErrorText().isEmpty()) {
        FailDump(DumpOutcome::FileError,
                 modMain::LoadReason(kTextListingNotCreated, {FileNames, file.ErrorText()}));
        return false;
    }
    const auto write = [&file](const QString& line) { file.Write(line.toUtf8() + "\r\n"); };
    for (const QString& line : DumpListing::OpeningLines(vb::NowText()))
        write(line);
    listing_.Reset();
    listing_.writeLine = write;
    engine_.SetCancel(false);

    bool completed = false;
    emit Progress(0, kFlashPieces);
    for (int k = 0; k < kFlashPieces; ++k) {
        // Without an instrument nothing would ever end the wait for an answer.
        if (!engine_.Connected())
            break;
        if (engine_.Exchange(QStringLiteral("EF,R,") + Hex4(k), LinkEngine::StReading)
                == LinkEngine::StFailed
            || engine_.Cancel())
            break;
        emit Progress(k + 1, kFlashPieces);
        completed = k + 1 == kFlashPieces && engine_.Status() == LinkEngine::StDone;
    }
    listing_.FlushPadded();
    listing_.writeLine = nullptr;
    write(QString());
    write(DumpListing::TotalTimeLine(clock.elapsed() / 1000));
    if (!file.Commit()) {
        FailDump(DumpOutcome::FileError,
                 modMain::LoadReason(kTextListingNotWritten, {FileNames, file.ErrorText()}));
        completed = false;
    }
    if (completed) {
        outcome_ = DumpOutcome::Done;
        return true;
    }
    if (error_.isEmpty())
        outcome_ = engine_.Cancel() ? DumpOutcome::Cancelled : DumpOutcome::Failed;
    engine_.SetStatus(LinkEngine::StConnectedIdle);
    return false;
}
