#pragma once
// Whether a text holds half of a surrogate pair, for tests of texts cut to a bound.
#include <QString>

namespace testsupport {

// Whether the text holds a surrogate without its other half.
inline bool HasHalfPair(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && (i + 1 == text.size() || !text[i + 1].isLowSurrogate()))
            return true;
        if (text[i].isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate()))
            return true;
    }
    return false;
}

}  // namespace testsupport
