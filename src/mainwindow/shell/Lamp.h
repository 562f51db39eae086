// A round status lamp: a filled circle with a rim two pixels wide.
#pragma once

#include <QColor>
#include <QWidget>

// A face colour and a rim colour, as the lamps are painted.
struct LampColors {
    QColor Face;
    QColor Rim;
};

// Lit, off and failed (the red face is 254, not 255).
inline const LampColors kLampGreen{QColor(0, 255, 0), QColor(0, 192, 0)};
inline const LampColors kLampGrey{QColor(160, 160, 160), QColor(128, 128, 128)};
inline const LampColors kLampRed{QColor(254, 0, 0), QColor(192, 0, 0)};

class Lamp : public QWidget {
    Q_OBJECT

public:
    explicit Lamp(QWidget* parent = nullptr);
    void SetColors(const LampColors& colors);
    LampColors Colors() const { return colors_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LampColors colors_ = kLampGrey;
};
