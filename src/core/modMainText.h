#pragma once
// Small text, number and locale helpers of the core module shared by every subsystem.
// The user's locale is read on every call (see vb::UserLocale); nothing is cached.
#include "core/OleDate.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class QFont;
class QSize;

namespace modMain {

// --- Locale and numbers ---

// sublanguage * 1024 + primary, each taken modulo 256.
int32_t MakeLangId(int primary, int sublanguage);
// The locale identifier of a language identifier with the default sort order.
int32_t MakeLcid(int32_t languageId);
// One item of the user's locale as the platform's locale query returns it: the text followed by a
// terminating null character. Items known here: 0x1009 calendar type ("1", Gregorian), 31 short date
// format, 32 long date format, 0x1D date separator, 0x1E time separator, 14 decimal separator,
// 15 thousands separator, 12 list separator. Any other item gives the null character alone.
QString GetLocaleText(int item);
// The separators of the user's short date and time formats ("/" and ":" in en_US, "." and ":" in de_DE).
QString DateSeparator();
QString TimeSeparator();

// True when the user's text of 1.5 holds no ".".
bool IsDecimalComma();
// "," in a point locale, ";" in a comma locale (field separator of exports and copies).
QString ListSeparator();
// A number, or a text read in the user's locale; in a comma locale "." counts as "," too, so "2.5"
// and "2,5" both read as 2.5. Throws std::invalid_argument for a text that is not a number and
// std::overflow_error beyond the single range.
float TextToSingle(const QString& value);
float TextToSingle(double value);
float TextToSingle(const QVariant& value);
// The numeric test after the same "." to "," replacement in a comma locale.
bool IsNumericText(const QString& text);
// value / 10^down * 10^up, each step held in single precision; -101 stays -101.
// Throws std::overflow_error when the result leaves the single range.
float RescaleValue(float value, int16_t up, int16_t down);

// --- Characters of IDs and names ---

// At least one character, each a blank, "*", "-", a digit or an ASCII letter.
bool IsIdText(const QString& text);
// Backspace (8) or the code of a character IsIdText accepts.
bool IsIdKey(int keyCode);
// The key filter of list names. With `wide` off a lower-case letter is accepted and turned into the
// upper-case one (keyCode changes); the apostrophe counts only with `wide` and `apostrophe` on.
bool CheckNameKey(int& keyCode, bool wide, bool apostrophe);
// Every character accepted by the same table (Backspace refused); an empty text is accepted.
bool IsNameText(const QString& text, bool wide, bool apostrophe);
// Every character a digit "0".."9"; an empty text gives true.
bool IsAllDigits(const QString& text);

// --- Tree and list keys ("12 G": payload, blank, type letter) ---

// 0 for an empty key; else the text before the first blank as a whole number. Throws
// std::invalid_argument for a key without a blank or with a payload that is not a number.
int32_t KeyNumber(const QString& key);
// The key without its last two characters; "" for a key shorter than three characters.
QString KeyPayload(const QString& key);
// The text after the last blank (the whole key when it has none).
QString KeyLetter(const QString& key);

// --- Cells and texts ---

// The null event date, 1900-01-01 00:00:00, which stands for an unreadable stored date.
inline constexpr OleDate kNullEventDate = 2.0;
// "-----" for -118 whatever the date; "*****" for the null event date (or no date at all);
// else "MM/dd hh:mm:ss" with the user's date and time separators.
QString FormatEventTime(float value, OleDate date);
QString FormatEventTime2(float value, OleDate date);
// Takes the number that follows the first "(" (or starts the text when there is none) out of the
// text: "Methane(50%LEL)" gives "50" and "Methane(%LEL)".
void SplitParenNumber(const QString& text, QString& rest, QString& number);

// --- Windows ---

// Copies bold, italic, family, size, strike-out, underline and weight.
void CopyFont(QFont& target, const QFont& source);
// The client area of a window (its contentsRect().size() in pixels) in twips (15 per pixel),
// rounded halves to even. It takes the size, not the window, so that core needs no widgets.
void GetClientSizeTwips(const QSize& client, int32_t& width, int32_t& height);

}  // namespace modMain
