#pragma once
// The one rule for a text the user is shown, whatever it holds: a status line, a message box, a
// name in the line of files left, a line of a journal quoted, a reason written to be shown later.
// Such texts carry what was read back from disk (a name of megabytes, a planted line of NUL, ESC
// and CR bytes, a half of a surrogate pair): shown as they stand, they froze the window, drew
// over the box or reversed the text after them. So every such text goes through Text, with a
// bound of its place:
//
// - Length: at most `chars` UTF-16 code units, the mark "…" where the text was cut included;
//   the start, the end or both kept, as the place says (a file name keeps its end, a sentence its
//   start, a box both: what happened and the file it happened to). A text of several lines
//   keeps at most `lines`, its middle lines left out with a line "…" in their place.
// - Control characters: every control character (C0, DEL, C1), format character (such as the
//   U+202E that turns the text after it around), line or paragraph separator and half of a
//   surrogate pair is shown as U+FFFD, the character a text puts for one it cannot show: it
//   takes one place, so the user sees that something is there, and the fonts the program falls
//   back on all have it (none has the pictures of control characters, U+2400...). A text of
//   several lines keeps what lays its lines out, as the string table writes it: a line break
//   (LF or CR LF) and a tab.
// - Surrogate pairs: never split by a cut; a pair stands or goes whole.
//
// Cut is the same cut alone, for a text that is stored rather than shown (a value cut to its
// column): it changes no character it keeps.
#include <QByteArray>
#include <QString>

namespace shown {

// What stands for the part of a text left out.
inline constexpr char16_t kLeftOut = u'\u2026';
// What stands for a character that is not shown as it is.
inline constexpr char16_t kNotShown = u'\uFFFD';

// Which part of a text longer than its bound is shown.
enum class Keep { Start, End, StartAndEnd };

// The bound of a text in its place.
struct Bound {
    qsizetype chars;           // the most UTF-16 code units shown, "…" included (at least 2)
    Keep keep = Keep::Start;
    qsizetype lines = 1;       // 1: a text of one line, in which a line break is not shown as one
};

// The text as it is shown in a place of that bound (see above). A text shown once is shown again
// as it is.
QString Text(const QString& text, const Bound& bound);

// How bytes read back from a file write their text.
enum class Encoding { Utf8, PercentEncodedUtf8 };

// Bytes read back from a file (a line of a journal), shown as Text shows their text: decoded
// (a byte that is no part of a character becomes U+FFFD), then bounded. Only the bytes that can
// be shown are decoded, so a line of megabytes costs no more than a short one.
QString Bytes(const QByteArray& bytes, const Bound& bound, Encoding encoding = Encoding::Utf8);

// At most most code units of text (most > 0), its start kept, without a mark and without a
// character changed; a surrogate pair at the cut goes whole.
QString Cut(const QString& text, qsizetype most);

}  // namespace shown
