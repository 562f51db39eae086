#pragma once
// The English words of the reasons the program gives in its own words (string-table texts
// 20100-20899), to check that a reason shown in Japanese holds none of them: the
// pieces of each English text between its arguments that have at least two words (a single word
// such as "journal" may be part of a path or of the system's words).
#include "core/modMain.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace testsupport {

// Whether text `number` of the table is one of the program's own reasons.
inline bool IsReasonNumber(int number)
{
    return number >= 20100 && number <= 20899;
}

inline QStringList ReasonEnglishPieces()
{
    QStringList pieces;
    static const QRegularExpression argument(QStringLiteral("~[1-9]"));
    for (const int n : modMain::MessageNumbers(QStringLiteral("EN"))) {
        if (!IsReasonNumber(n))
            continue;
        for (QString piece : modMain::StoredMessage(n, QStringLiteral("EN")).split(argument)) {
            piece = piece.trimmed();
            if (piece.contains(u' '))
                pieces << piece;
        }
    }
    return pieces;
}

// The string table's language pinned for a scope (a failed assertion included).
class InLanguage {
public:
    explicit InLanguage(const char* language) { modMain::SetMessageLanguageOverride(QString::fromLatin1(language)); }
    ~InLanguage() { modMain::SetMessageLanguageOverride(QString()); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

// The first English piece of a reason that shown still holds; "" when it holds none.
inline QString EnglishReasonIn(const QString& shown)
{
    for (const QString& piece : ReasonEnglishPieces())
        if (shown.contains(piece))
            return piece;
    return QString();
}

// The first word in Latin letters that a Japanese text shows outside brackets ("(...)", "[...]":
// the system's and SQLite's own words) and the given paths, or "" when it shows none. The names
// the Japanese texts write as they are (SQL, SQLite, FIFO) are no English words.
inline QString LatinWordIn(QString shown, QStringList paths)
{
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& path : paths)
        shown.replace(path, QStringLiteral(" "));
    static const QRegularExpression bracketed(QStringLiteral(R"(\([^()]*\)|\[[^\[\]]*\])"));
    for (qsizetype before = -1; before != shown.size();) {
        before = shown.size();
        shown.remove(bracketed);  // the innermost first, then what held them
    }
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    static const QStringList names{QStringLiteral("SQL"), QStringLiteral("SQLite"), QStringLiteral("FIFO")};
    for (auto it = word.globalMatch(shown); it.hasNext();) {
        const QString found = it.next().captured();
        if (!names.contains(found))
            return found;
    }
    return QString();
}

}  // namespace testsupport
