// Measuring text in a widget's own font (the chosen display font), in twips, for the layouts
// that size controls from their text (TextFit.h holds the arithmetic). Heights are given as
// what a control of a design height needs now, so that at the design's point size every
// control keeps its design height.
#pragma once

#include "mainwindow/shell/TextFit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace fontfit {

// Height of one line of text in the widget's font.
float LineHeight(const QWidget* w);
// Height of one line in the same font at the design's point size.
float DesignLineHeight(const QWidget* w);
// Width of a text on one line in the widget's font.
float TextWidth(const QWidget* w, const QString& text);

// How far a titled frame's contents move down for its title in the chosen font, so that they
// start below the frame's line (0 for a frame without a title).
float TitleShift(const QGroupBox* frame);

// The caption a button was given (before any wrapping done here).
QString Caption(const QAbstractButton* b);
// Wraps a button's caption (a check box, option button or push button) onto lines that fit
// the width, indicator included; returns the height it needs for them.
float WrapButton(QAbstractButton* b, float width, float designHeight);
// What a button needs on one line, indicator and margins included.
float ButtonWidth(const QAbstractButton* b);
// The height a one-line control of the design height needs in its font now.
float OneLineHeight(const QWidget* w, float designHeight);

// The caption a label was given (before any wrapping done here).
QString Caption(const QLabel* label);
// The height a label of the design height needs at the given width: a word-wrapping label has
// its caption broken into lines that fit (between words; in Japanese where the writing
// changes), any other label one line.
float LabelHeight(QLabel* label, float width, float designHeight);
// The width a label's text needs on one line.
float LabelWidth(const QLabel* label);
// The width a framed value box needs to show a text whole and balanced: the text, the frame and
// margin on both sides, and on both sides the half "x" a framed label sets its text in by.
float FramedTextWidth(const QLabel* box, const QString& text);

}  // namespace fontfit
