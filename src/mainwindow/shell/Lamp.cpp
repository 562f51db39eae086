/*
 * Draws a round lamp whose face and rim colours come from SetColors, defaulting to grey.
 */
#include "mainwindow/shell/Lamp.h"

#include <QPainter>

Lamp::Lamp(QWidget* parent) : QWidget(parent) {}

void Lamp::SetColors(const LampColors& colors)
{
    colors_ = colors;
    // Schedules a repaint so the new colours show.
    update();
}

void Lamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colors_.Rim, 2);
    p.setPen(pen);
    p.setBrush(colors_.Face);
    // The 2-pixel pen is centred on the outline, so the circle starts at 1,1 and shrinks by 2 to
    // stay inside the widget.
    const int side = std::min(width(), height()) - 2;
    p.drawEllipse(QRectF(1, 1, side, side));
}
