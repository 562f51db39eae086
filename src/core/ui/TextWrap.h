// Breaking a caption into lines that fit a width, for controls that show several lines.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace coreui {

// Breaks a caption at blanks into lines no wider than width; a word wider than the width (as in
// Japanese, which has no blanks) is broken between characters. A no-break space is no blank: the
// number and unit it joins stay on one line.
QStringList WrapWords(const QString& caption, float width, const std::function<float(const QString&)>& textWidth);

// The pieces WrapWords never breaks inside while the width holds them: the words, and in
// Japanese the runs of one kind of writing.
QStringList UnbreakableParts(const QString& caption);

}  // namespace coreui
