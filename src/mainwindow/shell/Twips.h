// Placing widgets by twips, the unit of every layout here (the conversion itself is
// platform/units/Twips.h).
#pragma once

#include "mainwindow/shell/Layout.h"
#include "platform/units/Twips.h"

#include <QWidget>

namespace twips {

// Moves and sizes a widget. Its edges are rounded, not its size, so that boxes sharing an edge
// in twips share it in pixels: side by side, never over one another or a pixel apart. Negative
// sizes (a window smaller than a design) become 0.
inline void Place(QWidget* w, const layout::Box& b)
{
    const int left = ToPixels(b.Left);
    const int top = ToPixels(b.Top);
    w->setGeometry(left, top, std::max(0, ToPixels(b.Left + b.Width) - left), std::max(0, ToPixels(b.Top + b.Height) - top));
}

// Moves a widget, keeping its size.
inline void Move(QWidget* w, float left, float top)
{
    w->move(ToPixels(left), ToPixels(top));
}

// Moves a widget and sets its width, keeping its height.
inline void MoveWidth(QWidget* w, float left, float top, float width)
{
    w->setGeometry(ToPixels(left), ToPixels(top), std::max(0, ToPixels(width)), w->height());
}

// A widget's design place, used when it is created.
inline void Design(QWidget* w, float left, float top, float width, float height)
{
    Place(w, {left, top, width, height});
}

inline float Width(const QWidget* w) { return static_cast<float>(FromPixels(w->width())); }
inline float Height(const QWidget* w) { return static_cast<float>(FromPixels(w->height())); }

}  // namespace twips
