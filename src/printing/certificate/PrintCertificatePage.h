// The printed calibration report: one portrait page of eleven ruled sections inside a thick
// frame, each with its caption in a left column and its content to the right, and "1/1" at the
// bottom. It is drawn after the job's page header (the centred title) and reads nothing but the
// fields it is given.
#pragma once

#include "printing/certificate/CertificateFields.h"

#include <QFont>
#include <QString>

namespace print {
class Surface;
}

namespace certificate {

// The face of the printed page, in which the editor measures what the report will print.
QFont ReportFace();
// The face the surface's page is written in (the job's page header sets it): the report's texts
// take its families so that the body matches the title in either language.
QFont PageFace(const print::Surface& surface);

// The page's measures in twips for a surface width and a row height R (the page face's line
// height at 8 pt plus 150).
struct PageLayout {
    double R = 0;
    double X0 = 1200;
    double Y0 = 0;
    double W = 0;
    double LW = 0;   // caption column
    double VW = 0;   // value column
    double VC = 0;   // value centre
    double GA = 0;   // gas area offset
    double CW = 0;   // gas column width
};
PageLayout CertificatePageLayout(double scaleWidth, double rowHeight);

// The section tops below Y0, in rows: section s (0 to 10) starts at Y0 + kSectionTop[s] * R.
inline constexpr double kSectionTop[12] = {0, 1, 3, 5, 7, 12, 14, 17, 23, 26, 30.4, 33.4};

// Line widths, in pixels of a 96 dpi screen: the frame and the rules that close a block, and
// every other rule.
inline constexpr double kThickLine = 2.0;
inline constexpr double kThinLine = 0.4;

// Draws the page in the surface's face. Leaves the surface at 9 pt, not bold, in that face.
void PrintCertificatePage(print::Surface& surface, const CertificateFields& fields);

// The width, in twips, a text line of the value column may take on a page of that width, so the
// editor can refuse what would run past the frame.
double ValueLineWidth(double scaleWidth);

}  // namespace certificate
