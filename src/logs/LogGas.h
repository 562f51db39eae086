#pragma once
// The settings and summary of one gas of a log as the trend and history records hold them (their
// bag, GasListInfo, is logs/RecordBags.h).
#include "core/OleDate.h"

#include <QString>

#include <cstdint>

struct LogGas {
    QString Name;
    float Full = -101, Desit = -101;
    int16_t Point = -101;
    QString Unit;
    float Max = -101, Min = -101, Avr = -101;
    OleDate MaxDate = 2.0, MinDate = 2.0;
    bool Enable = false;
    float Warning = -101, Alarm = -101, Stel = -101, Twa = -101, Ratio = -101, Third = -101;
    int16_t LoFlag = 0;
    float Change = -101, Factor = -101, Full_l = -101, Desit_l = -101;
    int16_t Point_l = -101;
    QString Unit_l = QStringLiteral("-101");
    float UpperLimit = -101;
};
