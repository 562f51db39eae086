#include "core/ui/TextWrap.h"

namespace coreui {

QStringList WrapWords(const QString& caption, float width, const std::function<float(const QString&)>& textWidth)
{
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (QString word : words) {
        // A word wider than the width is broken between characters.
        while (textWidth(word) > width && word.size() > 1) {
            int fit = 1;
            while (fit < word.size() && textWidth(word.left(fit + 1)) <= width)
                ++fit;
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

}  // namespace coreui
