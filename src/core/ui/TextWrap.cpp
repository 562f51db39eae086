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
    // A number keeps what follows it on its line: in Japanese a count's unit follows it with no
    // blank ("20文字").
    if (before.isDigit())
        return false;
    // A bracket may open a line after a stop ("Serial No." / "(20 Characters)"), as the text
    // layout of the labels lets it.
    if (after.category() == QChar::Punctuation_Open && before.category() == QChar::Punctuation_Other)
        return true;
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

// The longest start of a word, ending where a line may break, that fits the width after what the
// line holds already (lead); 0 when none.
int FittingStart(const QString& lead, const QString& word, float width,
                 const std::function<float(const QString&)>& textWidth)
{
    for (int at = int(word.size()) - 1; at > 0; --at)
        if (MayBreakBefore(word, at) && textWidth(lead + word.left(at)) <= width)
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
        // Lines are filled as the text layout of a label fills them: a word goes on the line
        // begun when it fits there; else its longest start that ends where a line may break
        // (where its kind of writing changes: Japanese has no blanks between words; before a
        // bracket after a stop: "Serial No." / "(20 Characters)"), and the rest on the next
        // line; else it starts a line of its own, and only a word wider than a whole line with
        // no such place in it is broken between characters.
        while (!word.isEmpty()) {
            const QString lead = line.isEmpty() ? QString() : line + QLatin1Char(' ');
            if (textWidth(lead + word) <= width || (lead.isEmpty() && word.size() == 1)) {
                line = lead + word;
                break;
            }
            int fit = FittingStart(lead, word, width, textWidth);
            if (fit == 0 && !lead.isEmpty()) {
                lines << line;
                line.clear();
                continue;
            }
            if (fit == 0) {
                fit = 1;
                while (fit < word.size() && textWidth(word.left(fit + 1)) <= width)
                    ++fit;
            }
            lines << lead + word.left(fit);
            line.clear();
            word = word.mid(fit);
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
