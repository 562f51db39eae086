// A round status lamp: a filled circle with a rim two pixels wide.
#pragma once

#include <QColor>
#include <QWidget>

// A face colour and a rim colour, as the lamps are painted.
struct LampColors {
    QColor Face;
    QColor Rim;
};

class Lamp : public QWidget {
    Q_OBJECT

public:
    explicit Lamp(QWidget* parent = nullptr);
    void SetColors(const LampColors& colors);
    LampColors Colors() const { return colors_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LampColors colors_{QColor(160, 160, 160), QColor(128, 128, 128)};
};
