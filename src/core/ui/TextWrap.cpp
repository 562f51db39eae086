#include "core/ui/TextWrap.h"

namespace coreui {
namespace {

// The kind of writing a character belongs to: a Japanese word keeps to one kind (kanji, hiragana,
// katakana, or Latin letters and digits), so a change of kind is where a line may break.
int Kind(QChar c)
{
    if (c == QChar(0x30FC))  // the long vowel mark belongs to the katakana before it
        return QChar::Script_Katakana;
    const QChar::Script script = c.script();
    if (script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana)
        return script;
    return c.isLetterOrNumber() ? QChar::Script_Latin : -1;
}

bool MayBreakBefore(const QString& word, int at)
{
    const QChar before = word.at(at - 1);
    const QChar after = word.at(at);
    // A no-break space joins a number to its unit ("20 Characters"): no line ends on either side.
    if (before == QChar::Nbsp || after == QChar::Nbsp)
        return false;
    // Brackets and stops stay with the text they enclose or end.
    if (after.category() == QChar::Punctuation_Close || after.category() == QChar::Punctuation_Other)
        return false;
    if (before.category() == QChar::Punctuation_Open)
        return false;
    // Hiragana after kanji ends the word before it (a particle, an inflection: 成功後に), and so
    // does a lone particle after katakana (テストが); a longer run after katakana is a word of
    // its own (ダウンロード / します).
    if (Kind(after) == QChar::Script_Hiragana) {
        if (Kind(before) == QChar::Script_Han)
            return false;
        const bool lone = at + 1 >= word.size() || Kind(word.at(at + 1)) != QChar::Script_Hiragana;
        if (Kind(before) == QChar::Script_Katakana && lone)
            return false;
    }
    return Kind(before) != Kind(after);
}

// The longest start of a word, ending where a line may break, that fits the width; 0 when none.
int FittingStart(const QString& word, float width, const std::function<float(const QString&)>& textWidth)
{
    for (int at = int(word.size()) - 1; at > 0; --at)
        if (MayBreakBefore(word, at) && textWidth(word.left(at)) <= width)
            return at;
    return 0;
}

}  // namespace

QStringList WrapWords(const QString& caption, float width, const std::function<float(const QString&)>& textWidth)
{
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (QString word : words) {
        // A word wider than the width is broken where its kind of writing changes (Japanese has
        // no blanks between words), and only when no such place fits, between characters.
        while (textWidth(word) > width && word.size() > 1) {
            int fit = FittingStart(word, width, textWidth);
            if (fit == 0) {
                fit = 1;
                while (fit < word.size() && textWidth(word.left(fit + 1)) <= width)
                    ++fit;
            }
            if (!line.isEmpty())
                lines << line;
            lines << word.left(fit);
            line.clear();
            word = word.mid(fit);
        }
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && textWidth(candidate) > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList UnbreakableParts(const QString& caption)
{
    QStringList parts;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        int start = 0;
        for (int at = 1; at < word.size(); ++at) {
            if (MayBreakBefore(word, at)) {
                parts << word.mid(start, at - start);
                start = at;
            }
        }
        parts << word.mid(start);
    }
    return parts;
}

}  // namespace coreui
