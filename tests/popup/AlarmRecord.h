#pragma once
// A small alarm-trend record in memory for the pop-up's tests: a %LEL/vol% infrared channel 0
// (Factor 20), a ppm channel 1 with one range, the temperature channel 2, n samples a minute apart.
#include "core/OleDate.h"
#include "logs/trend/clsAlarm.h"

#include <memory>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

inline void FillAlarm(clsAlarm& record, int samples)
{
    clsAlarm* r = &record;
    TrendHead& h = r->Head();
    h.Names = "al05100000_A1";
    h.Dates = OleDateFromParts(2020, 3, 5, 10, 0, 0);
    h.SerialNo = "A1";
    h.StationID = "ST1";
    h.UserID = "U1";
    h.Interval = 10;
    TrendGas& ir = h.Gas[0];
    ir.Name = "CH4";
    ir.Enable = true;
    ir.Unit = "vol%";
    ir.Full = 5;
    ir.Desit = 0.5f;
    ir.Point = 1;
    ir.Factor = 20;
    ir.Unit_l = "%LEL";
    ir.Full_l = 100;
    ir.Point_l = 0;
    ir.Warning = 1;
    ir.Alarm = 2;
    ir.Third = 4;
    TrendGas& co = h.Gas[1];
    co.Name = "CO";
    co.Enable = true;
    co.Unit = "ppm";
    co.Full = 500;
    co.Desit = 1;
    co.Point = 0;
    co.Warning = 25;
    co.Alarm = 50;
    co.Stel = 200;
    co.Twa = 25;
    TrendGas& t = h.Gas[2];
    t.Name = "TMP";
    t.Enable = true;
    t.Unit = "C";
    t.Full = 100;
    t.Point = 0;
    r->SetDataCount(static_cast<int16_t>(samples));
    for (int i = 0; i < samples; ++i) {
        r->SetDateTimes(i, h.Dates + (i - 180) / 1440.0);
        r->SetValue(0, i, 10);
        r->SetValue(1, i, 5);
        r->SetValue(2, i, 20);
    }
}

inline std::unique_ptr<clsAlarm> MakeAlarm(int samples)
{
    auto r = std::make_unique<clsAlarm>();
    FillAlarm(*r, samples);
    return r;
}
