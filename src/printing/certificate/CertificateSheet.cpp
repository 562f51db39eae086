/*
 * Describes the certificate editor's sheet as a fixed list of named boxes: buttons, section
 * titles, value labels, sub-captions and the seven text boxes. Each box carries its rectangle, its
 * index into a caption, slot or text list, centring, and its label offset. The list is built once,
 * on the first call of CertificateSheet. FindSheetBox looks boxes up in it by name. FitEditor
 * sizes the window and its scroll bar for a given work area.
 */
#include "printing/certificate/CertificateSheet.h"

#include "printing/certificate/CertificateFields.h"

#include <cmath>

namespace certificate {

namespace {

using K = SheetBox::Kind;

// The title column's width is also the left edge of every value and sub-caption box at x = 2415.
constexpr int kTitleWidth = 2415;
constexpr int kLine = 375;

std::vector<SheetBox> Build()
{
    std::vector<SheetBox> boxes;
    const auto add = [&boxes](K kind, const QString& name, QRect rect, int index = -1, bool centred = false,
                              int labelTop = 60) { boxes.push_back({kind, name, rect, index, centred, labelTop}); };

    add(K::Button, QStringLiteral("Frame1"), {5040, 0, 2295, 495});
    add(K::Button, QStringLiteral("optLeft"), {360, 165, 735, 255});
    add(K::Button, QStringLiteral("optCenter"), {1200, 165, 855, 255});
    add(K::Button, QStringLiteral("cmdPrint"), {7440, 110, 1215, 375});
    add(K::Button, QStringLiteral("cmdClose"), {8760, 110, 855, 375});

    // Title column: top, height and label offset of each section's caption.
    struct Title { int top, height, labelTop; };
    // Each title starts where the previous one ends (480 + 375 = 855, 855 + 615 = 1470, 2460 +
    // 1875 = 4335), so the column stacks without gaps down to 10230.
    static constexpr Title kTitles[11] = {{480, 375, 60},  {855, 615, 180},  {1470, 615, 180}, {2085, 375, 60},
                                          {2460, 1875, 820}, {4335, 615, 110}, {4950, 855, 330}, {5805, 2235, 820},
                                          {8040, 855, 330}, {8895, 1335, 560}, {10230, 375, 60}};
    for (int i = 0; i < 11; ++i) {
        add(K::Title, QStringLiteral("Label2_%1").arg(i), {0, kTitles[i].top, kTitleWidth, kTitles[i].height}, i,
            true, kTitles[i].labelTop);
    }

    add(K::Value, QStringLiteral("lblDate_val"), {2415, 480, 7260, kLine}, -1, true);
    add(K::TextBox, QStringLiteral("txtLABO_NAME"), {2415, 855, 7260, 615}, LaboName);
    add(K::TextBox, QStringLiteral("txtLABO_ADR"), {2415, 1470, 7260, 645}, LaboAddress);
    add(K::Value, QStringLiteral("lblNumber_val"), {2415, 2085, 7260, kLine}, -1, true);
    static const char* const kDetector[5] = {"lblSerial_val", "lblManu_val", "lblModel_val", "lblStation_val",
                                             "lblUser_val"};
    // The five detector rows, 375 apart from 2460, fill the 1875 height of the GAS DETECTOR DATA
    // title.
    for (int j = 0; j < 5; ++j) {
        const int top = 2460 + j * kLine;
        add(K::SubCaption, QStringLiteral("Label3_%1").arg(j), {2415, top, 1455, kLine}, j);
        add(K::Value, QString::fromLatin1(kDetector[j]), {3870, top, 5800, kLine}, j, false, 60);
    }
    add(K::TextBox, QStringLiteral("txtSTD"), {2415, 4335, 7260, 615}, Standard);
    add(K::TextBox, QStringLiteral("txtTRACE"), {2415, 4950, 7260, 855}, Traceability);
    static const char* const kGasRows[6] = {"lblGas", "lblGasRange", "lblGasCons", "lblGasBefore", "lblGasAfter",
                                            "lblResult"};
    // Each result row has a sub-caption whose index runs 5 to 10, after the detector rows' 0 to 4,
    // then one value box per gas slot 1215 wide. Only the first row's caption is centred.
    for (int j = 0; j < 6; ++j) {
        const int top = 5805 + j * kLine;
        add(K::SubCaption, QStringLiteral("Label4_%1").arg(j), {2415, top, 2415, kLine}, 5 + j, j == 0);
        for (int i = 0; i < kGasSlots; ++i)
            add(K::Value, QStringLiteral("%1_%2").arg(QLatin1String(kGasRows[j])).arg(i),
                {4830 + i * 1215, top, 1215, kLine}, i, false);
    }
    add(K::TextBox, QStringLiteral("txtENV"), {2415, 8040, 7260, 855}, Environmental);
    add(K::TextBox, QStringLiteral("txtOBSERV"), {2415, 8895, 7260, 1335}, Observations);
    // The executor box starts at 6420 instead of 2415, leaving it narrower than the other text
    // boxes.
    add(K::TextBox, QStringLiteral("txtEXEC"), {6420, 10230, 3255, kLine}, Executor);
    return boxes;
}

}  // namespace

const std::vector<SheetBox>& CertificateSheet()
{
    // The static list is built on the first call and lives for the program, so pointers from
    // FindSheetBox stay valid.
    static const std::vector<SheetBox> boxes = Build();
    return boxes;
}

// Returns the first box with that name, or null when none has it.
const SheetBox* FindSheetBox(const QString& name)
{
    for (const SheetBox& b : CertificateSheet()) {
        if (b.name == name)
            return &b;
    }
    return nullptr;
}

// A work area at least the design height gets the design height with no scrolling. A shorter one
// gets its own height, and scrollMax works out to kSheetHeight minus the client height. For
// example, a client area 600 short of the sheet scrolls by 600.
EditorFit FitEditor(int workAreaHeight)
{
    EditorFit fit;
    const int designHeight = kClientHeight + kFrameHeight;
    fit.windowHeight = workAreaHeight >= designHeight ? designHeight : workAreaHeight;
    fit.clientHeight = fit.windowHeight - kFrameHeight;
    fit.scrollEnabled = workAreaHeight < designHeight;
    fit.scrollMax = fit.scrollEnabled ? int(std::lround(double(kSheetHeight) + kFrameHeight - fit.windowHeight)) : 0;
    if (fit.scrollEnabled) {
        fit.scrollBar = QRect(kSheetWidth, 0, kScrollWidth, fit.clientHeight);
        fit.viewport = QRect(0, 0, kClientWidth - kScrollWidth, fit.clientHeight);
    } else {
        // Without scrolling the bar keeps a fixed placement and the viewport shows the sheet's
        // full height.
        fit.scrollBar = QRect(11040, 0, kScrollWidth, kSheetHeight);
        fit.viewport = QRect(0, 0, 11415, kSheetHeight);
    }
    return fit;
}

}  // namespace certificate
