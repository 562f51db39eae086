// Fitting the design's places to the chosen display font, in twips, as pure functions.
//
// The design places of the pages were drawn for the default display font (9 pt). A larger font
// needs taller rows, wider label columns and taller title bands; these functions grow what the
// text needs and nothing else, so with the default font every place stays as designed. Text is
// measured by the caller (the widgets, in the chosen font) and passed in, or measured through a
// callback, so tests give fixed measures.
#pragma once

#include "mainwindow/shell/Layout.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace layout {

// The point size the design was drawn for.
constexpr float kDesignPointSize = 9.0F;

// How far a titled frame's contents move down so that its title, in the chosen font, does not
// run into them: the growth of the title's line over the design font's line, never negative.
float CaptionShift(float lineHeight, float designLineHeight);

// The height a control needs for lines of text in the chosen font: its design height (drawn
// for as many lines of the design font as fit in it) grown by what the lines need beyond those.
float TextHeight(float designHeight, int lines, float lineHeight, float designLineHeight);

// A column of rows (a label, a field, a button) placed at design tops. Height is what the row
// needs now in the chosen font (at least its design height).
struct FlowRow {
    float DesignTop = 0;
    float DesignHeight = 0;
    float Height = 0;
};
// The rows' tops: a row that grew pushes the rows under it down, keeping the design's gap to
// the row above (at most kFlowGap, so empty design space left by hidden rows takes up growth).
// Rows are given in design order; with every row at its design height the tops are the design's.
constexpr float kFlowGap = 60.0F;
std::vector<float> FlowTops(const std::vector<FlowRow>& rows);
// The bottom of the flowed column plus the design's margin under the last row: the height an
// inner frame needs (never less than its design height).
float FlowHeight(const std::vector<FlowRow>& rows, const std::vector<float>& tops, float designHeight);

// A borderless inner frame holding a label column and a field column side by side.
struct FormInput {
    float DesignLabelLeft = 0;
    float DesignFieldLeft = 0;
    float DesignFieldWidth = 0;   // the widest field as designed
    float DesignWidth = 0;        // the inner frame as designed
    float Available = 0;          // the width the inner frame may take in its frame
    float LabelWidth = 0;         // the widest label on one line, in the chosen font
    float FieldWidth = 0;         // what the widest field's text needs (0: its design width)
    float MinFieldWidth = 1500;   // a field never gives up more than down to this
    // The narrowest the label column may become (its labels wrap); negative: the design's label
    // column. Given, the labels narrow before the field gives up any of its need.
    float MinLabelWidth = -1;
};
struct FormColumns {
    float FieldLeft = 0;
    float FieldWidth = 0;   // the widest field's width now
    float LabelWidth = 0;   // the label column's width: labels wider than this wrap
    float Width = 0;        // the inner frame's width
};
// The field column moves right when a label needs more room than the design gave it; the inner
// frame grows by as much. When that would not fit the available width, the widest field first
// gives up width down to MinFieldWidth, then the label column narrows (its labels wrap).
constexpr float kLabelGap = 60.0F;
FormColumns FitFormColumns(const FormInput& in);

// A caption under a picture on a button of the given size: the largest point size from
// pointSize down to minPointSize (half points) at which every word fits the width unbroken and
// the lines fit the height; at the smallest, words are broken between characters.
struct CaptionFit {
    float PointSize = 0;
    QString Text;   // lines joined with '\n'
};
CaptionFit FitCaption(const QString& caption, float width, float height, float pointSize, float minPointSize,
                      const std::function<float(const QString&, float)>& textWidth,
                      const std::function<float(float)>& lineHeight);
// The captions of a column of buttons of one size, in one point size: the largest at which
// every caption fits as FitCaption fits it, each caption wrapped at that size (a caption that
// fits larger alone would stand out among its smaller neighbours).
std::vector<CaptionFit> FitCaptions(const QStringList& captions, float width, float height, float pointSize,
                                    float minPointSize, const std::function<float(const QString&, float)>& textWidth,
                                    const std::function<float(float)>& lineHeight);

// Column widths with every column that is too narrow for its heading or content widened to
// what it needs: widths is what a layout step set, current the widths the grid has now, needed
// what each column's text needs (0: nothing). Columns wide enough are left as they are.
ColumnWidths WidenColumns(const ColumnWidths& widths, const std::vector<int>& current, const std::vector<int>& needed);

// Column widths for a grid whose shown columns share `room`: every shown column is first made
// as wide as its text needs (needed; 0: nothing); while the shown columns together are wider
// than the room, the columns wider than they need give up part of what they have over, each in
// proportion to it, never below their need. A room too small for the needs leaves every column
// at its need. Hidden columns keep their widths and take no room.
std::vector<int> FitColumns(std::vector<int> widths, const std::vector<int>& needed, const std::vector<bool>& hidden,
                            int room);

}  // namespace layout
