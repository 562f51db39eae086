#pragma once
// Graph data as a host fills it: series, sample dates a fixed number of seconds apart, readings.
#include "graph/GraphData.h"
#include "graph/GraphDraw.h"

#include <QFont>
#include <functional>

namespace graphtest {

inline const OleDate kStart = OleDateFromParts(2026, 5, 14, 8, 0, 0);

// n samples `step` seconds apart; series s gets reading(s, i).
inline void Fill(graph::GraphData& d, int series, int32_t n, const std::function<float(int, int32_t)>& reading,
                 int step = 1, const QString& format = QStringLiteral("#0.0"))
{
    // Red, green and blue, repeated past the third series (a shift of 32 bits would be undefined).
    for (int s = 0; s < series; ++s)
        d.AddSample(QStringLiteral("G%1").arg(s), 0x0000FF << (8 * (s % 3)), QStringLiteral("U%1").arg(s), format);
    for (int32_t i = 0; i < n; ++i) {
        d.SetValueX(i, kStart + double(i) * step / 86400.0);
        for (int s = 0; s < series; ++s)
            d.SetValueY(s, i, reading(s, i));
    }
    d.SampleCount = n;
}

inline graph::DrawSettings Settings()
{
    graph::DrawSettings s;
    s.Font = QFont(QStringLiteral("Arial"), 9);
    return s;
}

}  // namespace graphtest
