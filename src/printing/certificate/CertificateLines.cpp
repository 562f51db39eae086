/*
 * Breaks the seven typed texts into printable lines by counting characters. RuleOf and LimitOf
 * give each text box its line rule and its typing limit. WrapText cuts a text by its rule and
 * keeps what would not print. CheckText runs that cut, then measures each line with the caller's
 * width function, so the editor refuses what the page would lose.
 */
#include "printing/certificate/CertificateLines.h"

namespace certificate {

namespace {

const QString kBreak = QStringLiteral("\r\n");

// The fallback after the switch gives one line should the enum ever hold a value the switch does
// not name.
int MaxLines(LineRule rule)
{
    switch (rule) {
    case LineRule::OneLine: return 1;
    case LineRule::TwoLines: return 2;
    case LineRule::ThreeLines: return 3;
    case LineRule::FiveLines: return 5;
    }
    return 1;
}

// One line off the front of rest: up to a line break at most maxBreak characters in (any
// distance when maxBreak < 0), else the first 59 characters.
QString TakeLine(QString& rest, qsizetype maxBreak)
{
    // The line stops before the CR LF, and rest resumes after its two characters, so the break
    // itself is never printed.
    const qsizetype p = rest.indexOf(kBreak);
    if (p >= 0 && (maxBreak < 0 || p <= maxBreak)) {
        const QString line = rest.left(p);
        rest = rest.mid(p + 2);
        return line;
    }
    // With no usable break, 59 characters are cut: a 70-character text gives 59, then 11.
    const QString line = rest.left(kCharsPerLine);
    rest = rest.mid(kCharsPerLine);
    return line;
}

}  // namespace

LineRule RuleOf(TextBox box)
{
    switch (box) {
    case LaboName:
    case LaboAddress:
    case Standard: return LineRule::TwoLines;
    case Traceability:
    case Environmental: return LineRule::ThreeLines;
    case Observations: return LineRule::FiveLines;
    case Executor: return LineRule::OneLine;
    }
    return LineRule::OneLine;
}

int LimitOf(TextBox box)
{
    // The limits are indexed in TextBox order, e.g. Observations allows 291 characters and
    // Executor 26.
    static constexpr int kLimits[kTypedTextCount] = {116, 116, 116, 174, 174, 291, 26};
    return kLimits[box];
}

WrappedText WrapText(const QString& text, LineRule rule)
{
    WrappedText out;
    // The one-line rule keeps the text whole, breaks and length included, and drops nothing.
    if (rule == LineRule::OneLine || (!text.contains(kBreak) && text.size() <= kCharsPerLine)) {
        out.lines.push_back(text);
        return out;
    }
    out.wrapped = true;
    QString rest = text;
    // The two-line rule takes exactly two lines, however far off the break: "A\r\nB\r\nC" gives
    // "A" and "B", with "C" dropped.
    if (rule == LineRule::TwoLines) {
        for (int k = 0; k < 2; ++k)
            out.lines.push_back(TakeLine(rest, -1));
        out.dropped = rest;
        return out;
    }
    const int limit = MaxLines(rule);
    bool last = false;
    while (true) {
        // A break that starts at character 61 or earlier (index 60) ends the line there.
        out.lines.push_back(TakeLine(rest, 60));
        if (last)
            break;
        // Example, five-line rule, 200 characters with no break: the lines take 59, 59 and 59,
        // leaving 23. That rest fits, so a fourth line takes it and nothing is dropped. With limit
        // 5, reaching four lines also forces one last line.
        if (int(out.lines.size()) >= limit - 1 || (!rest.contains(kBreak) && rest.size() <= kCharsPerLine))
            last = true;
    }
    out.dropped = rest;
    return out;
}

TextFit CheckText(const QString& text, LineRule rule, const std::function<double(const QString&)>& widthOf,
                  double availableWidth)
{
    const WrappedText wrapped = WrapText(text, rule);
    // Lost lines are reported before width. An empty widthOf skips the width check entirely.
    if (!wrapped.dropped.isEmpty())
        return TextFit::TooManyLines;
    for (const QString& line : wrapped.lines) {
        if (widthOf && widthOf(line) > availableWidth)
            return TextFit::TooWide;
    }
    return TextFit::Whole;
}

}  // namespace certificate
