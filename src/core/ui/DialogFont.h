// The display font of the settings (ZL4.ini) on a dialog and every control in it.
#pragma once

class QWidget;

namespace coreui {

void ApplyDisplayFont(QWidget& dialog);

}  // namespace coreui

class QPushButton;
class QString;

namespace coreui {

// The width in pixels a push button needs to show the caption on one line with room on both
// sides: the style's frame and margin, and at least an average character between the caption
// and the frame, so that a large display font keeps its caption off the button's edges.
int PushButtonWidth(const QPushButton& button, const QString& caption);

}  // namespace coreui
