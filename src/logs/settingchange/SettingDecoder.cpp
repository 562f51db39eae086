/*
 * Turns two setting images, given as hexadecimal text, into "name\tvalue" lines for each setting
 * that changed. ReadImage checks each text and decodes its first kDecodedBytes bytes.
 * DecodeSettingChange then walks two gas blocks with kGasItems, followed by the instrument area
 * with kInstrumentItems. Each Item gives an offset, a size, a display Rule and, for Pick, its
 * table of texts. Changed decides whether the item differs, NameOf builds its line name, and
 * ValueOf formats the current image's bytes through one function per Rule. The previous image only
 * decides which items are listed.
 */
#include "logs/settingchange/SettingDecoder.h"

#include "core/Vb.h"
#include "core/modGasCommon.h"

#include <array>
#include <cmath>
#include <span>
#include <stdexcept>

namespace settingchange {

namespace {

using Bytes = std::span<const uint8_t>;

enum class Rule { Decimal, Word, FourDigits, Masked, Scaled, Bits, Text, Letter, Date, DateTime, Pick };
// How a gas block item's line is named: "gas1 ...", "★ gas1 ..." or the name alone.
enum class Prefix { None, Gas, Star };

// The texts of a code: byCode[code] for the first count codes, other for any other code.
struct Choices {
    // Room for four texts; count tells how many of them are used.
    std::array<const char16_t*, 4> byCode;
    int count;
    const char16_t* other;
};

// For example, a kOnOff code of 0 gives "OFF", 1 gives "ON", and 2 or more falls to other, "OFF"
// again.
const Choices kOnOff{{u"OFF", u"ON"}, 2, u"OFF"};
const Choices kDestination{{u"国内"}, 1, u"輸出"};
const Choices kLelStandard{{u"VLN", u"IEC", u"USA"}, 3, u""};
const Choices kAlarmAction{{u"自動リセット", u"自己保持"}, 2, u"自動リセット"};
const Choices kTwaOrSum{{u"TWA", u"積算"}, 2, u"TWA"};
const Choices kBuzzer{{u"LOW", u"HI"}, 2, u"LOW"};
const Choices kConfirmation{{u"OFF", u"LED", u"BUZZER", u"LED+BUZZER"}, 4, u""};
const Choices kThreeWay{{u"使用を確認する", u"使用不可"}, 2, u"何もしない"};
const Choices kFourOrAll{{u"4ガス"}, 1, u"ALLガス"};

// offset and bytes pick the item's slice of the decoded image; choices is read only by Rule::Pick,
// and prefix only by NameOf.
struct Item {
    int offset;  // in the gas block for gas items, in the image for the instrument's
    int bytes;
    const char16_t* name;
    Rule rule;
    const Choices* choices = nullptr;
    Prefix prefix = Prefix::None;
};

constexpr int kGasItemCount = 15;
const Item kGasItems[kGasItemCount] = {
    {0, 1, u" COMB", Rule::Decimal, nullptr, Prefix::Star},
    {1, 1, u" SUBCOMB", Rule::Decimal, nullptr, Prefix::Gas},
    {2, 1, u" 単位・小数桁", Rule::Bits, nullptr, Prefix::Gas},
    {3, 10, u" ガス名", Rule::Text, nullptr, Prefix::Gas},
    {13, 2, u" 1st警報点", Rule::Scaled, nullptr, Prefix::Gas},
    {15, 2, u" 2nd警報点", Rule::Scaled, nullptr, Prefix::Gas},
    {17, 2, u" 3rd警報点", Rule::Scaled, nullptr, Prefix::Gas},
    {19, 2, u" STEL警報点", Rule::Scaled, nullptr, Prefix::Gas},
    {21, 2, u" TWA警報点", Rule::Scaled, nullptr, Prefix::Gas},
    {23, 2, u" CAL濃度", Rule::Scaled, nullptr, Prefix::Gas},
    {25, 1, u" CALグループ", Rule::Letter, nullptr, Prefix::Gas},
    {26, 3, u" メンテナンスお知らせ日", Rule::Date, nullptr, Prefix::Gas},
    {29, 3, u" センサ交換日", Rule::Date, nullptr, Prefix::Gas},
    {32, 1, u"サプレスのONOFF設定", Rule::Pick, &kOnOff},
    {33, 1, u"ゼロ追尾のONOFF設定", Rule::Pick, &kOnOff},
};
constexpr int kUnitByte = 2;  // of a gas block: low four bits = decimals of its scaled items

constexpr int kInstrumentItemCount = 53;
const Item kInstrumentItems[kInstrumentItemCount] = {
    {68, 10, u"SEP No", Rule::Text},
    {78, 1, u"仕向け", Rule::Pick, &kDestination},
    {79, 2, u"バックライト時間", Rule::FourDigits},
    {81, 1, u"ｼﾘﾝﾀﾞ設定表示ONOFF", Rule::Pick, &kOnOff},
    {82, 1, u"ロングライフモードのONOFF設定", Rule::Pick, &kOnOff},
    {83, 1, u"可燃性LEL数値設定", Rule::Pick, &kLelStandard},
    {84, 1, u"余力表示設定", Rule::Pick, &kOnOff},
    {85, 1, u"IRセンサ単位", Rule::Decimal},
    {86, 1, u"IRｾﾝｻAir校正ONOFF", Rule::Pick, &kOnOff},
    {87, 1, u"UP校正フラグ", Rule::Decimal},
    {88, 1, u"警報動作", Rule::Pick, &kAlarmAction},
    {89, 1, u"TWA / 積算", Rule::Pick, &kTwaOrSum},
    {90, 1, u"アラーム機能", Rule::Pick, &kOnOff},
    {91, 1, u"ステルス設定ONOFF", Rule::Pick, &kOnOff},
    {92, 1, u"ステルスモータ設定", Rule::Pick, &kOnOff},
    {93, 1, u"ブザー音量", Rule::Pick, &kBuzzer},
    {94, 1, u"ｺﾝﾌｧｰﾒｰｼｮﾝ選択", Rule::Pick, &kConfirmation},
    {95, 1, u"ｺﾝﾌｧｰﾒｰｼｮﾝ音時間", Rule::Decimal},
    {96, 2, u"校正期限", Rule::Word},
    {98, 1, u"校正期限の表示", Rule::Pick, &kOnOff},
    {99, 1, u"校正期限ﾁｪｯｸ方法", Rule::Pick, &kThreeWay},
    {100, 1, u"校正期限ﾁｪｯｸガス", Rule::Pick, &kFourOrAll},
    {101, 2, u"バンプ期限設定値", Rule::Word},
    {103, 1, u"バンプ期限 ONOFF", Rule::Pick, &kOnOff},
    {104, 1, u"バンプ期限切れ動作", Rule::Pick, &kThreeWay},
    {105, 1, u"バンプ期限ﾁｪｯｸガス", Rule::Pick, &kFourOrAll},
    {106, 3, u"バッテリー交換日", Rule::Date},
    {109, 1, u"メンテナンスお知らせ表示", Rule::Pick, &kOnOff},
    {110, 1, u"メンテナンス切れ動作", Rule::Pick, &kThreeWay},
    {111, 1, u"メンテナンスﾁｪｯｸガス", Rule::Pick, &kFourOrAll},
    {112, 2, u"メンテナンスお知らせ日数", Rule::Word},
    {114, 1, u"バンプ時間秒", Rule::Decimal},
    {115, 1, u"バンプ許容差％", Rule::Decimal},
    {116, 1, u"バンプ失敗後の校正時間", Rule::Decimal},
    {117, 1, u"バンプ失敗後校正", Rule::Pick, &kOnOff},
    {118, 1, u"ID表示", Rule::Pick, &kOnOff},
    {119, 1, u"ゼロ追尾表示", Rule::Pick, &kOnOff},
    {120, 1, u"ゼロサプレス表示", Rule::Pick, &kOnOff},
    {121, 1, u"ランチブレーク", Rule::Pick, &kOnOff},
    {122, 1, u"キー操作音", Rule::Pick, &kOnOff},
    {123, 1, u"DISPモード設定ONOFF", Rule::Pick, &kOnOff},
    {124, 1, u"オートゼロ", Rule::Pick, &kOnOff},
    {125, 1, u"デマンドゼロ", Rule::Pick, &kOnOff},
    {126, 1, u"USERﾓｰﾄﾞﾊﾟｽﾜｰﾄﾞ", Rule::Pick, &kOnOff},
    {127, 1, u"MEINTEﾓｰﾄﾞﾊﾟｽﾜｰﾄﾞ", Rule::Pick, &kOnOff},
    {128, 2, u"USERﾓｰﾄﾞﾊﾟｽﾜｰﾄﾞ番号", Rule::Masked},
    {130, 2, u"MEINTEﾓｰﾄﾞﾊﾟｽﾜｰﾄﾞ番号", Rule::Masked},
    {132, 1, u"ﾊﾟｽﾜｰﾄﾞ保護", Rule::Pick, &kOnOff},
    {133, 2, u"インターバル周期", Rule::Word},
    {135, 1, u"上書き設定", Rule::Pick, &kOnOff},
    {136, 1, u"ﾜﾝﾀｯﾁ校正時間", Rule::Decimal},
    {137, 1, u"自動起床ONOFF", Rule::Pick, &kOnOff},
    {138, 5, u"起床日時", Rule::DateTime},
};

// ---- One function per value rule; b holds the item's bytes of the new image ---------------

int Word(Bytes b) { return b[0] << 8 | b[1]; }

QString DecimalValue(Bytes b) { return QString::number(b[0]); }
QString WordValue(Bytes b) { return QString::number(Word(b)); }
// Keeps the last four digits, padded with zeros: 7 gives "0007" and 12345 gives "2345".
QString FourDigitsValue(Bytes b) { return QString::number(Word(b)).rightJustified(4, QLatin1Char('0')).right(4); }
// Always eight digits: 5 gives "101", padded to "00000101". 0 gives an empty string from Dec2Bin,
// which pads to "00000000".
QString BitsValue(Bytes b) { return Dec2Bin(b[0]).rightJustified(8, QLatin1Char('0')); }

QString TextValue(Bytes b)
{
    // One character per byte in the Latin-1 range, with NUL shown as a blank, so the text keeps
    // the item's byte count.
    QString text;
    text.reserve(static_cast<qsizetype>(b.size()));
    for (uint8_t c : b)
        text.append(QChar(c == 0 ? ' ' : c));
    return text;
}

// "A" for 0, "B" for 1 ...; a code whose letter would lie beyond the ASCII range shows its
// number, so that no line depends on a code page.
QString LetterValue(Bytes b) { return b[0] <= 62 ? QString(QChar(65 + b[0])) : QString::number(b[0]); }

// Each byte is shown as an unpadded number in stored order: bytes 1, 2, 3 give "1/2/3".
QString DateValue(Bytes b) { return QStringLiteral("%1/%2/%3").arg(b[0]).arg(b[1]).arg(b[2]); }
QString DateTimeValue(Bytes b) { return QStringLiteral("%1/%2/%3 %4:%5").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]).arg(b[4]); }

QString PickValue(Bytes b, const Choices& c)
{
    // A code at or beyond count takes other: for kDestination, code 0 is the first text and any
    // other code shows the other text.
    return QString::fromUtf16(b[0] < c.count ? c.byCode[b[0]] : c.other);
}

QString ScaledValue(Bytes b, int decimals)
{
    // Two equal marker bytes DD, FE or FF are shown as their hex digits. Any other pair is decoded
    // as a word by DecodeCount and divided by 10 to the decimals.
    if (b[0] == b[1]) {
        switch (b[0]) {
        case 0xDD: return QStringLiteral("DDDD");
        case 0xFE: return QStringLiteral("FEFE");
        case 0xFF: return QStringLiteral("FFFF");
        default: break;
        }
    }
    const float value = static_cast<float>(modGasCommon::DecodeCount(Word(b)) / std::pow(10.0, decimals));
    // With decimals 1 the pattern is "#0.0". decimals can reach 15 from the low nibble, but
    // FormatSettingValue uses "#0" above 3.
    return FormatSettingValue(value, static_cast<int16_t>(decimals));
}

QString ValueOf(const Item& item, Bytes b, int decimals)
{
    switch (item.rule) {
    case Rule::Decimal: return DecimalValue(b);
    case Rule::Word: return WordValue(b);
    case Rule::FourDigits: return FourDigitsValue(b);
    // A Masked item shows only that it changed, never its bytes.
    case Rule::Masked: return kMaskedValue;
    case Rule::Scaled: return ScaledValue(b, decimals);
    case Rule::Bits: return BitsValue(b);
    case Rule::Text: return TextValue(b);
    case Rule::Letter: return LetterValue(b);
    case Rule::Date: return DateValue(b);
    case Rule::DateTime: return DateTimeValue(b);
    case Rule::Pick: return PickValue(b, *item.choices);
    }
    return {};
}

// A text item has changed when its texts differ (a zero byte reads as a blank, so a change only
// between the two is none); any other item when any of its bytes differs.
bool Changed(const Item& item, Bytes before, Bytes after)
{
    if (item.rule == Rule::Text)
        return TextValue(before) != TextValue(after);
    // Both spans have the item's size, so comparing from after.begin() stays within it.
    return !std::equal(before.begin(), before.end(), after.begin());
}

QString NameOf(const Item& item, int gasNumber)
{
    const QString name = QString::fromUtf16(item.name);
    switch (item.prefix) {
    case Prefix::None: return name;
    // For example, gas 2 with " CAL濃度" gives "gas2 CAL濃度"; Star gives "★ gas1 COMB" for gas 1.
    case Prefix::Gas: return QStringLiteral("gas") + QString::number(gasNumber) + name;
    case Prefix::Star: return QStringLiteral("★ gas") + QString::number(gasNumber) + name;
    }
    return name;
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    // -1 marks a character that is not a hexadecimal digit, upper or lower case.
    return -1;
}

// Checks a whole image text and reads its first kDecodedBytes bytes; why not, when it cannot.
QString ReadImage(const QString& text, const char* which, std::array<uint8_t, kDecodedBytes>& bytes)
{
    // The odd-length check comes first, so every pair i, i + 1 read below exists.
    if (text.size() % 2 != 0)
        return QStringLiteral("The %1 setting image has an odd number of digits (%2).").arg(QLatin1String(which)).arg(text.size());
    if (text.size() < 2 * kDecodedBytes)
        return QStringLiteral("The %1 setting image is too short: %2 bytes, at least %3 needed.")
            .arg(QLatin1String(which))
            .arg(text.size() / 2)
            .arg(kDecodedBytes);
    // The whole text is checked for hex, but bytes past kDecodedBytes are only validated, never
    // stored. Error messages give the byte index, i / 2.
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return QStringLiteral("The %1 setting image is not hexadecimal at byte %2.").arg(QLatin1String(which)).arg(i / 2);
        if (i / 2 < kDecodedBytes)
            bytes[static_cast<size_t>(i / 2)] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return {};
}

}  // namespace

DecodeResult DecodeSettingChange(const QString& previous, const QString& current)
{
    DecodeResult result;
    std::array<uint8_t, kDecodedBytes> before{};
    std::array<uint8_t, kDecodedBytes> after{};
    // The current image is checked first, so when both are bad its error is the one reported.
    // previous must not be longer than current, and each must hold at least kDecodedBytes bytes.
    result.error = ReadImage(current, "current", after);
    if (result.error.isEmpty())
        result.error = ReadImage(previous, "previous", before);
    if (result.error.isEmpty() && previous.size() > current.size())
        result.error = QStringLiteral("The previous setting image is longer than the current one (%1 and %2 bytes).")
                           .arg(previous.size() / 2)
                           .arg(current.size() / 2);
    if (!result.error.isEmpty())
        return result;

    const Bytes old(before);
    const Bytes now(after);
    // Compares the item's bytes at the same offset in both images and, when they differ, adds a
    // line with the new value.
    auto add = [&](const Item& item, int at, int gasNumber, int decimals) {
        const Bytes b = now.subspan(static_cast<size_t>(at), static_cast<size_t>(item.bytes));
        if (Changed(item, old.subspan(static_cast<size_t>(at), static_cast<size_t>(item.bytes)), b))
            result.lines << NameOf(item, gasNumber) + QLatin1Char('\t') + ValueOf(item, b, decimals);
    };
    for (int gas = 0; gas < 2; ++gas) {
        // Gas items are relative to their block: gas 2's CAL concentration, offset 23, lies at
        // kGasBlockBytes + 23.
        const int block = gas * kGasBlockBytes;
        // The decimals of the new image, whether or not that byte changed.
        const int decimals = after[static_cast<size_t>(block + kUnitByte)] & 0x0F;
        for (const Item& item : kGasItems)
            add(item, block + item.offset, gas + 1, decimals);
    }
    // Instrument items use image offsets. None of them has a gas prefix or the Scaled rule, so gas
    // number 0 and decimals 0 are never shown.
    for (const Item& item : kInstrumentItems)
        add(item, item.offset, 0, 0);
    result.ok = true;
    return result;
}

// A text of the same length made only of 'F' digits, so each byte reads 0xFF, like unwritten
// memory.
QString BlankImageLike(const QString& text) { return QString(text.size(), QLatin1Char('F')); }

QString FormatSettingValue(float value, int16_t decimals)
{
    static const QString kPatterns[] = {QStringLiteral("#0"), QStringLiteral("#0.0"), QStringLiteral("#0.00"),
                                        QStringLiteral("#0.000")};
    // decimals outside 0..3 use "#0", a whole number.
    const QString& pattern = decimals >= 0 && decimals <= 3 ? kPatterns[decimals] : kPatterns[0];
    return vb::FormatSingle(value, pattern);
}

QString Dec2Bin(int16_t value)
{
    QString digits;
    // Builds the binary digits most significant first by repeated halving: 6 gives "110". Zero and
    // negative values give an empty string.
    for (int v = value; v > 0; v /= 2)
        digits.prepend(v % 2 ? QLatin1Char('1') : QLatin1Char('0'));
    return digits;
}

int16_t Bin2Dec(const QString& digits)
{
    int32_t result = 0;
    for (QChar c : digits) {
        // Any character other than '1' counts as 0. The throw comes once the running value passes
        // 32767, for example at the sixteenth '1' of sixteen ones.
        result = result * 2 + (c == QLatin1Char('1') ? 1 : 0);
        if (result > 32767)
            throw std::overflow_error("the base-2 number is larger than 32767");
    }
    return static_cast<int16_t>(result);
}

}  // namespace settingchange
