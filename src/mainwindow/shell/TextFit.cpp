/*
 * Turns design places drawn for the default font into places for the chosen font, taking every
 * text measure as an argument or callback and keeping no state of its own. FlowTops pushes stacked
 * rows down by what each grew, and FlowHeight sizes their frame from those tops, so it must get
 * FlowTops' result for the same rows. FitFormColumns moves the field column right for wide labels,
 * then wins width back in a fixed order: labels, then field, then label column. FitCaption steps
 * one caption down in half points, and FitCaptions repeats it until one size suits all.
 * WidenColumns and FitColumns size grid columns against their text and the room.
 */
#include "mainwindow/shell/TextFit.h"

#include "core/ui/TextWrap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace layout {

float CaptionShift(float lineHeight, float designLineHeight)
{
    return std::max(0.0F, lineHeight - designLineHeight);
}

// With a 315 design height and a 200 design line, one design line fits; two lines of 220 need 440,
// so the height becomes 315 + (440 - 200) = 555.
float TextHeight(float designHeight, int lines, float lineHeight, float designLineHeight)
{
    // The design height holds as many lines of the design font as fit in it (at least one).
    const float designLines = designLineHeight > 0 ? std::max(1.0F, std::floor(designHeight / designLineHeight)) : 1.0F;
    return designHeight + std::max(0.0F, float(std::max(lines, 1)) * lineHeight - designLines * designLineHeight);
}

std::vector<float> FlowTops(const std::vector<FlowRow>& rows)
{
    std::vector<float> tops;
    tops.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0) {
            tops.push_back(rows[0].DesignTop);
            continue;
        }
        const FlowRow& above = rows[i - 1];
        const float designGap = rows[i].DesignTop - (above.DesignTop + above.DesignHeight);
        const float gap = std::min(designGap, kFlowGap);
        // The row above ends at its flowed top, not its design top, so growth adds up down the
        // column: a row at 0 designed 300 tall that now needs 400 pushes a row designed at 360
        // down to 400 + 60 = 460.
        const float aboveBottom = tops[i - 1] + std::max(above.Height, above.DesignHeight);
        tops.push_back(std::max(rows[i].DesignTop, aboveBottom + gap));
    }
    return tops;
}

float FlowHeight(const std::vector<FlowRow>& rows, const std::vector<float>& tops, float designHeight)
{
    if (rows.empty() || tops.size() != rows.size())
        return designHeight;
    const FlowRow& last = rows.back();
    const float margin = designHeight - (last.DesignTop + last.DesignHeight);
    const float bottom = tops.back() + std::max(last.Height, last.DesignHeight);
    return std::max(designHeight, bottom + margin);
}

FormColumns FitFormColumns(const FormInput& in)
{
    FormColumns r;
    // The lambda reads r at each call, so each step below recomputes the frame's width from the
    // columns as they stand then.
    const float rightMargin = std::max(0.0F, in.DesignWidth - (in.DesignFieldLeft + in.DesignFieldWidth));
    r.FieldWidth = std::max(in.DesignFieldWidth, in.FieldWidth);
    // A label at 120 needing 2000 puts the field at 120 + 2000 + 60 = 2180 when that is right of
    // its design column.
    r.FieldLeft = std::max(in.DesignFieldLeft, in.DesignLabelLeft + in.LabelWidth + kLabelGap);
    auto width = [&] { return std::max(in.DesignWidth, r.FieldLeft + r.FieldWidth + rightMargin); };
    r.Width = width();
    const float limit = std::max(in.Available, in.DesignWidth);
    if (in.MinLabelWidth >= 0 && r.Width > limit) {
        // The labels wrap first, down to the narrowest column they allow.
        const float floor = std::min(r.FieldLeft, in.DesignLabelLeft + in.MinLabelWidth + kLabelGap);
        r.FieldLeft = std::max(floor, r.FieldLeft - (r.Width - limit));
        r.Width = width();
    }
    if (r.Width > limit) {
        // The field gives up width first, down to its minimum (or its design width if that is less).
        const float floor = std::min(in.MinFieldWidth, in.DesignFieldWidth);
        r.FieldWidth = std::max(floor, r.FieldWidth - (r.Width - limit));
        r.Width = width();
    }
    if (r.Width > limit) {
        // Then the label column narrows, never left of the design's field column.
        r.FieldLeft = std::max(in.DesignFieldLeft, r.FieldLeft - (r.Width - limit));
        r.Width = width();
    }
    // Derived from the final field column, so a narrowed column gives a label width that makes the
    // labels wrap.
    r.LabelWidth = r.FieldLeft - kLabelGap - in.DesignLabelLeft;
    return r;
}

CaptionFit FitCaption(const QString& caption, float width, float height, float pointSize, float minPointSize,
                      const std::function<float(const QString&, float)>& textWidth,
                      const std::function<float(float)>& lineHeight)
{
    // Empty parts are dropped, so an empty caption has no words and passes the unbroken-word test
    // at the first size.
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto wrap = [&](float size) {
        const QStringList lines = coreui::WrapWords(caption, width, [&](const QString& t) { return textWidth(t, size); });
        return lines.isEmpty() ? caption : lines.join(QLatin1Char('\n'));
    };
    // With minPointSize above pointSize the loop never runs and the fallback below takes
    // pointSize.
    for (float size = pointSize; size >= minPointSize; size -= 0.5F) {
        const bool wordsFit = std::all_of(words.begin(), words.end(),
                                          [&](const QString& w) { return textWidth(w, size) <= width; });
        if (!wordsFit)
            continue;
        const QString text = wrap(size);
        if (float(text.count(QLatin1Char('\n')) + 1) * lineHeight(size) <= height)
            return {size, text};
    }
    // Reached when no size fit; the text is wrapped at the smallest size anyway and may then
    // exceed the height.
    const float smallest = std::min(pointSize, minPointSize);
    return {smallest, wrap(smallest)};
}

std::vector<CaptionFit> FitCaptions(const QStringList& captions, float width, float height, float pointSize,
                                    float minPointSize, const std::function<float(const QString&, float)>& textWidth,
                                    const std::function<float(float)>& lineHeight)
{
    std::vector<CaptionFit> fits;
    for (float size = pointSize;;) {
        fits.clear();
        // Each caption starts from the size tried, so common never exceeds it: at 9, captions
        // fitting at 9 and 8 give 8, and the next pass fits all at 8.
        float common = size;
        for (const QString& caption : captions) {
            fits.push_back(FitCaption(caption, width, height, size, minPointSize, textWidth, lineHeight));
            common = std::min(common, fits.back().PointSize);
        }
        // Every caption fitted at the size tried: that is the common size. Otherwise try again
        // from the smallest size one of them needed (the sizes only fall, so this ends).
        if (common >= size)
            return fits;
        size = common;
    }
}

ColumnWidths WidenColumns(const ColumnWidths& widths, const std::vector<int>& current, const std::vector<int>& needed)
{
    std::vector<int> final = current;
    // Columns past current's end start at 0, so any need there adds an entry.
    final.resize(std::max(current.size(), needed.size()), 0);
    for (const auto& [col, w] : widths)
        if (col >= 0 && size_t(col) < final.size())
            final[size_t(col)] = w;
    ColumnWidths r = widths;
    for (size_t c = 0; c < needed.size(); ++c)
        if (needed[c] > final[c])
            r.emplace_back(int(c), needed[c]);
    return r;
}

std::vector<int> FitColumns(std::vector<int> widths, const std::vector<int>& needed, const std::vector<bool>& hidden,
                            int room)
{
    auto shown = [&](size_t c) { return c >= hidden.size() || !hidden[c]; };
    auto need = [&](size_t c) { return c < needed.size() ? needed[c] : 0; };
    // Sums are kept in 64 bits so many wide columns cannot overflow an int.
    int64_t total = 0;
    int64_t spare = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        if (!shown(c))
            continue;
        widths[c] = std::max(widths[c], need(c));
        total += widths[c];
        spare += widths[c] - need(c);
    }
    // Clamped to spare so no column is cut below its need; a total within the room gives nothing
    // to cut.
    const int64_t over = std::min(total - room, spare);
    if (over <= 0)
        return widths;
    // Rounded up, so that the columns end within the room; no column gives more than it has over.
    for (size_t c = 0; c < widths.size(); ++c) {
        if (!shown(c))
            continue;
        const int64_t own = widths[c] - need(c);
        // Over 25 from columns with 40 and 20 spare (60): 1059 / 60 = 17 and 559 / 60 = 9, giving
        // 26 and ending within the room; spare is positive here, since over is.
        widths[c] -= static_cast<int>(std::min(own, (over * own + spare - 1) / spare));
    }
    return widths;
}

}  // namespace layout
