#pragma once
// The memory-image transfer over the link engine: the 512 raw blocks of the instrument's log
// memory into the image file (ZL4.DAT), written block by block as they arrive; the one repeat
// of a transfer cut off by a block time-out; the hand-over of that file to a log collection's
// reader; the transfer of only the used parts of each region; and the flash-memory listing
// (DumpEF.dat). Nothing here parses a log.
#include "link/BinaryLogReader.h"
#include "link/DumpListing.h"
#include "link/LinkEngine.h"
#include "link/LinkOperations.h"

#include <QIODevice>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <type_traits>

class QFile;

class ImageTransfer : public QObject, private RawBlockReceiver {
    Q_OBJECT
public:
    explicit ImageTransfer(LinkEngine& engine, QObject* parent = nullptr);
    ~ImageTransfer() override;

    // Blocks sb..eb (at least sb) of the instrument's log memory into the image file; the whole
    // range 0..511 (or a missing file) starts from a fresh image of 0x20000 bytes of 0xFF.
    // True only when every block requested arrived.
    bool GetBinDump(const QString& FilePath, int16_t sb, int16_t eb);
    // The whole image, repeated once when a block did not arrive in time ("One more time !").
    // A cancel, a lost link or a failed file is not repeated.
    DumpOutcome FetchBinDump(const QString& FilePath);
    DumpOutcome LastDumpOutcome() const { return outcome_; }
    // The message of a transfer that failed on its file (empty otherwise).
    QString DumpError() const { return error_; }
    // Hands the image file to the collection's reader; always True.
    bool ReadBinDump(const QString& FilePath, const BinaryLogReader& obj);
    template <class Collection>
        requires(!std::is_same_v<std::remove_cv_t<Collection>, BinaryLogReader>)
    bool ReadBinDump(const QString& FilePath, Collection& obj)
    {
        return ReadBinDump(FilePath, BinaryLogOf(obj));
    }
    // Only the used parts of each log region.
    bool GetFastBinDump(const QString& FilePath);
    bool GetBinDump2(int16_t sb, int16_t eb, int16_t recsize);
    // 1 only empty records, 2 only used ones, 3 both (0 nothing read) from `address` of the image.
    int16_t inRecord(int32_t address, int16_t recsize, bool& Break);
    // The flash memory as a hexadecimal listing; True when all 256 pieces arrived.
    bool GetRomDump2(const QString& FileNames);
    // The image file raw blocks are written into.
    void SetBinDumpPath(const QString& path) { binDumpPath_ = path; }
    // Raw block receive: bytes go to the image file at `writePosition` until `blockSize` arrived.
    void BeginRawBlock(qint64 writePosition, qint64 blockSize);
    qint64 WritePosition() const { return writePosition_; }
    qint64 BlockBytesReceived() const { return blockBytesReceived_; }

signals:
    // Progress texts ("Get log data 01FF", "One more time !") and file failures.
    void DumpMessage(const QString& MessageString);
    // `done` of `total` blocks (flash pieces) of the transfer in progress; 0 of 0 when none is.
    void Progress(int done, int total);
    // A transfer of blocks ended without all of them (the window beeps).
    void TransferFailed();

private:
    void TakeBytes(const QByteArray& bytes) override;
    void TakeInfrared(serial::InfraredControl& infrared) override;

    void FailDump(DumpOutcome outcome, const QString& message);
    bool PrepareImage(const QString& FilePath, bool newImage);
    // The image file stays open while its blocks arrive; false (the transfer failed) when it
    // cannot be opened.
    bool OpenImage(const QString& FilePath);
    void CloseImage();
    // The image file for one access: the one the transfer holds open, else `single` opened with
    // `mode` (check isOpen(); *why says why it is not).
    QFile* ImageFile(QFile& single, QIODevice::OpenMode mode, QString* why = nullptr);
    void FetchRawBlock(int16_t block);
    bool LeaveOnLostLink();
    bool EndTransfer(bool completed);
    bool FetchFastRegion(int16_t first, int16_t last, int16_t recordSize);
    bool FetchFastRegions();

    LinkEngine& engine_;
    DumpListing listing_;
    std::unique_ptr<QFile> image_;
    QString imagePath_;  // the name image_ was opened under
    DumpOutcome outcome_ = DumpOutcome::Done;
    QString error_;
    QString binDumpPath_;
    qint64 writePosition_ = 0;
    qint64 blockBytesReceived_ = 0;
    qint64 blockSize_ = 256;
};
