#include "instrument/StationUserListFile.h"

#include "core/clsToken.h"
#include "core/modMainText.h"
#include "instrument/clsInstrument.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <exception>

namespace StationUserListFile {

namespace {

// Lines ending in CR LF, LF or a lone CR; a terminator after the last line adds no empty line.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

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
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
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
    const QByteArray bytes = file.readAll();
    const bool readFailed = file.error() != QFileDevice::NoError;
    if (readFailed)
        result.errorText = file.errorString();
    file.close();

    if (!readFailed) {
        QStringDecoder decode(QStringDecoder::Utf8);
        const QStringList lines = SplitLines(decode(bytes));
        clsToken token;
        token.AddDelimiters(QStringLiteral(","));
        token.AddDelimiters(QStringLiteral("\t"));
        result.ok = true;
        for (const QString& line : lines) {
            if (result.linesRead >= kEntries)
                break;
            QString entry;
            try {
                token.SetSource(line);
            } catch (const std::exception& e) {
                result.ok = false;
                result.errorText = QStringLiteral("Line %1: %2")
                                       .arg(result.linesRead + 1)
                                       .arg(QString::fromUtf8(e.what()));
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
    }
    result.valid = JudgeEntries(entries);
    return result;
}

}  // namespace StationUserListFile
