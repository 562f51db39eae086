// The editor's sheet as data: every box of the report sheet and every control of the editor's
// window at its designed place in twips, and how the window fits a screen's work area. The
// window only turns these into widgets.
#pragma once

#include <QRect>
#include <QString>

#include <vector>

namespace certificate {

// The client area of the window and the sheet it scrolls.
inline constexpr int kClientWidth = 11400;
inline constexpr int kClientHeight = 10680;
inline constexpr int kSheetWidth = 11000;
inline constexpr int kSheetHeight = 10650;
inline constexpr int kScrollWidth = 345;
// What the title bar and the borders add to the client area's height.
inline constexpr int kFrameHeight = 650;
inline constexpr int kSmallChange = 300;
inline constexpr int kLargeChange = 3000;

struct SheetBox {
    enum class Kind {
        Title,       // a section caption (index: the caption's number)
        Value,       // a fixed value (name: its label's name)
        SubCaption,  // a caption of the detector or result table
        TextBox,     // one of the seven texts (index: its TextBox)
        Button,      // Print, Close (name), the Align frame and its options
    };
    Kind kind = Kind::Title;
    QString name;
    QRect rect;       // twips on the sheet (options: within the Align frame)
    int index = -1;
    bool centred = false;
    int labelTop = 60;  // the label's offset from the box's top
};

// Every box of the sheet and every control above it.
const std::vector<SheetBox>& CertificateSheet();
// The box by its name; nullptr when there is none.
const SheetBox* FindSheetBox(const QString& name);

// The window fitted to a work area of that height (twips): at its designed size when the area
// holds it, else as high as the area with the sheet scrolling.
struct EditorFit {
    int windowHeight = 0;   // the whole window, title bar and borders included
    int clientHeight = 0;
    bool scrollEnabled = false;
    int scrollMax = 0;
    QRect scrollBar;        // twips in the client area
    QRect viewport;         // the part of the client area that shows the sheet
};
EditorFit FitEditor(int workAreaHeight);

}  // namespace certificate
