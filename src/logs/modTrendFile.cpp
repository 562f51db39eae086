/*
 * Writes, reads and finds the sample files of trend logs. A record is 20 bytes: an 8-byte
 * little-endian time, then three 4-byte floats. PutTrendPoint, GetTrendPoint and SampleBuffer::Put
 * share the same offsets and the same value rule: a written 0 is stored as kStoredZero, and
 * StoredToValue undoes that on read. ForEachSampleFile walks the data folder two levels down
 * (year, then month) and passes each name the store owns to a visitor. RemoveSampleFiles,
 * HasSampleFiles and NoFilesAtSampleFileNames each supply their own visitor. ReadSampleFile loads
 * the bytes through ownfiles and splits them with SampleRecords.
 */
#include "logs/modTrendFile.h"

#include "core/DatabaseSchema.h"
#include "core/modMain.h"
#include "logs/FileJournal.h"
#include "logs/TextNumbers.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace modTrendFile {

namespace {

// Records count from 1, so record 1 starts at byte 0 and record 3 at byte 40.
qint64 RecordOffset(qint64 n) { return (n - 1) * kRecordSize; }
// Channels follow the 8-byte time, 4 bytes each: channel 2 of record 3 lies at 40 + 8 + 4 = 52.
qint64 ChannelOffset(qint64 n, int channel) { return RecordOffset(n) + 8 + (channel - 1) * 4; }

// Seeks to at and writes value's bytes low byte first; false when the seek fails or fewer than
// sizeof(T) bytes are written.
template <typename T>
bool WriteLe(QFile& file, qint64 at, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    return file.seek(at) && file.write(bytes, sizeof(T)) == static_cast<qint64>(sizeof(T));
}

}  // namespace

// A stored 0.0 is a slot never written and reads as -101; kStoredZero marks a written 0 and reads
// as 0. Every other value passes through unchanged.
float StoredToValue(float stored)
{
    if (stored == 0.0f)
        return -101.0f;
    if (stored == kStoredZero)
        return 0.0f;
    return stored;
}

// The record's time is rewritten with every channel put, so the record keeps the time of its
// latest put.
bool PutTrendPoint(qint64 n, QFile& file, int channel, float value, OleDate time)
{
    if (n < 1 || channel < 1 || channel > kChannels)
        return false;
    // A real 0 would look like an unwritten slot, so it is stored as kStoredZero.
    if (value == 0.0f)
        value = kStoredZero;
    return WriteLe<double>(file, RecordOffset(n), time) && WriteLe<float>(file, ChannelOffset(n, channel), value);
}

bool GetTrendPoint(qint64 n, QFile& file, int channel, float& value)
{
    // Set before any check so that every false return leaves the unwritten reading.
    value = -101.0f;
    if (n < 1 || channel < 1 || channel > kChannels)
        return false;
    char bytes[4];
    if (!file.seek(ChannelOffset(n, channel)) || file.read(bytes, 4) != 4)
        return false;
    value = StoredToValue(qFromLittleEndian<float>(bytes));
    return true;
}

// Grows data_ with zero bytes until record n fits, so skipped records and channels read back as
// -101. For example, Put(3, ...) on an empty buffer appends 60 bytes. n above kMaxRecords is
// refused, which caps the buffer at 20,000,000 bytes.
bool SampleBuffer::Put(qint64 n, int channel, float value, OleDate time)
{
    if (n < 1 || n > kMaxRecords || channel < 1 || channel > kChannels)
        return false;
    if (value == 0.0f)
        value = kStoredZero;
    const qint64 need = n * kRecordSize;
    if (data_.size() < need)
        data_.append(QByteArray(need - data_.size(), '\0'));
    char* r = data_.data() + RecordOffset(n);
    qToLittleEndian<double>(time, r);
    qToLittleEndian<float>(value, r + 8 + (channel - 1) * 4);
    return true;
}

QString SafeFileName(const QString& text)
{
    QString safe = text;
    // Each character is replaced one for one, so the length is kept and a name cut to the column's
    // size stays within MostSampleFileNameChars.
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        if (u < 20 || u == '*' || u == '<' || u == '>' || u == ':' || u == '\\' || u == '/' || u == '?' || u == '|'
            || u == '"')
            c = QLatin1Char('_');
    }
    // Runs after the character pass, left to right and without overlap: "a..b" becomes "a__b" and
    // "..." becomes "__.".
    safe.replace(QStringLiteral(".."), QStringLiteral("__"));
    return safe;
}

namespace {

// The folder ID reads "mm/yy", so its last two characters are the year and its first two the
// month: "ab/cd" gives year "cd" and month "ab".
QString YearPart(const QString& folderId) { return SafeFileName(folderId.right(2)); }
QString MonthPart(const QString& folderId) { return SafeFileName(folderId.left(2)); }

}  // namespace

// For example, folder ID "ab/cd" and names "x:y" give dataFolder/cd/ab/x_y.Dat.
QString SampleFilePath(const QString& dataFolder, const QString& folderId, const QString& names)
{
    return QDir(dataFolder).filePath(YearPart(folderId) + QLatin1Char('/') + MonthPart(folderId) + QLatin1Char('/')
                                     + SafeFileName(names) + QStringLiteral(".Dat"));
}

// Only ASCII characters fold case, matching the NOCASE column: "Log.Dat" and "LOG.dat" are one
// name, but two non-ASCII letters that differ only in case are not.
bool SameFileName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y && !(x < 128 && y < 128 && QChar::toLower(x) == QChar::toLower(y)))
            return false;
    }
    return true;
}

bool IsSampleFolderName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 2 && name != QLatin1String(".") && name != QLatin1String("..");
}

// Computed once, on the first call, from the size of the Log_head table's Names column plus 4 for
// ".Dat". A later change to the column is not seen.
qsizetype MostSampleFileNameChars()
{
    static const qsizetype most = modMain::ColumnSize(QStringLiteral("Log_head"), QStringLiteral("Names")) + 4;
    return most;
}

bool IsSampleFileName(const QString& name)
{
    return name.size() <= MostSampleFileNameChars() && name.endsWith(QLatin1String(".Dat"));
}

namespace {

// A sample file or one of the names the store gives it while it is written or kept aside.
bool IsStoreFileName(const QString& name)
{
    // Any other store name has the form "." + sample + suffix. For ".a.Dat.new" the last dot is at
    // index 6, so mid(1, 5) gives "a.Dat". The whole name must then equal one of the FileJournal
    // names of that sample. suffix <= 1 rejects names with nothing between the leading dot and the
    // last dot.
    if (IsSampleFileName(name))
        return true;
    const qsizetype suffix = name.lastIndexOf(QLatin1Char('.'));
    if (!name.startsWith(QLatin1Char('.')) || suffix <= 1)
        return false;
    const QString sample = name.mid(1, suffix - 1);
    return IsSampleFileName(sample)
           && (QFileInfo(logs::FileJournal::TemporaryOf(sample)).fileName() == name
               || QFileInfo(logs::FileJournal::KeptOf(sample)).fileName() == name
               || QFileInfo(logs::FileJournal::EarlierOf(sample)).fileName() == name);
}

// What of a month folder is visited: its files (no link).
constexpr QDir::Filters kFilesOnly = QDir::Files | QDir::Hidden | QDir::NoSymLinks;

// Calls visit(path) for each of the store's own names in the data folder that holds what entries
// lists (its files), then, when tidy, removes the month and year folders left empty; stops when
// visit returns false.
void ForEachSampleFile(const QString& dataFolder, const std::function<bool(const QString&)>& visit, bool tidy,
                       QDir::Filters entries = kFilesOnly)
{
    // An empty QDir path means the current directory, so an empty data folder visits nothing at
    // all.
    if (dataFolder.isEmpty())
        return;
    // Links are not followed: what a link leads to was never the store's.
    const QDir::Filters folders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks;
    const QDir data(dataFolder);
    for (const QString& year : data.entryList(folders)) {
        // Names of any other length were never made by SampleFilePath; they and their contents are
        // left untouched.
        if (!IsSampleFolderName(year))
            continue;
        const QDir yearFolder(data.filePath(year));
        for (const QString& month : yearFolder.entryList(folders)) {
            if (!IsSampleFolderName(month))
                continue;
            const QDir monthFolder(yearFolder.filePath(month));
            // entries decides what is listed. By default only regular files are listed, no links;
            // NoFilesAtSampleFileNames asks for every entry so that it sees what is not a file.
            for (const QString& name : monthFolder.entryList(entries)) {
                if (IsStoreFileName(name) && !visit(monthFolder.filePath(name)))
                    return;
            }
            // rmdir removes only an empty folder, so a folder still holding someone else's files
            // stays. An early return from visit skips this tidying.
            if (tidy)
                yearFolder.rmdir(month);
        }
        if (tidy)
            data.rmdir(year);
    }
}

}  // namespace

logs::FilesLeft RemoveSampleFiles(const QString& dataFolder)
{
    logs::FilesLeft left;
    // The visitor always returns true, so every failure is collected and the walk never stops
    // early.
    ForEachSampleFile(
        dataFolder,
        [&left](const QString& path) {
            if (const QString why = ownfiles::RemovalFailure(path, kSampleFile); !why.isEmpty())
                left.Add(path, why);
            return true;
        },
        true);
    return left;
}

bool HasSampleFiles(const QString& dataFolder)
{
    bool any = false;
    // The visitor returns false at the first name found, ending the walk there.
    ForEachSampleFile(
        dataFolder,
        [&any](const QString&) {
            any = true;
            return false;
        },
        false);
    return any;
}

logs::FilesLeft NoFilesAtSampleFileNames(const QString& dataFolder)
{
    logs::FilesLeft left;
    ForEachSampleFile(
        dataFolder,
        [&left](const QString& path) {
            struct stat st{};
            // lstat examines a link itself rather than its target. A name that vanishes between
            // the listing and this call is skipped.
            if (::lstat(ownfiles::Native(path).constData(), &st) == 0) {
                if (const QString why = ownfiles::RemovalRefusal(st, kSampleFile); !why.isEmpty())
                    left.Add(path, why);
            }
            return true;
        },
        false, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    return left;
}

std::vector<SampleRecord> SampleRecords(const QByteArray& bytes)
{
    // The integer division drops a partial last record: 45 bytes give 2 records.
    std::vector<SampleRecord> records(static_cast<size_t>(bytes.size() / kRecordSize));
    for (size_t i = 0; i < records.size(); ++i) {
        const char* r = bytes.constData() + i * kRecordSize;
        SampleRecord& rec = records[i];
        rec.time = qFromLittleEndian<double>(r);
        for (int c = 0; c < kChannels; ++c)
            rec.values[static_cast<size_t>(c)] = StoredToValue(qFromLittleEndian<float>(r + 8 + 4 * c));
    }
    return records;
}

bool ReadSampleFile(const QString& path, std::vector<SampleRecord>& records, QString* error)
{
    // Cleared first so that a failed read leaves no records behind.
    records.clear();
    QByteArray bytes;
    const QString why = ownfiles::ReadOwnFile(path, kSampleFile, bytes);
    if (!why.isEmpty()) {
        if (error)
            *error = modMain::LoadReason(logs::kTextCannotReadSampleFile, {path, why});
        return false;
    }
    records = SampleRecords(bytes);
    return true;
}

bool ReadSampleFile(const QString& path, qint64 storedCount, std::vector<SampleRecord>& records, SampleFileFill& fill,
                    QString* error)
{
    // Set before the read, so a failed read still names the path with held 0. A negative stored
    // count becomes 0.
    fill = SampleFileFill{path, 0, std::max<qint64>(0, storedCount)};
    if (!ReadSampleFile(path, records, error))
        return false;
    fill.held = static_cast<qint64>(records.size());
    return true;
}

QString SampleFileFill::Notice() const
{
    if (!CutShort())
        return {};
    return modMain::LoadReason(logs::kTextSampleFileCutShort,
                               {logs::FilesLeft::ShownName(path), QString::number(held), QString::number(stored)});
}

}  // namespace modTrendFile
