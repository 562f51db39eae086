// How the printed report breaks the seven texts into lines, one rule for the page and for the
// editor's check: a text the page would not print whole is refused before it is stored.
//
// A text prints on one line when it holds no line break (CR LF) and at most 59 characters.
// Otherwise the section's rule cuts it by characters, never by width:
//  * two lines (laboratory name and address, standard): each line runs to the next CR LF,
//    however long, else 59 characters;
//  * three or five lines (traceability, conditions; observations): a line runs to a CR LF that
//    starts within its first 61 characters, else 59 characters; the text stops early once the
//    rest fits on one line.
// What is left after the last line is not printed.
#pragma once

#include "printing/certificate/CertificateFields.h"

#include <QString>

#include <functional>
#include <vector>

namespace certificate {

enum class LineRule { OneLine, TwoLines, ThreeLines, FiveLines };

inline constexpr int kCharsPerLine = 59;

struct WrappedText {
    std::vector<QString> lines;
    bool wrapped = false;  // printed by the section's rule (else one line)
    QString dropped;       // what the page would not print
};

// The rule and the typing limit of each text box.
LineRule RuleOf(TextBox box);
int LimitOf(TextBox box);

WrappedText WrapText(const QString& text, LineRule rule);

// Whether a text prints as typed: whole (every line printed, and each no wider, as widthOf
// measures it in twips, than the width available to it), or why not.
enum class TextFit { Whole, TooManyLines, TooWide };
TextFit CheckText(const QString& text, LineRule rule, const std::function<double(const QString&)>& widthOf,
                  double availableWidth);

}  // namespace certificate
