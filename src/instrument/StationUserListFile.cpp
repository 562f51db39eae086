#include "instrument/StationUserListFile.h"

#include "core/SafeSaveFile.h"
#include "core/clsToken.h"
#include "core/modMain.h"
#include "core/modMainText.h"
#include "instrument/TextNumbers.h"
#include "instrument/clsInstrument.h"

#include <QDir>
#include <QFile>

#include <exception>

namespace StationUserListFile {

namespace {

// Reads a list file line by line, as far as the list needs it. Lines end in CR LF, LF or a lone
// CR; a terminator after the last line adds no empty line. A line longer than the tokenizer takes
// ends the reading, so that a huge file or a device chosen by mistake (/dev/zero) cannot fill the
// memory: at most 128 lines of bounded length are ever held.
class LineReader {
public:
    explicit LineReader(QFile& file) : file_(file) {}

    enum class Status { Line, End, Failed };

    Status Next(QString& line, QString& errorText)
    {
        // UTF-8 takes at most 4 bytes a character.
        constexpr qsizetype kMaxLineBytes = qsizetype(clsToken::kMaxLineLength) * 4;
        for (;;) {
            const qsizetype cut = FindTerminator();
            const bool crMayPrecedeLf = cut >= 0 && pending_.at(cut) == '\r' && cut + 1 == pending_.size() && !atEnd_;
            if (cut >= 0 && !crMayPrecedeLf) {
                qsizetype skip = 1;
                if (pending_.at(cut) == '\r' && cut + 1 < pending_.size() && pending_.at(cut + 1) == '\n')
                    skip = 2;
                line = Decode(pending_.left(cut));
                pending_.remove(0, cut + skip);
                return Status::Line;
            }
            if (cut < 0 && atEnd_) {
                if (pending_.isEmpty())
                    return Status::End;
                line = Decode(pending_);
                pending_.clear();
                return Status::Line;
            }
            if (pending_.size() > kMaxLineBytes) {
                errorText = modMain::LoadReason(kTextLineTooLong, {linesDone_ + 1});
                return Status::Failed;
            }
            const QByteArray block = file_.read(64 * 1024);
            if (block.isEmpty()) {
                if (file_.error() != QFileDevice::NoError) {
                    errorText = file_.errorString();
                    return Status::Failed;
                }
                atEnd_ = true;
            }
            pending_ += block;
        }
    }

private:
    qsizetype FindTerminator() const
    {
        for (qsizetype i = 0; i < pending_.size(); ++i) {
            if (pending_.at(i) == '\r' || pending_.at(i) == '\n')
                return i;
        }
        return -1;
    }

    // CR and LF never occur inside a UTF-8 sequence, so each line decodes on its own; a byte
    // order mark at the start of the file is dropped.
    QString Decode(const QByteArray& bytes)
    {
        QString text = QString::fromUtf8(bytes);
        if (linesDone_++ == 0 && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }

    QFile& file_;
    QByteArray pending_;
    bool atEnd_ = false;
    int linesDone_ = 0;
};

}  // namespace

bool IsValidListEntry(const QString& entry)
{
    return entry.size() <= kMaxEntryLength && modMain::IsNameText(entry, false, false);
}

std::array<bool, kEntries> JudgeEntries(const QStringList& entries)
{
    std::array<bool, kEntries> valid{};
    for (int r = 0; r < kEntries; ++r)
        valid[static_cast<size_t>(r)] = r >= entries.size() || IsValidListEntry(entries.at(r));
    return valid;
}

bool ExportList(const QString& path, const QStringList& entries, QString* errorText)
{
    QString text;
    for (int r = 0; r < kEntries; ++r) {
        text += QString::number(r + 1) + QLatin1Char(',');
        if (r < entries.size())
            text += entries.at(r);
        text += QStringLiteral("\r\n");
    }
    const QString error = SafeSaveFile::Save(path, text.toUtf8());
    if (!error.isEmpty()) {
        if (errorText)
            *errorText = modMain::LoadReason(kTextListNotWritten, {QDir::toNativeSeparators(path), error});
        return false;
    }
    return true;
}

ImportResult ImportList(const QString& path, QStringList& entries, clsInstrument& localInstrument,
                        ListKind kind)
{
    ImportResult result;
    while (entries.size() < kEntries)
        entries.append(QString());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.errorText = file.errorString();
        result.valid = JudgeEntries(entries);
        return result;
    }
    LineReader reader(file);
    clsToken token;
    token.AddDelimiters(QStringLiteral(","));
    token.AddDelimiters(QStringLiteral("\t"));
    result.ok = true;
    while (result.linesRead < kEntries) {
        QString line;
        const LineReader::Status status = reader.Next(line, result.errorText);
        if (status == LineReader::Status::End)
            break;
        if (status == LineReader::Status::Failed) {
            result.ok = false;
            break;
        }
        QString entry;
        try {
            token.SetSource(line);
        } catch (const std::exception& e) {
            result.ok = false;
            result.errorText = modMain::LoadReason(kTextLineRefused, {result.linesRead + 1, QString::fromUtf8(e.what())});
            break;
        }
        for (int f = 1; f < token.TokenCount(); ++f) {
            if (f > 1)
                entry += QLatin1Char(',');
            entry += token.Tokens(f);
        }
        // No field of this line may show up in the next one.
        for (int f = 0; f < clsToken::kTokenSlots; ++f)
            token.SetTokens(f, QString());
        token.SetTokenCount(0);

        const int n = result.linesRead;
        entries[n] = entry;
        if (kind == ListKind::Station)
            localInstrument.SetChange_StationList(n, true);
        else
            localInstrument.SetChange_UserList(n, true);
        ++result.linesRead;
    }
    file.close();
    result.valid = JudgeEntries(entries);
    return result;
}

}  // namespace StationUserListFile
