// What the Calibration History page's Print buttons hand on: the kind of page (data type 4, the
// last calibrations, or 12, the last bump tests) and the list as the page shows it. The print
// job implements it; until one is given, the Print buttons stay disabled.
#pragma once

namespace grid {
class GridModel;
}

namespace history {

inline constexpr int kPrintLastCalibration = 4;
inline constexpr int kPrintLastBumpTest = 12;

class HistoryPrintJob {
public:
    virtual ~HistoryPrintJob() = default;
    // Asks for a printer and prints columns 0 to 6 of the list (a cancelled choice prints nothing).
    virtual void PrintList(int dataType, const grid::GridModel& list) = 0;
};

}  // namespace history
