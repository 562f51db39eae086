#include "platform/ui/ShownText.h"

namespace ui {

namespace {

// The text with the lines beyond kMostShownLines left out of its middle.
QString WithinLines(const QString& text)
{
    if (text.count(QLatin1Char('\n')) < kMostShownLines)
        return text;
    constexpr qsizetype kHead = kMostShownLines / 2;
    constexpr qsizetype kTail = kMostShownLines - kHead - 1;  // one line says what is left out
    // The end of the first kHead lines and the start of the last kTail, found without splitting
    // a text that may be megabytes long.
    qsizetype headEnd = -1;
    for (qsizetype n = 0; n < kHead; ++n)
        headEnd = text.indexOf(QLatin1Char('\n'), headEnd + 1);
    qsizetype tailStart = text.size();
    for (qsizetype n = 0; n < kTail; ++n)
        tailStart = text.lastIndexOf(QLatin1Char('\n'), tailStart - 1);
    return text.left(headEnd + 1) + QChar(kLeftOut) + text.mid(tailStart);
}

}  // namespace

QString ShownText(const QString& text)
{
    const QString shown = WithinLines(text);
    if (shown.size() <= kMostShownChars)
        return shown;
    const qsizetype kept = kMostShownChars - 1;  // one character says what is left out
    qsizetype head = kept / 2;
    qsizetype tail = kept - head;
    if (shown.at(head - 1).isHighSurrogate())
        --head;
    if (shown.at(shown.size() - tail).isLowSurrogate())
        --tail;
    return shown.left(head) + QChar(kLeftOut) + shown.right(tail);
}

}  // namespace ui
