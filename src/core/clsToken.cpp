/*
 * Splits a line into tokens using three character lists (delimiters, quotes, comment starters),
 * each limited to ten single-character entries. SetSource walks the line one character at a time,
 * and Classify decides how each character is handled. Plain characters build up the current token,
 * and a delimiter outside quotes ends it. A quote pair encloses one token, and a comment character
 * outside quotes ends the line. Store writes each token into the next slot and counts it, and
 * SetTokens throws once the 51 slots are full.
 */
#include "core/clsToken.h"

#include <stdexcept>

namespace {
enum CharClass { kPlain = 0, kDelimiter = 1, kQuote = 2, kComment = 3 };
}

void clsToken::CharList::Add(const QString& character)
{
    // Entries past the tenth are silently ignored; the eleventh array slot is never filled by Add.
    if (count < kMaxListEntries)
        entries[count++] = character;
}

void clsToken::CharList::Clear()
{
    for (int i = 0; i < kMaxListEntries; ++i)
        entries[i].clear();
    count = 0;
}

QString clsToken::CharList::Get(int index) const
{
    // Only entries below the count are readable, so a slot written by Set beyond the count stays
    // hidden until enough Adds raise the count.
    if (index < 0 || index >= count || index >= kListSlots)
        return {};
    return entries[index];
}

void clsToken::CharList::Set(int index, const QString& text)
{
    // Set leaves the count unchanged, so it can replace an added entry but cannot add one.
    if (index >= 0 && index < kMaxListEntries)
        entries[index] = text;
}

bool clsToken::CharList::Matches(QChar c) const
{
    // An entry of two or more characters never matches, because the scan compares a single
    // character at a time.
    for (int i = 0; i < count && i < kListSlots; ++i) {
        // An entry matches only when it is exactly that one character.
        if (entries[i].size() == 1 && entries[i][0] == c)
            return true;
    }
    return false;
}

void clsToken::AddDelimiters(const QString& character) { delimiters_.Add(character); }
void clsToken::AddStrings(const QString& character) { strings_.Add(character); }
void clsToken::AddComments(const QString& character) { comments_.Add(character); }
void clsToken::ClearDelimiters() { delimiters_.Clear(); }
void clsToken::ClearStrings() { strings_.Clear(); }
void clsToken::ClearComments() { comments_.Clear(); }

QString clsToken::Delimiters(int index) const { return delimiters_.Get(index); }
void clsToken::SetDelimiters(int index, const QString& text) { delimiters_.Set(index, text); }
QString clsToken::StringRanges(int index) const { return strings_.Get(index); }
void clsToken::SetStringRanges(int index, const QString& text) { strings_.Set(index, text); }
QString clsToken::Comments(int index) const { return comments_.Get(index); }
void clsToken::SetComments(int index, const QString& text) { comments_.Set(index, text); }

QString clsToken::Tokens(int index) const
{
    // The bound is one below kTokenSlots, so slot 50 always reads as empty even after SetTokens
    // wrote it.
    if (index < 0 || index >= kTokenSlots - 1)
        return {};
    return tokens_[index];
}

void clsToken::SetTokens(int index, const QString& text)
{
    if (index < 0 || index >= kTokenSlots)
        throw std::out_of_range("clsToken: token index out of range");
    tokens_[index] = text;
}

int clsToken::Classify(QChar c) const
{
    // Later lists win a tie: comment before quote before delimiter.
    int cls = kPlain;
    if (delimiters_.Matches(c))
        cls = kDelimiter;
    if (strings_.Matches(c))
        cls = kQuote;
    if (comments_.Matches(c))
        cls = kComment;
    return cls;
}

void clsToken::Store(const QString& token)
{
    SetTokens(tokenCount_, token);  // the 52nd token throws here, with 51 stored
    ++tokenCount_;
}

void clsToken::SetSource(const QString& line)
{
    // The line is kept and the count reset before the length check, so a line that is too long
    // still leaves Source() set and TokenCount 0.
    source_ = line;
    tokenCount_ = 0;
    if (line.size() > kMaxLineLength)
        throw std::overflow_error("clsToken: line too long");

    QString current;
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        switch (Classify(c)) {
        case kPlain:
            current += c;
            break;
        case kDelimiter:
            // Example: with delimiters "," and " " and quote '"', the line a,"b,c" d gives the
            // tokens a, b,c and d (count 3). The space after the closing quote finds nothing
            // gathered.
            if (inQuotes) {
                current += c;
            } else {
                if (!current.isEmpty())
                    Store(current);
                current.clear();
            }
            break;
        case kQuote:
            if (inQuotes) {
                // A closing quote stores the token even when empty, so "" yields an empty token,
                // unlike two delimiters in a row.
                Store(current);
                current.clear();
                inQuotes = false;
            } else {
                // Opening a quote drops any characters gathered since the last delimiter.
                current.clear();
                inQuotes = true;
            }
            break;
        case kComment:
            if (inQuotes) {
                current += c;
            } else {
                // The comment goes into the next free slot without being counted; after 51
                // tokens there is none, and the comment alone is dropped rather than failing
                // a line whose tokens all fitted.
                if (tokenCount_ < kTokenSlots)
                    SetTokens(tokenCount_, line.mid(i + 1));
                return;
            }
            break;
        }
    }
    // A quote left open at the end still stores what followed it, when that is not empty.
    if (!current.isEmpty())
        Store(current);
}

QString clsToken::TabToComma(const QString& text)
{
    QString s = text;
    return s.replace(QChar('\t'), QChar(','));
}

QString clsToken::TabToBlank(const QString& text)
{
    QString s = text;
    return s.replace(QChar('\t'), QChar(' '));
}
