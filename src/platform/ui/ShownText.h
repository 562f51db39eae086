// The bound on every text the user is shown in a box: a status line or a message box. A name
// read back from disk (a journal's line, a settings value) may be megabytes long, and laying out
// such a line held the window for minutes, past the program's end; no real message comes near
// the bound, so a text that passes it is none the user could read whole anyway.
#pragma once

#include "platform/files/Shown.h"

#include <QString>

namespace ui {

// The most characters (UTF-16 code units) of a text shown. The longest real texts are a sentence
// or two with a path or two in them: a path the user meets is a few hundred characters, and even
// one at the system's limit (PATH_MAX, 4096 bytes, of which the store's own names use far less)
// leaves the sentence around it readable. Laying out a line of this many characters takes no
// time a user notices.
inline constexpr qsizetype kMostShownChars = 4000;
// The most lines of a text shown: a message box of more lines than a screen holds hides its own
// buttons. The longest real message lists a dozen problems.
inline constexpr qsizetype kMostShownLines = 40;
// What stands for the text left out.
inline constexpr char16_t kLeftOut = shown::kLeftOut;

// The text as a box shows it, by the rule of every text shown (shown::Text): within the bounds,
// its middle left out ("…") so that both its start (what happened) and its end (the file name)
// stay. Lines beyond kMostShownLines are left out as whole lines, a line "…" in their place;
// then characters beyond kMostShownChars, within a line. Its line breaks and tabs stay; other
// control and format characters are shown as U+FFFD.
QString ShownText(const QString& text);

}  // namespace ui
