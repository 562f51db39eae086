// uclVlnGraph: the trend-graph control. It holds series of readings over one table of sample
// dates with their events (GraphData), draws them with scales, event markers and a movable
// cursor onto its own picture or onto a surface a host hands over (a printer page), and passes
// its mouse and key input on to the host as signals.
//
// The hosts (the Data View page, the alarm-trend pop-up, the print job) reach it only through
// these members, named as they call them: a property is Name() to read and SetName(...) to
// write; members whose names begin with a lower-case letter keep it (valueX(), SetvalueX()).
// The picture is kept between redraws (Picture() hands it out for copying and saving); the
// cursor line and its read-out are drawn over it and are not part of it.
#pragma once

#include "core/OleDate.h"
#include "graph/GraphData.h"
#include "graph/GraphDraw.h"
#include "platform/print/Surface.h"

#include <QFont>
#include <QImage>
#include <QLine>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;

class uclVlnGraph : public QWidget {
    Q_OBJECT

public:
    explicit uclVlnGraph(QWidget* parent = nullptr);
    ~uclVlnGraph() override;

    int AddSample(const QString& names, int32_t Colors, const QString& unit, const QString& Formats = {},
                  float FullScale = 10, const QString& Formats_l = {}, float FullScale_l = 0);
    void Clear();

    int16_t Appearance() const { return appearance_; }
    void SetAppearance(int16_t value) { appearance_ = value; }
    int16_t BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int16_t value) { borderStyle_ = value; }
    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool value) { autoRedraw_ = value; }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool value) { setEnabled(value); }

    int32_t BackColor() const { return backColor_; }
    void SetBackColor(int32_t colour);
    int32_t ScaleColor() const { return settings_.ScaleColor; }
    void SetScaleColor(int32_t colour) { settings_.ScaleColor = colour; }
    int32_t CursorColor() const { return cursorColor_; }
    void SetCursorColor(int32_t colour);
    bool CursorVisible() const { return cursorVisible_; }
    void SetCursorVisible(bool visible);
    float DrawLineWidth() const { return settings_.DrawLineWidth; }
    void SetDrawLineWidth(float width) { settings_.DrawLineWidth = width; }
    float ScaleLineWidth() const { return settings_.ScaleLineWidth; }
    void SetScaleLineWidth(float width) { settings_.ScaleLineWidth = width; }

    // The surface drawn on: nullptr for the control's own picture. The host keeps a foreign
    // surface alive while it is set.
    print::Surface* DrawObj() const { return drawObj_; }
    void SetDrawObj(print::Surface* surface) { drawObj_ = surface; }
    // The rectangle on a foreign surface, in its twips; a width or height of 0 is the picture's.
    float SetDrawLeft() const { return drawRect_[0]; }
    void SetSetDrawLeft(float v) { drawRect_[0] = v; }
    float SetDrawTop() const { return drawRect_[1]; }
    void SetSetDrawTop(float v) { drawRect_[1] = v; }
    float SetDrawWidth() const { return drawRect_[2]; }
    void SetSetDrawWidth(float v) { drawRect_[2] = v; }
    float SetDrawHeight() const { return drawRect_[3]; }
    void SetSetDrawHeight(float v) { drawRect_[3] = v; }

    QString EventFlag(int SampleNum, int32_t Index) const { return data_.EventFlag(SampleNum, Index); }
    void SetEventFlag(int SampleNum, int32_t Index, const QString& text) { data_.SetEventFlag(SampleNum, Index, text); }
    // The highest sample index the control takes; larger than any log holds.
    static int32_t MaxSamples() { return graph::kMaxSamples; }
    static int32_t MaxEvents() { return graph::kMaxEvents; }
    bool EventVisible(int SampleNum) const { return data_.EventVisible(SampleNum); }
    void SetEventVisible(int SampleNum, bool visible) { data_.SetEventVisible(SampleNum, visible); }
    QString FormatX() const { return data_.FormatX; }
    void SetFormatX(const QString& format) { data_.FormatX = format; }
    QString ScaleXFormat() const { return data_.FormatX; }
    void SetScaleXFormat(const QString& format) { data_.FormatX = format; }
    QString FormatY(int SampleNum = 0) const { return data_.Series(SampleNum).FormatY; }
    void SetFormatY(const QString& format) { SetFormatY(0, format); }
    void SetFormatY(int SampleNum, const QString& format) { data_.Series(SampleNum).FormatY = format; }

    float MinX() const { return data_.MinX; }
    float MaxX() const { return data_.MaxX; }
    float MinY(int SampleNum = 0) const { return data_.Series(SampleNum).MinY; }
    float MaxY(int SampleNum = 0) const { return data_.Series(SampleNum).MaxY; }
    void SetMinX(float v) { data_.MinX = v; }
    void SetMaxX(float v) { data_.MaxX = v; }
    void SetMinY(float v) { SetMinY(0, v); }
    void SetMinY(int SampleNum, float v);
    void SetMaxY(float v) { SetMaxY(0, v); }
    void SetMaxY(int SampleNum, float v);
    // What every host sets after filling: zoom 1, the whole X range and the automatic Y scale of
    // series 0 (all limits 0).
    void ShowWholeRange()
    {
        SetZoom(1);
        SetMinX(0);
        SetMaxX(0);
        SetMinY(0);
        SetMaxY(0);
    }

    // The picture as last drawn.
    const QImage& Picture() const { return picture_; }
    // Opens a menu at (X, Y) twips of the picture, or at the mouse when they are left out.
    void PopupMenu(QMenu* Menu, int Flags = 0, std::optional<float> X = {}, std::optional<float> Y = {},
                   QAction* DefaultMenu = nullptr);

    int SampleDataCount() const { return data_.SeriesCount(); }
    void SetSampleDataCount(int) {}
    bool SampleVisible(int SampleNum) const { return data_.Series(SampleNum).Visible; }
    void SetSampleVisible(int SampleNum, bool visible);
    bool TestDisp() const { return false; }
    void SetTestDisp(bool) {}
    QString ValueName(int32_t Index) const;
    void SetValueName(int32_t Index, const QString& name);
    int32_t ValueColor(int32_t Index) const;
    void SetValueColor(int32_t Index, int32_t colour);

    OleDate valueX(int32_t Index) const { return data_.ValueX(Index); }
    void SetvalueX(int32_t Index, OleDate date) { data_.SetValueX(Index, date); }
    OleDate DataX(int32_t Number) const { return data_.ValueX(Number); }
    void SetDataX(int32_t Number, OleDate date) { data_.SetDataX(Number, date); }
    OleDate EventX(int GasNo, int32_t Number) const { return data_.EventX(GasNo, Number); }
    void SetEventX(int GasNo, int32_t Number, OleDate date) { data_.SetEventX(GasNo, Number, date); }
    float valueY(int Index, int32_t Number) const { return data_.ValueY(Index, Number); }
    void SetvalueY(int Index, int32_t Number, float value) { data_.SetValueY(Index, Number, value); }
    int32_t SampleCount() const { return data_.SampleCount; }
    void SetSampleCount(int32_t count);
    int16_t EventCount(int GasNo) const { return data_.EventCount(GasNo); }
    void SetEventCount(int GasNo, int16_t count) { data_.SetEventCount(GasNo, count); }

    // The event marker nearest to (valueX seconds, valueY twips of the picture) among those of
    // the last drawing; date 0 and "" when none is near enough.
    void SearchEvent(float valueX, int32_t valueY, OleDate& EvtDate, QString& EvtName) const;

    int16_t Zoom() const { return data_.Zoom; }
    // Shows the first 1/z of the samples, with the scroll bar when z is above 1. Ignored with
    // fewer than 2 samples and for a factor below 1. The host then calls Refresh.
    void SetZoom(int16_t z);

    float CurrentX() const;
    float CurrentY() const;
    // The drawing font; the host may change it in place (its Bold).
    QFont& Font() { return settings_.Font; }
    void SetFont(const QFont& font) { settings_.Font = font; }
    void Refresh();
    void Cls();
    float TextWidth(const QString& s) const;
    float TextHeight(const QString& s) const;
    float xPos(float vals) const;
    float yPos(float vals, int SampleNum = 0) const;
    float xData(float vals) const;
    float yData(float vals, int SampleNum = 0) const;
    QString TitleTop() const { return data_.TitleTop; }
    void SetTitleTop(const QString& title) { data_.TitleTop = title; }
    QString TitleBottom() const { return data_.TitleBottom; }
    void SetTitleBottom(const QString& title) { data_.TitleBottom = title; }
    float PosXStp() const { return data_.PosXStp; }
    void SetPosXStp(float) {}
    float PosYStp(int SampleNum = 0) const { return data_.Series(SampleNum).PosYStp; }
    void SetPosYStp(int, float) {}
    // The pointer over the picture: 0 the default, 1 arrow, 2 cross, 3 I-beam, 11 hourglass,
    // 99 the MouseIcon picture, and the other standard shapes.
    int16_t MousePointer() const { return mousePointer_; }
    void SetMousePointer(int16_t pointer);
    QPixmap MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const QPixmap& icon);

    // For tests and the hosts' own checks.
    const graph::GraphData& Data() const { return data_; }
    QScrollBar* hslWidth = nullptr;
    QLabel* lblMsg = nullptr;
    // Where the texts and event markers of the last drawing went, in twips of the picture: noted
    // only while a check of the drawing's layout asks for it (off by default), empty otherwise.
    void RecordDrawnTexts(bool record);
    const std::vector<graph::DrawnText>& DrawnTexts() const { return drawnTexts_; }
    // Where the cursor line stands on the picture, in pixels (-1 before any drawing).
    int CursorLinePixel() const { return cursorDrawn_ ? cursorLine_.x1() : -1; }

signals:
    void Click();
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void MouseDown(int& Button, int& Shift, float& X, float& Y);
    void MouseMove(int& Button, int& Shift, float& X, float& Y);
    void MouseUp(int& Button, int& Shift, float& X, float& Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The window's font, given to the control as to every control of a form, is its drawing font.
    void changeEvent(QEvent* event) override;

private:
    void Redraw();
    void DrawCursor();
    void Scrolled(int value);
    QSize PictureSize() const;
    int ScrollBarHeight() const;

    graph::GraphData data_;
    graph::DrawSettings settings_;
    std::vector<graph::DrawnMarker> markers_;
    std::vector<graph::DrawnText> drawnTexts_;
    bool recordDrawnTexts_ = false;
    QImage picture_;
    print::Surface* drawObj_ = nullptr;
    float drawRect_[4] = {0, 0, 1000, 1000};
    int32_t backColor_ = 0xFFFFFF;
    int32_t cursorColor_ = 0x0000FF;
    bool cursorVisible_ = true;
    bool cursorDrawn_ = false;
    QLine cursorLine_;
    bool autoRedraw_ = true;
    bool forceRedraw_ = false;
    bool afterDoubleClick_ = false;
    int16_t appearance_ = 1;
    int16_t borderStyle_ = 1;
    int16_t mousePointer_ = 0;
    QPixmap mouseIcon_;
    double currentX_ = 0;
    double currentY_ = 0;
};
