// The display font: one road by which every window and every control in it gets it, so that
// all of them draw in one face (Japanese included).
#pragma once

#include "core/Settings.h"

#include <QFont>

class QWidget;

namespace coreui {

// A stored font setting as it is drawn: the named face (Arial where none is stored) with its
// system substitute and the proportional Japanese face after it, so that Japanese glyphs come
// from one face whatever window draws them.
QFont DisplayFontOf(const modMain::FontSetting& setting);

// Sets a font on a window and on every control in it, the font's list of faces kept whole (a
// family set alone drops it, and Japanese then falls back to the system's monospaced face).
// A control marked "designBold" keeps its weight; one marked "fixedFont" keeps its own font.
void ApplyFont(QWidget& window, const QFont& font);

// The display font of the settings (ZL4.ini) on a dialog and every control in it.
void ApplyDisplayFont(QWidget& dialog);

}  // namespace coreui

class QFontMetrics;
class QPushButton;
class QString;

namespace coreui {

// The width in pixels a push button needs to show the caption (its widest line, for a caption
// broken onto lines) with room on both sides: the style's frame and margin, and at least an
// average character between the caption and the frame, so that a large display font keeps its
// caption off the button's edges. With an empty caption, the room alone: what every push
// button adds to its caption.
int PushButtonWidth(const QPushButton& button, const QString& caption);

// The width in pixels of the widest line of a text broken onto lines.
int WidestLine(const QFontMetrics& fm, const QString& text);

}  // namespace coreui
