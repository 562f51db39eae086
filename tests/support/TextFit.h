// Whether every visible control of a window shows its text whole: the text, measured with the
// control's own font, fits the part of the control that draws text, and the control lies inside
// its parent (a control that runs past its parent's edge is cut there). Checks a measured property,
// not pixels.
//
//     const QStringList faults = support::TextsThatDoNotFit(dialog);
//     EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QTableView;
class QWidget;

namespace support {

// One line per control whose text is wider or taller than its room; empty when all fit. A push
// button's room leaves its frame and, beside the caption on either side, the style's margin or
// an average character of its font, whichever is more. The shown sections of a visible table's
// or tree's header count as controls: a section's caption, with the style's margins and the
// sort indicator where shown, fits the section.
QStringList TextsThatDoNotFit(const QWidget& window);

// One line per shown row of a table whose text in column `col`, measured in the table's font, is
// wider than the room the column leaves for text; empty when all fit.
QStringList CellsThatDoNotFit(const QTableView& table, int col);

// The display font the dialogs are checked in, as the program makes it from the designed name
// (Arial): its substitute, with the proportional gothic face for Japanese.
QFont DisplayFontForTest(qreal points);

// Sets the settings' display font to that font for the life of the guard.
class ScopedDisplayFont {
public:
    explicit ScopedDisplayFont(qreal points);
    ~ScopedDisplayFont();
    ScopedDisplayFont(const ScopedDisplayFont&) = delete;
    ScopedDisplayFont& operator=(const ScopedDisplayFont&) = delete;

private:
    QString name_;
    double size_;
};

}  // namespace support
