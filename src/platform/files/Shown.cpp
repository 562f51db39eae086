#include "platform/files/Shown.h"

namespace shown {

namespace {

// The end of a head of at most n code units of text: one less where the nth is the first half of
// a pair.
qsizetype HeadEnd(const QString& text, qsizetype n)
{
    return n > 0 && text.at(n - 1).isHighSurrogate() ? n - 1 : n;
}

// The start of a tail of at most n code units of text: one further where it would start with
// the second half of a pair.
qsizetype TailStart(const QString& text, qsizetype n)
{
    const qsizetype start = text.size() - n;
    return n > 0 && text.at(start).isLowSurrogate() ? start + 1 : start;
}

// The text with the lines beyond `lines` left out of its middle, a line "…" in their place.
QString WithinLines(const QString& text, qsizetype lines)
{
    if (text.count(QLatin1Char('\n')) < lines)
        return text;
    const qsizetype head = lines / 2;
    const qsizetype tail = lines - head - 1;  // one line says what is left out
    // The end of the first head lines and the start of the last tail, found without splitting a
    // text that may be megabytes long.
    qsizetype headEnd = -1;
    for (qsizetype n = 0; n < head; ++n)
        headEnd = text.indexOf(QLatin1Char('\n'), headEnd + 1);
    qsizetype tailStart = text.size();
    for (qsizetype n = 0; n < tail; ++n)
        tailStart = text.lastIndexOf(QLatin1Char('\n'), tailStart - 1);
    return text.left(headEnd + 1) + QChar(kLeftOut) + text.mid(tailStart);
}

// The text within chars code units: the part keep names, and "…" for the rest.
QString WithinChars(const QString& text, qsizetype chars, Keep keep)
{
    if (text.size() <= chars)
        return text;
    const qsizetype kept = chars - 1;  // one character says what is left out
    switch (keep) {
    case Keep::Start:
        return text.left(HeadEnd(text, kept)) + QChar(kLeftOut);
    case Keep::End:
        return QChar(kLeftOut) + text.mid(TailStart(text, kept));
    case Keep::StartAndEnd:
        break;
    }
    const qsizetype head = kept / 2;
    return text.left(HeadEnd(text, head)) + QChar(kLeftOut) + text.mid(TailStart(text, kept - head));
}

bool Shows(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:  // half of a pair
        return false;
    default:
        return true;
    }
}

// The text with every character that is not shown as it is replaced by kNotShown; in a text of
// several lines, its line breaks and tabs stay.
QString Visible(const QString& text, bool severalLines)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool paired = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (paired) {
            const QChar low = text.at(++i);
            if (Shows(QChar::surrogateToUcs4(c, low)))
                out.append(c).append(low);
            else
                out.append(QChar(kNotShown));
            continue;
        }
        const bool layout = severalLines
                            && (c == u'\n' || c == u'\t' || (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n'));
        out.append(layout || Shows(c.unicode()) ? c : QChar(kNotShown));
    }
    return out;
}

}  // namespace

QString Text(const QString& text, const Bound& bound)
{
    const bool severalLines = bound.lines > 1;
    const QString within = severalLines ? WithinLines(text, bound.lines) : text;
    return Visible(WithinChars(within, bound.chars, bound.keep), severalLines);
}

QString Bytes(const QByteArray& bytes, const Bound& bound, Encoding encoding)
{
    // Bytes enough for more code units than are shown, whatever the cut of the bytes leaves at its
    // side: a code unit comes from at most 3 bytes of UTF-8 (a byte of no character gives one of
    // its own), and a byte percent-encoded takes 3.
    const qsizetype enough = (encoding == Encoding::PercentEncodedUtf8 ? 3 : 1) * 4 * (bound.chars + 4);
    QByteArray within = bytes;
    if (bytes.size() > 2 * enough) {
        switch (bound.keep) {
        case Keep::Start:
            within = bytes.left(enough);
            break;
        case Keep::End:
            within = bytes.right(enough);
            break;
        case Keep::StartAndEnd:
            // Where the two join lies in the middle, which is left out.
            within = bytes.left(enough) + bytes.right(enough);
            break;
        }
    }
    if (encoding == Encoding::PercentEncodedUtf8)
        within = QByteArray::fromPercentEncoding(within);
    return Text(QString::fromUtf8(within), bound);
}

QString Cut(const QString& text, qsizetype most)
{
    return text.size() <= most ? text : text.left(HeadEnd(text, most));
}

}  // namespace shown
