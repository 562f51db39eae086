/*
 * Hosts the graph as a widget. It keeps the data, draws it through DrawGraph into its own picture
 * or onto a surface and rectangle the host set, and paints that picture with a cursor line over
 * it. Mouse and key input reach the host as signals, with positions in twips and keys, shifts and
 * buttons as numeric codes. Redraw is the single drawing path: it runs only with autoRedraw_ set
 * or inside Refresh, clears the picture, draws, keeps the event markers for SearchEvent and, when
 * asked, the drawn texts, then places the scroll bar and the cursor. Zooming and scrolling change
 * only the X window; Scrolled redraws at once, while SetZoom leaves that to the next redraw.
 */
#include "graph/uclVlnGraph.h"

#include "graph/GraphCursor.h"
#include "graph/GraphScale.h"
#include "platform/print/PainterSurface.h"
#include "platform/units/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Taken off the picture's height, between picture and scroll bar, whenever zoom is above 1.
constexpr int kScrollGapPixels = 4;  // 60 twips between the picture and the scroll bar

// The key codes the hosts' handlers compare with.
int KeyCode(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
        return graph::kKeyLeft;
    case Qt::Key_Up:
        return graph::kKeyUp;
    case Qt::Key_Right:
        return graph::kKeyRight;
    case Qt::Key_Down:
        return graph::kKeyDown;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    default:
        // Other keys below 0x100 pass on as their Qt code, which for letters and digits is their
        // ASCII code in capitals; any other key gives 0.
        return e->key() < 0x100 ? e->key() : 0;
    }
}

int ShiftBits(Qt::KeyboardModifiers m)
{
    // Shift with Ctrl gives 3.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int ButtonBits(Qt::MouseButtons b)
{
    // Press and release pass the one button that changed; a move passes all buttons held.
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

float Twips(double pixels)
{
    return float(pixels * twips::kTwipsPerPixel);
}

// A text measure on the surface drawn on; on the own picture, on a screen image in the drawing font.
template <typename Measure>
float MeasureText(const print::Surface* drawObj, const QFont& font, Measure measure)
{
    if (drawObj != nullptr)
        return float(measure(*drawObj));
    // A new image and surface are made for each measure; only the font matters, not the image's
    // size.
    QImage probe = print::ScreenImage(1, 1, Qt::white);
    print::PainterSurface surface(probe, Qt::white);
    surface.SetFont(font);
    return float(measure(surface));
}

}  // namespace

uclVlnGraph::uclVlnGraph(QWidget* parent) : QWidget(parent)
{
    // The drawing font follows the widget's font, here and in changeEvent.
    settings_.Font = font();
    setFocusPolicy(Qt::StrongFocus);
    // Tracking makes MouseMove fire with no button held.
    setMouseTracking(true);
    // paintEvent covers every pixel itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hslWidth = new QScrollBar(Qt::Horizontal, this);
    hslWidth->hide();
    connect(hslWidth, &QScrollBar::valueChanged, this, &uclVlnGraph::Scrolled);
    // The cursor's text; clicks pass through it to the graph.
    lblMsg = new QLabel(QStringLiteral("ALARM"), this);
    lblMsg->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblMsg->setAutoFillBackground(false);
    lblMsg->setStyleSheet(QStringLiteral("background: transparent;"));
    lblMsg->hide();
    picture_ = print::ScreenImage(1, 1, print::RgbColor(backColor_));
}

uclVlnGraph::~uclVlnGraph() = default;

int uclVlnGraph::AddSample(const QString& names, int32_t Colors, const QString& unit, const QString& Formats,
                           float FullScale, const QString& Formats_l, float FullScale_l)
{
    return data_.AddSample(names, Colors, unit, Formats, FullScale, Formats_l, FullScale_l);
}

void uclVlnGraph::Clear()
{
    data_.Clear();
    // The old markers go too, so SearchEvent finds nothing of a drawing whose data is gone.
    markers_.clear();
}

void uclVlnGraph::SetBackColor(int32_t colour)
{
    backColor_ = colour;
    update();
}

void uclVlnGraph::SetCursorColor(int32_t colour)
{
    cursorColor_ = colour;
    update();
}

void uclVlnGraph::SetCursorVisible(bool visible)
{
    cursorVisible_ = visible;
    // The label shows only if the last drawing placed the cursor.
    lblMsg->setVisible(visible && cursorDrawn_);
    update();
}

void uclVlnGraph::SetMinY(int SampleNum, float v)
{
    // An index that is not a series is ignored; like the other setters, the change waits for the
    // next redraw.
    if (data_.IsSeries(SampleNum))
        data_.series[size_t(SampleNum)].MinY = v;
}

void uclVlnGraph::SetMaxY(int SampleNum, float v)
{
    if (data_.IsSeries(SampleNum))
        data_.series[size_t(SampleNum)].MaxY = v;
}

void uclVlnGraph::SetSampleVisible(int SampleNum, bool visible)
{
    if (data_.IsSeries(SampleNum))
        data_.series[size_t(SampleNum)].Visible = visible;
}

QString uclVlnGraph::ValueName(int32_t Index) const
{
    return data_.IsSeries(Index) ? data_.series[size_t(Index)].Name : QString();
}

void uclVlnGraph::SetValueName(int32_t Index, const QString& name)
{
    if (data_.IsSeries(Index))
        data_.series[size_t(Index)].Name = name;
}

int32_t uclVlnGraph::ValueColor(int32_t Index) const
{
    return data_.IsSeries(Index) ? data_.series[size_t(Index)].Colour : 0;
}

void uclVlnGraph::SetValueColor(int32_t Index, int32_t colour)
{
    if (data_.IsSeries(Index))
        data_.series[size_t(Index)].Colour = colour;
}

void uclVlnGraph::SetSampleCount(int32_t count)
{
    data_.SampleCount = std::clamp<int32_t>(count, 0, graph::kMaxSamples + 1);
}

void uclVlnGraph::SearchEvent(float valueX, int32_t valueY, OleDate& EvtDate, QString& EvtName) const
{
    // Searches the markers of the last drawing, so a hit matches what is on screen.
    const graph::FoundEvent found = graph::SearchEvent(data_, markers_, valueX, valueY);
    EvtDate = found.Date;
    EvtName = found.Text;
}

void uclVlnGraph::SetZoom(int16_t z)
{
    // With fewer than two samples there is no window to zoom into.
    if (data_.SampleCount < 2 || z < 1)
        return;
    data_.Zoom = z;
    hslWidth->setVisible(z > 1);
    // 100 samples at zoom 4 give a scroll range of 0 to 74, a page step of 24, and samples 0 to 24
    // shown.
    const graph::ZoomWindow w = graph::ZoomFor(data_.SampleCount, z);
    {
        // Quiet while reset, so Scrolled does not redraw before the window is set.
        const QSignalBlocker quiet(hslWidth);
        hslWidth->setRange(0, std::max(0, w.ScrollMax));
        hslWidth->setPageStep(std::max(1, w.LargeChange));
        hslWidth->setSingleStep(1);
        hslWidth->setValue(0);
    }
    graph::ShowWindow(data_, w);
}

void uclVlnGraph::Scrolled(int value)
{
    // At zoom 4 with 100 samples, value 10 shows samples 10 to 35; Refresh draws even with
    // automatic redrawing off.
    graph::ShowWindow(data_, graph::ScrollTo(data_.SampleCount, data_.Zoom, value));
    Refresh();
}

float uclVlnGraph::CurrentX() const
{
    // Read from the host surface while one is set, else from where the own picture's last drawing
    // ended.
    return float(drawObj_ != nullptr ? drawObj_->CurrentX() : currentX_);
}

float uclVlnGraph::CurrentY() const
{
    return float(drawObj_ != nullptr ? drawObj_->CurrentY() : currentY_);
}

void uclVlnGraph::Refresh()
{
    forceRedraw_ = true;
    Redraw();
    forceRedraw_ = false;
}

void uclVlnGraph::Cls()
{
    // Every redraw clears the picture first: a picture of the right size is only refilled, so
    // a redraw costs no new image (a copy a host holds keeps its pixels, the image detaches).
    const QSize size = PictureSize();
    if (picture_.size() == size)
        picture_.fill(print::RgbColor(backColor_));
    else
        picture_ = print::ScreenImage(size.width(), size.height(), print::RgbColor(backColor_));
    // The current position restarts at the corner along with the cleared picture.
    currentX_ = currentY_ = 0;
    update();
}

float uclVlnGraph::TextWidth(const QString& s) const
{
    return MeasureText(drawObj_, settings_.Font, [&](const print::Surface& on) { return on.TextWidth(s); });
}

float uclVlnGraph::TextHeight(const QString& s) const
{
    return MeasureText(drawObj_, settings_.Font, [&](const print::Surface& on) { return on.TextHeight(s); });
}

float uclVlnGraph::xPos(float vals) const
{
    return graph::xPos(data_, vals);
}

float uclVlnGraph::yPos(float vals, int SampleNum) const
{
    return graph::yPos(data_, vals, SampleNum);
}

float uclVlnGraph::xData(float vals) const
{
    return graph::xData(data_, vals);
}

float uclVlnGraph::yData(float vals, int SampleNum) const
{
    return graph::yData(data_, vals, SampleNum);
}

void uclVlnGraph::PopupMenu(QMenu* Menu, int, std::optional<float> X, std::optional<float> Y, QAction* DefaultMenu)
{
    if (Menu == nullptr)
        return;
    if (DefaultMenu != nullptr)
        Menu->setDefaultAction(DefaultMenu);
    // Only both X and Y, in twips from the widget's corner, place the menu; otherwise it opens at
    // the mouse. exec returns when the menu closes.
    const QPoint at = X && Y ? mapToGlobal(QPoint(twips::ToPixels(*X), twips::ToPixels(*Y))) : QCursor::pos();
    Menu->exec(at);
}

void uclVlnGraph::SetMousePointer(int16_t pointer)
{
    mousePointer_ = pointer;
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,    Qt::CrossCursor,   Qt::IBeamCursor,    Qt::ArrowCursor,
        Qt::SizeAllCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,
        Qt::UpArrowCursor,   Qt::WaitCursor,     Qt::ForbiddenCursor, Qt::BusyCursor,   Qt::WhatsThisCursor,
        Qt::SizeAllCursor};
    // 99 uses the icon when one is set, and 1 to 15 index the table; 0, 99 without an icon and any
    // other value fall back to the inherited cursor.
    if (pointer == 99 && !mouseIcon_.isNull())
        setCursor(QCursor(mouseIcon_));
    else if (pointer > 0 && pointer < int16_t(std::size(shapes)))
        setCursor(shapes[pointer]);
    else
        unsetCursor();
}

void uclVlnGraph::SetMouseIcon(const QPixmap& icon)
{
    mouseIcon_ = icon;
    if (mousePointer_ == 99)
        SetMousePointer(99);
}

int uclVlnGraph::ScrollBarHeight() const
{
    return hslWidth->sizeHint().height();
}

QSize uclVlnGraph::PictureSize() const
{
    int h = height();
    // While zoomed, the scroll bar's strip and its gap are off the picture; the size stays at
    // least 1x1.
    if (data_.Zoom > 1)
        h -= ScrollBarHeight() + kScrollGapPixels;
    return {std::max(1, width()), std::max(1, h)};
}

void uclVlnGraph::RecordDrawnTexts(bool record)
{
    recordDrawnTexts_ = record;
    if (!record)
        drawnTexts_.clear();
}

void uclVlnGraph::Redraw()
{
    if (!autoRedraw_ && !forceRedraw_)
        return;
    const QSize size = PictureSize();
    // A zero width or height in the host rectangle takes the picture's size in twips.
    if (drawRect_[2] == 0)
        drawRect_[2] = Twips(size.width());
    if (drawRect_[3] == 0)
        drawRect_[3] = Twips(size.height());
    // With fewer than two series or no samples nothing is drawn, and the picture and markers keep
    // the last drawing.
    if (data_.series.size() < 2 || data_.SampleCount < 1)
        return;
    // The own picture is cleared even when a host surface is drawn on.
    Cls();
    drawnTexts_.clear();
    graph::DrawResult result;
    if (drawObj_ == nullptr) {
        // On the own picture the rectangle is the whole picture in twips, and the end position is
        // kept for CurrentX and CurrentY.
        print::PainterSurface surface(picture_, print::RgbColor(backColor_));
        result = graph::DrawGraph(data_, surface, QRectF(0, 0, Twips(size.width()), Twips(size.height())), settings_,
                                  recordDrawnTexts_);
        currentX_ = surface.CurrentX();
        currentY_ = surface.CurrentY();
    } else {
        result = graph::DrawGraph(data_, *drawObj_, QRectF(drawRect_[0], drawRect_[1], drawRect_[2], drawRect_[3]),
                                  settings_, recordDrawnTexts_);
    }
    markers_ = std::move(result.Markers);
    drawnTexts_ = std::move(result.Texts);
    // Placed under the picture after each draw, since a resize moves the bottom.
    if (hslWidth->isVisibleTo(this)) {
        const int h = ScrollBarHeight();
        hslWidth->setGeometry(0, height() - h - kScrollGapPixels, width(), h);
    }
    cursorDrawn_ = false;
    // A window of zero width leaves nothing to place the cursor on.
    if (result.Drawn)
        DrawCursor();
    lblMsg->setVisible(cursorVisible_ && cursorDrawn_);
    update();
}

void uclVlnGraph::DrawCursor()
{
    // The index is settled first, then the label is sized to its text; only then is the cursor
    // placed, since the place depends on the label's size in twips.
    graph::KeepCursorInWindow(data_);
    lblMsg->setText(graph::CursorText(data_));
    lblMsg->adjustSize();
    const graph::CursorPlace place = graph::PlaceCursor(data_, Twips(lblMsg->width()), Twips(lblMsg->height()));
    const int x = twips::ToPixels(place.LineX);
    // The line is drawn in paintEvent, not into the picture, so moving the cursor repaints without
    // drawing the graph again.
    cursorLine_ = QLine(x, twips::ToPixels(place.LineTop), x, twips::ToPixels(place.LineBottom));
    lblMsg->move(twips::ToPixels(place.LabelLeft), twips::ToPixels(place.LabelTop));
    cursorDrawn_ = true;
    lblMsg->setVisible(cursorVisible_);
    update();
}

void uclVlnGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture is opaque: only what it leaves uncovered (the scroll bar's strip) is filled.
    for (const QRect& r : QRegion(rect()).subtracted(QRegion(picture_.rect())))
        painter.fillRect(r, palette().window());
    painter.drawImage(0, 0, picture_);
    if (cursorVisible_ && cursorDrawn_) {
        QPen pen(print::RgbColor(cursorColor_));
        // The focus events repaint so this style follows the focus.
        pen.setStyle(hasFocus() ? Qt::SolidLine : Qt::DotLine);
        painter.setPen(pen);
        painter.drawLine(cursorLine_);
    }
}

void uclVlnGraph::resizeEvent(QResizeEvent*)
{
    Redraw();
}

void uclVlnGraph::mousePressEvent(QMouseEvent* event)
{
    int button = ButtonBits(event->button());
    int shift = ShiftBits(event->modifiers());
    float x = Twips(event->position().x());
    float y = Twips(event->position().y());
    // The host hears the press before the cursor moves to the last sample at or before the click's
    // X.
    emit MouseDown(button, shift, x, y);
    afterDoubleClick_ = false;
    data_.CursorIndex = float(graph::FindSampleIndex(data_, graph::xData(data_, x)));
    // XScale above 0 means the layout has given the window a width.
    if (data_.XScale > 0)
        DrawCursor();
}

void uclVlnGraph::mouseMoveEvent(QMouseEvent* event)
{
    int button = ButtonBits(event->buttons());
    int shift = ShiftBits(event->modifiers());
    float x = Twips(event->position().x());
    float y = Twips(event->position().y());
    emit MouseMove(button, shift, x, y);
}

void uclVlnGraph::mouseReleaseEvent(QMouseEvent* event)
{
    int button = ButtonBits(event->button());
    int shift = ShiftBits(event->modifiers());
    float x = Twips(event->position().x());
    float y = Twips(event->position().y());
    emit MouseUp(button, shift, x, y);
    // A release inside the widget makes a Click, unless it ends a double click.
    if (!afterDoubleClick_ && rect().contains(event->position().toPoint()))
        emit Click();
    afterDoubleClick_ = false;
}

void uclVlnGraph::mouseDoubleClickEvent(QMouseEvent*)
{
    // The flag keeps the double click's release from also firing Click.
    afterDoubleClick_ = true;
    emit DblClick();
}

void uclVlnGraph::keyPressEvent(QKeyEvent* event)
{
    int code = KeyCode(event);
    int shift = ShiftBits(event->modifiers());
    emit KeyDown(code, shift);
    const float labelPixels = float(lblMsg->height());
    // The label's height goes in pixels; the cursor is redrawn only when CursorKey reports true
    // and the window has a width.
    if (graph::CursorKey(data_, code, shift, labelPixels) && data_.XScale > 0)
        DrawCursor();
    if (!event->text().isEmpty()) {
        // KeyPress gets the first character's Unicode value.
        int ascii = event->text().at(0).unicode();
        emit KeyPress(ascii);
    }
}

void uclVlnGraph::keyReleaseEvent(QKeyEvent* event)
{
    int code = KeyCode(event);
    int shift = ShiftBits(event->modifiers());
    emit KeyUp(code, shift);
}

void uclVlnGraph::focusInEvent(QFocusEvent*)
{
    update();
}

void uclVlnGraph::focusOutEvent(QFocusEvent*)
{
    update();
}

void uclVlnGraph::changeEvent(QEvent* event)
{
    // The new font is used from the next redraw on; nothing is redrawn here.
    if (event->type() == QEvent::FontChange)
        settings_.Font = font();
    QWidget::changeEvent(event);
}
