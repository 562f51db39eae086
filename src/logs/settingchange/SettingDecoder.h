#pragma once
// Turns two setting images of the setting-change log into readable change lines: one line per
// setting item whose bytes differ, "name<TAB>new value". A pure function over the two texts;
// the items are one table (offset, bytes, name, rule) read by one small function per value rule.
//
// The image text holds two hexadecimal digits per byte (either case); a stored image has 152
// bytes. Only bytes 0..142 carry items: the gas blocks of gas 1 (0..33) and gas 2 (34..67), then
// the instrument's items (68..142).
//
// The instrument's two password numbers are never shown: their lines say that the number
// changed and show "****", so that a table of setting changes handed round does not give away
// the passwords that keep the instrument's settings from being changed.
#include <QString>
#include <QStringList>

#include <cstdint>

namespace settingchange {

inline constexpr int kImageBytes = 152;
inline constexpr int kDecodedBytes = 143;  // bytes 143..151 carry no item
inline constexpr int kGasBlockBytes = 34;
inline constexpr int kMaxLines = 83;       // 15 items per gas block, 53 instrument items
inline const QString kMaskedValue = QStringLiteral("****");

struct DecodeResult {
    bool ok = false;
    QStringList lines;  // in item order; empty when nothing changed
    QString error;      // why the texts could not be decoded
};

// The change lines from previous to current. A text that is not hexadecimal, of odd length or
// shorter than 143 bytes, or a previous text longer than the current, is refused (ok false,
// error says why); nothing is read outside the texts.
DecodeResult DecodeSettingChange(const QString& previous, const QString& current);

// An image text of all 0xFF bytes as long as text: the "previous" of a log's first change.
QString BlankImageLike(const QString& text);

// The value of a scaled alarm point: the pattern "#0", "#0.0", "#0.00", "#0.000" for 0..3
// decimals ("#0" for any other), with the user's decimal separator.
QString FormatSettingValue(float value, int16_t decimals);
// Base-2 digits of value, most significant first, without leading zeros; "" for 0 and below.
QString Dec2Bin(int16_t value);
// The number of base-2 digits ("1" counts one, any other character zero); std::overflow_error
// above 32767.
int16_t Bin2Dec(const QString& digits);

}  // namespace settingchange
