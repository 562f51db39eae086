#pragma once
// The English words of the reasons the program gives in its own words (string-table texts
// 20100-20899), to check that a reason shown in Japanese holds none of them: the
// pieces of each English text between its arguments that have at least two words (a single word
// such as "journal" may be part of a path or of the system's words).
#include "core/modMain.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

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

}  // namespace testsupport
