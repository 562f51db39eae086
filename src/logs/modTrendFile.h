#pragma once
// Sample files: the samples of a trend log, one file per log under Data/<yy>/<mm>/<name>.Dat.
// Records of 20 bytes, little-endian: the time (double, days since 1899-12-30) and the values
// of channels 1..3 (float each). A value 0.0 is written as -100.0, so that a stored 0 means
// "never written" and reads back as -101. The parser builds a log's records in a SampleBuffer;
// the store writes the buffer as the log's file (logs/LogStore.h).
#include "core/OleDate.h"
#include "logs/FilesLeft.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace modTrendFile {

inline constexpr int kRecordSize = 20;
inline constexpr int kChannels = 3;
inline constexpr float kStoredZero = -100.0f;

// Writes the time into record n (from 1) and the value into channel 1..3. False when the file
// cannot be written or the arguments are out of range.
bool PutTrendPoint(qint64 n, QFile& file, int channel, float value, OleDate time);
// Reads channel 1..3 of record n with the read rule (0 -> -101, -100.0 -> 0).
bool GetTrendPoint(qint64 n, QFile& file, int channel, float& value);

// The name with every "*", "<", ">", ":", "\", "/", "?", "|", double quote and character
// below code 20 replaced by "_", and ".." by "__", so that it names one file in one folder.
QString SafeFileName(const QString& text);
// True for the log types that keep a sample file: interval trends (1), alarm trends (2) and
// sampling-mode interval trends (9).
inline bool HasSampleFile(int64_t types) { return types == 1 || types == 2 || types == 9; }
// dataFolder/<yy>/<mm>/<SafeFileName(names)>.Dat, with yy and mm from the folder ID "mm/yy".
QString SampleFilePath(const QString& dataFolder, const QString& folderId, const QString& names);
// The names the store gives under the data folder: a year or month folder (one or two
// characters, as SampleFilePath makes them) and a sample file (<name>.Dat, of no more characters
// than MostSampleFileNameChars).
bool IsSampleFolderName(const QString& name);
bool IsSampleFileName(const QString& name);
// The most characters (UTF-16 code units) of a sample file's name: the log's Names, which the
// store cuts to the column's size, as SafeFileName keeps its length, and ".Dat".
qsizetype MostSampleFileNameChars();
// Whether the two file names are taken for one file, as they are on a case-insensitive data
// folder (a shared folder, exFAT): compared as the names' column compares (NOCASE: ASCII letters
// without case), so that the store keeps their logs apart and no owner check tells them apart.
bool SameFileName(const QString& a, const QString& b);
// Removes from the data folder what the store writes there and nothing else: the sample files
// <yy>/<mm>/<name>.Dat, their temporary and set-aside names (".<name>.Dat.new", ".kept",
// ".earlier"), and the year and month folders left empty. A file anyone else put there, and a
// link, stay. Returns the files that could not be removed, with why.
logs::FilesLeft RemoveSampleFiles(const QString& dataFolder);
// Whether the data folder holds any of what RemoveSampleFiles removes.
bool HasSampleFiles(const QString& dataFolder);
// What stands at one of those names of the store's own in the data folder and is no regular file
// (a link, a FIFO, a folder, a socket, a device): none of the store's, which RemoveSampleFiles
// leaves as it is. Returned with why.
logs::FilesLeft NoFilesAtSampleFileNames(const QString& dataFolder);

// The records of one log built in memory while its blocks are parsed; Bytes() is the whole
// sample file. Same layout and value rule as PutTrendPoint.
class SampleBuffer {
public:
    // The largest record number accepted (20 MB of samples); beyond it Put refuses.
    static constexpr qint64 kMaxRecords = 1000000;
    bool Put(qint64 n, int channel, float value, OleDate time);
    qint64 RecordCount() const { return data_.size() / kRecordSize; }
    const QByteArray& Bytes() const { return data_; }
    void Clear() { data_.clear(); }

private:
    QByteArray data_;
};

struct SampleRecord {
    OleDate time = 0;
    std::array<float, kChannels> values{-101.0f, -101.0f, -101.0f};
};
// The most bytes a sample file is read with. The store writes at most SampleBuffer::kMaxRecords
// records (and a log of the instrument's 128 KB memory far fewer): anything larger is no sample
// file of the store's.
inline constexpr qint64 kMaxSampleFileBytes = SampleBuffer::kMaxRecords * kRecordSize;
// A sample file, and its temporary and set-aside names, as the store writes them: a regular file.
inline constexpr ownfiles::Kind kSampleFile{"sample file", "the store", kMaxSampleFileBytes, reasons::kTextSampleFile,
                                            reasons::kTextTheStore};

// Every whole record of a sample file's bytes with the read rule; a partial last record is left out.
std::vector<SampleRecord> SampleRecords(const QByteArray& bytes);
// The same from the file. False (and *error, "Cannot read the sample file <path>: <why>") when
// it cannot be read, or is no sample file of the store's: a link, a FIFO, a folder, a device or a
// file over kMaxSampleFileBytes is refused at once, without waiting or reading it.
bool ReadSampleFile(const QString& path, std::vector<SampleRecord>& records, QString* error);
// How much of its log a sample file held when it was read: the path, the whole records it held
// and the samples its log's row says the log was stored with. A file cut short (a disk that
// filled, a copy broken off, a hand that truncated it) still shows what it holds, and every view
// of it says so with Notice(). A file that holds at least the stored count is not cut short,
// whatever it holds beyond it; a partial record at its end is no sample.
struct SampleFileFill {
    QString path;
    qint64 held = 0;
    qint64 stored = 0;
    bool CutShort() const { return held < stored; }
    // "The sample file <name> holds only N of the M samples ..." with the name bounded as every
    // name shown is; empty when the file is not cut short.
    QString Notice() const;
};
// ReadSampleFile, and what the file held against the stored count in *fill.
bool ReadSampleFile(const QString& path, qint64 storedCount, std::vector<SampleRecord>& records, SampleFileFill& fill,
                    QString* error);
// The read rule for one stored value.
float StoredToValue(float stored);

}  // namespace modTrendFile
