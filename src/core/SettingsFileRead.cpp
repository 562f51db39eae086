// The reading of ZL4.ini: the lines split and taken apart into their values, the table of keys
// with what each key's values set, and the values that cannot work giving way to the built-in
// ones (the lines that did are returned for the status box). The writing is in SettingsFile.cpp.
#include "core/SettingsFile.h"

#include "core/AppPassword.h"
#include "core/TextNumbers.h"
#include "core/Vb.h"
#include "core/clsToken.h"
#include "core/modMain.h"
#include "platform/files/OwnFiles.h"
#include "platform/files/Reasons.h"
#include "platform/serial/SerialControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include <sys/stat.h>

namespace modMain {

namespace {

const QString kTab = QStringLiteral("\t");

// The values a fresh record holds: what a value that cannot work gives way to.
const Settings& BuiltIn()
{
    static const Settings builtIn;
    return builtIn;
}

// The values of one line: value 1 is the field after the key. A position past the last field
// reads as the empty text.
class LineValues {
public:
    LineValues(const clsToken& token, const QString& rawValue) : token_(token), rawValue_(rawValue) {}

    QString Text(int k) const { return k < token_.TokenCount() ? token_.Tokens(k) : QString(); }

    // A text value that the writer put between apostrophes because it holds a TAB, ";" or "'":
    // the line's whole value between its first and last apostrophe. Otherwise value 1.
    QString WholeText() const
    {
        const QString trimmed = TrimEnd(rawValue_);
        if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('\'')) && trimmed.endsWith(QLatin1Char('\'')))
            return trimmed.mid(1, trimmed.size() - 2);
        return Text(1);
    }

    bool Truth(int k) const { return Text(k).toUpper() == QStringLiteral("TRUE"); }

    bool Number(int k, double& value) const { return ParseNumber(Text(k), value); }

    // A number from 1 to count in the file, as a zero-based index; false when the value is not a
    // number or lies outside.
    bool Index(int k, int count, int& index) const
    {
        double value = 0;
        if (!Number(k, value))
            return false;
        const double zeroBased = vb::RoundHalfEven(value) - 1;
        if (zeroBased < 0 || zeroBased >= count)
            return false;
        index = static_cast<int>(zeroBased);
        return true;
    }

    int16_t Int16(int k, int16_t fallback) const { return Whole<int16_t>(k, fallback); }
    int32_t Int32(int k, int32_t fallback) const { return Whole<int32_t>(k, fallback); }

    // A whole number that works only from 1 up (a link time-out in seconds: at 0 no answer is
    // waited for; a retry count: at 0 the connect request is never sent). Anything else, a text
    // that is no number or a number beyond 16 bits among it, gives way to the built-in value.
    int16_t Positive16(int k, int16_t builtIn) const
    {
        double value = 0;
        if (Number(k, value)) {
            const double rounded = vb::RoundHalfEven(value);
            if (rounded >= 1 && rounded <= std::numeric_limits<int16_t>::max())
                return static_cast<int16_t>(rounded);
        }
        GaveWayTo(QString::number(builtIn));
        return builtIn;
    }

    // A decimal that works only from least to most; anything else gives way to the built-in value.
    float Within(int k, float least, float most, float builtIn) const
    {
        double value = 0;
        if (Number(k, value) && value >= least && value <= most)
            return static_cast<float>(value);
        GaveWayTo(vb::CStr(builtIn));
        return builtIn;
    }

    // The line's value cannot work and the built-in value holds instead.
    void GaveWayTo(const QString& builtIn) const
    {
        outcome_ = modMain::LoadReason(modMain::kTextBuiltInValueUsed, {builtIn});
    }
    // The line is left out for the reason given; its values are not repeated in the report.
    void LeftOut(const QString& outcome) const
    {
        outcome_ = outcome;
        valuesHidden_ = true;
    }
    QString Outcome() const { return outcome_; }
    bool ValuesHidden() const { return valuesHidden_; }

    float Single(int k, float fallback) const
    {
        double value = 0;
        if (!Number(k, value) || std::fabs(value) > std::numeric_limits<float>::max())
            return fallback;
        return static_cast<float>(value);
    }

    // A decimal that stands for "none" when the file gives -1.
    float Level(int k) const
    {
        const float value = Single(k, 0);
        return value == -1.0f ? -101.0f : value;
    }

    static bool ParseNumber(QString text, double& value)
    {
        // Decimals written with "." read correctly under a decimal-comma locale too.
        if (vb::DecimalSeparator() == QStringLiteral(","))
            text.replace(QLatin1Char('.'), QLatin1Char(','));
        if (!vb::IsNumeric(text))
            return false;
        try {
            value = vb::CDbl(text);
            return std::isfinite(value);
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    // Rounded half to even; a value that is not a number or does not fit takes the fallback.
    template <typename Int>
    Int Whole(int k, Int fallback) const
    {
        double value = 0;
        if (!Number(k, value))
            return fallback;
        const double rounded = vb::RoundHalfEven(value);
        if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
            return fallback;
        return static_cast<Int>(rounded);
    }

    static QString TrimEnd(const QString& text)
    {
        qsizetype end = text.size();
        while (end > 0 && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
            --end;
        return text.left(end);
    }

    const clsToken& token_;
    QString rawValue_;
    mutable QString outcome_;  // empty while the line's values are taken as read
    mutable bool valuesHidden_ = false;
};

using Apply = std::function<void(const LineValues&, Settings&)>;

void ApplyGasInst(const LineValues& v, Settings& s)
{
    int i = 0;
    if (!v.Index(1, kGasChannels, i))
        return;  // no channel number, or one the tables do not have: the line is skipped
    GasInstValues g;
    g.gasName = v.Text(2);
    g.GasEnabled = v.Truth(3);
    s.GasLocked[i] = v.Truth(4);
    g.GasPoint = v.Int16(5, 0);
    g.GasUnit = v.Text(6);
    g.Warning = v.Single(7, 0);
    g.Alarm = v.Single(8, 0);
    g.Stel = v.Level(9);
    g.Twa = v.Level(10);
    g.GasDesit = v.Single(11, 0);
    g.GasFullScale = v.Single(12, 0);
    g.AutoCalib = v.Single(13, 0);
    s.GasInst[i] = g;
    s.FactAutoCal[i] = v.Single(14, 0);
    s.GraphColors[i] = v.Int32(15, 0);
}

void ApplyChgGas(const LineValues& v, Settings& s)
{
    int g = 0;
    int c = 0;
    if (!v.Index(1, kGasChannels, g) || !v.Index(2, kGasChoices, c))
        return;  // not numbers, or outside the table: the line is skipped
    GasChoice& entry = s.GasTable[g][c];
    entry.Name = v.Text(3);
    entry.Enabled = v.Truth(4);
    entry.Locked = v.Truth(5);
    entry.Points = v.Int16(6, 0);
    entry.Unit = v.Text(7);
    entry.Warning = v.Single(8, 0);
    entry.Alarm = v.Single(9, 0);
    entry.STEL = v.Level(10);
    entry.TWA = v.Level(11);
    entry.Digit = v.Single(12, 0);
    entry.FullScale = v.Single(13, 0);
    entry.AutoCal = v.Single(14, 0);
}

void ApplyDefaultValue1(const LineValues& v, Settings& s)
{
    DefaultValue1Values d;
    d.CalLimit = v.Int16(1, 90);
    d.LcdBackLight = v.Int16(2, 30);
    d.AlarmMode = v.Int16(3, 1);
    d.Intervals = v.Int16(4, 5);
    // Written as a whole number; "TRUE" is still read as -1 for files that hold a truth value.
    d.DispCalLimit = v.Text(5).toUpper() == QStringLiteral("TRUE") ? int16_t(-1) : v.Int16(5, 0);
    d.CalCheck = v.Int16(6, 0);
    s.DefaultValue1 = d;
}

void ApplyDefaultValue2(const LineValues& v, Settings& s)
{
    DefaultValue2Values d;
    d.LogOverWrite = v.Int16(1, 1);
    d.FlowValue = v.Int16(2, 128);
    d.AlarmO2 = v.Int16(3, 1);
    d.AutoZero = v.Int16(4, 0);
    d.DemandZero = v.Int16(5, 1);
    s.DefaultValue2 = d;
}

void ApplyPassword(const LineValues& v, Settings& s)
{
    // Only a hash is accepted; anything else (the old scrambled form, a damaged hash) leaves the
    // built-in password, whose hash the next write stores. The user is told: the password that
    // guards deletion has changed under them.
    if (IsAppPasswordHash(v.Text(1))) {
        s.AppPasswordHash = v.Text(1);
        return;
    }
    v.LeftOut(modMain::LoadReason(s.AppPasswordHash.isEmpty() ? modMain::kTextBuiltInPassword
                                                              : modMain::kTextEarlierPassword));
}

void ApplyCommSettings(const LineValues& v, Settings& s)
{
    // Settings the port cannot take would leave it at the speed it was created with, where the
    // instrument never answers.
    const QString text = v.WholeText();
    serial::LineSettings parsed;
    if (serial::ParseLineSettings(text, parsed)) {
        s.CommSettings = text;
        return;
    }
    s.CommSettings = BuiltIn().CommSettings;
    v.GaveWayTo(s.CommSettings);
}

const QHash<QString, Apply>& KeyTable()
{
    static const QHash<QString, Apply> table = {
        {"EXECUTE COUNT", [](const LineValues& v, Settings& s) { s.ExecuteCount = v.Int32(1, 0); }},
        {"SERIAL LOG FILE", [](const LineValues& v, Settings& s) { s.SerialLogFile = v.Text(1).toUpper() == "ON"; }},
        {"FACTORY RECORD SUFFIX", [](const LineValues& v, Settings& s) { s.FactoryRecordSuffix = v.WholeText(); }},
        {"IRCOMM NUM", [](const LineValues& v, Settings& s) { s.IrCommNum = v.Int16(1, 4); }},
        {"COMM SETTINGS", ApplyCommSettings},
        {"TIMEOUT", [](const LineValues& v, Settings& s) { s.Timeout = v.Positive16(1, BuiltIn().Timeout); }},
        {"DELAY", [](const LineValues& v, Settings& s) { s.Delay = v.Int16(1, 100); }},
        {"RETRY", [](const LineValues& v, Settings& s) { s.Retry = v.Positive16(1, BuiltIn().Retry); }},
        {"AUTO LOAD MODE",
         [](const LineValues& v, Settings& s) {
             s.AutoLoad = v.Truth(1);
             s.AutoRemoveData = v.Truth(2);
             s.AutoTerminate = v.Truth(3);
         }},
        {"FONT",
         [](const LineValues& v, Settings& s) {
             s.DisplayFont.Name = v.Text(1);
             s.DisplayFont.Size = v.Single(2, 9);
             s.DisplayFont.Bold = v.Truth(3);
             s.DisplayFont.Italic = v.Truth(4);
             s.DisplayFont.Underline = v.Truth(5);
         }},
        {"GRAPH COLOR",
         [](const LineValues& v, Settings& s) {
             s.ScaleColor = v.Int32(1, 1);
             s.BackColor = v.Int32(2, 15790320);
             s.CursorColor = v.Int32(3, 16728128);
             for (int i = 0; i < 3; ++i)
                 s.GraphColors[i] = v.Int32(4 + i, 0);
         }},
        {"LIMITDAYS", [](const LineValues& v, Settings& s) { s.LimitDays = v.Int16(1, 0); }},
        {"CALIB. RANGE",
         [](const LineValues& v, Settings& s) {
             for (int i = 0; i < 3; ++i)
                 s.CalibRange[i] = static_cast<float>(v.Int32(1 + i, 0));
         }},
        {"DEFAULTVALUE1", ApplyDefaultValue1},
        {"DEFAULTVALUE2", ApplyDefaultValue2},
        {"GAS INST", ApplyGasInst},
        {"CHGGAS", ApplyChgGas},
        {"DATA SELECT",
         [](const LineValues& v, Settings& s) { s.DataSelect = std::array<bool, 3>{v.Truth(1), v.Truth(2), v.Truth(3)}; }},
        {"SIZE VALUES",
         [](const LineValues& v, Settings& s) {
             WindowSize w;
             const float state = v.Single(1, 1);
             const double rounded = vb::RoundHalfEven(state);
             w.State = std::fabs(rounded) <= 32767 ? static_cast<int16_t>(rounded) : int16_t(1);
             w.Width = v.Single(2, 7680);
             w.Height = v.Single(3, 5760);
             s.SizeValues = w;
         }},
        {"PRT WIDTH",
         [](const LineValues& v, Settings& s) {
             for (int i = 0; i < 2; ++i)
                 s.PrtWidth[i] = v.Within(1 + i, kPrintWidthLeast, kPrintWidthMost, BuiltIn().PrtWidth[i]);
         }},
        {"ZL-4", ApplyPassword},
        {"DATALOCATION", [](const LineValues& v, Settings& s) { s.DataLocation = v.WholeText(); }},
        {"CALUNITONWAIT", [](const LineValues& v, Settings& s) { s.CalUnitOnWait = v.Int16(1, 120); }},
        {"CALSPANONWAIT", [](const LineValues& v, Settings& s) { s.CalSpanOnWait = v.Int16(1, 120); }},
        {"CALSPANOFFWAIT", [](const LineValues& v, Settings& s) { s.CalSpanOffWait = v.Int16(1, 30); }},
        {"COMPLETELY VIEW", [](const LineValues& v, Settings& s) { s.CompletelyView = v.Truth(1); }},
        {"COMPLETELY READ", [](const LineValues& v, Settings& s) { s.CompletelyRead = v.Truth(1); }},
        {"TREND SEARCH",
         [](const LineValues& v, Settings& s) {
             s.TrendSearchBefore = v.Int16(1, 0);
             s.TrendSearchAfter = v.Int16(2, 0);
         }},
    };
    return table;
}

// A line as the user is shown it: TABs as blanks, and cut short when it is long.
QString ShownLine(const QString& line)
{
    constexpr qsizetype kLongest = 60;
    QString shown = QString(line).replace(kTab, QStringLiteral(" ")).trimmed();
    if (shown.size() > kLongest)
        shown = shown.left(kLongest - 3) + QStringLiteral("...");
    return shown;
}

QStringList SplitLines(const QString& text)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normal.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Applies the text's setting lines; *taken counts the lines whose key the table knows.
QList<ReplacedLine> ApplySettingsText(const QString& text, Settings& settings, int* taken)
{
    clsToken token;
    token.ClearDelimiters();
    token.ClearStrings();
    token.ClearComments();
    token.AddComments(QStringLiteral(";"));
    token.AddDelimiters(kTab);
    token.AddStrings(QStringLiteral("'"));

    const QHash<QString, Apply>& keys = KeyTable();
    QList<ReplacedLine> replaced;
    const QStringList lines = SplitLines(text);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        try {
            token.SetSource(line);
        } catch (const std::exception&) {
            continue;  // a line the tokenizer cannot take (too long, too many fields) carries no setting
        }
        if (token.TokenCount() < 2)
            continue;
        const auto apply = keys.constFind(token.Tokens(0).toUpper());
        if (apply == keys.constEnd())
            continue;
        ++*taken;
        QString rawValue = line.mid(line.indexOf(kTab) + 1);
        while (rawValue.startsWith(kTab))
            rawValue.remove(0, 1);
        const LineValues values(token, rawValue);
        (*apply)(values, settings);
        if (!values.Outcome().isEmpty())
            replaced << ReplacedLine{int(n + 1), ShownLine(values.ValuesHidden() ? token.Tokens(0) : line),
                                     values.Outcome()};
    }
    return replaced;
}

}  // namespace

QList<ReplacedLine> ReadSettingsText(const QString& text, Settings& settings)
{
    int taken = 0;
    return ApplySettingsText(text, settings, &taken);
}

const ownfiles::Kind& SettingsFileKind()
{
    static const ownfiles::Kind kind{"settings file", "the program", kMaxSettingsFileBytes, kTextSettingsFileWord,
                                     reasons::kTextTheProgram};
    return kind;
}

SettingsFileFound FindSettingsFile(const QString& path, const struct stat* read)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat named{};
    if (::lstat(name.constData(), &named) != 0 || !S_ISLNK(named.st_mode))
        return {};
    struct stat leads{};
    if (read)
        leads = *read;
    else if (::stat(name.constData(), &leads) != 0)
        return {true, false, named.st_dev, named.st_ino};
    return {true, true, leads.st_dev, leads.st_ino};
}

QList<ReplacedLine> ReadSettingsFile(const QString& path, Settings& settings, QString* refused,
                                     SettingsFileFound* found)
{
    if (refused)
        refused->clear();
    if (found)
        *found = FindSettingsFile(path);
    // A link is followed, as the writing follows it; what it leads to must be an ordinary file
    // within the bound. A file that cannot be read (none there yet) leaves the built-in settings,
    // and the exit writes it, or says why it cannot (a folder there); anything else (a FIFO, a
    // device, a socket, a file over the bound) is told, and kept.
    if (QFileInfo(path).isDir())
        return {};
    QByteArray bytes;
    bool unreadable = false;
    struct stat read{};
    const QString why =
        ownfiles::ReadOwnFile(path, SettingsFileKind(), bytes, &unreadable, ownfiles::Links::Follow, &read);
    if (!why.isEmpty()) {
        if (refused && !unreadable)
            *refused = why;
        return {};
    }
    // The file read, not what the name may lead to a moment later.
    const SettingsFileFound through = FindSettingsFile(path, &read);
    if (found)
        *found = through;
    int taken = 0;
    QList<ReplacedLine> replaced = ReadSettingsBytes(bytes, settings, &taken);
    // A file elsewhere that holds something, but not one line the program knows, is no settings
    // file (a link pointed at a file of the user's by mistake): nothing of it was taken, and the
    // exit must not replace it with settings.
    if (through.link && taken == 0 && !bytes.trimmed().isEmpty()) {
        if (refused)
            *refused = LoadReason(kTextNoSettingLine);
        return {};
    }
    return replaced;
}

QList<ReplacedLine> ReadSettingsBytes(const QByteArray& bytes, Settings& settings, int* taken)
{
    // Files are UTF-8; one written by an older program in a Windows code page is read as Latin-1
    // rather than losing its non-ASCII characters.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    int known = 0;
    QList<ReplacedLine> replaced = ApplySettingsText(text, settings, &known);
    if (taken)
        *taken = known;
    return replaced;
}

QString ReplacedLineText(const QString& path, const ReplacedLine& replaced)
{
    return modMain::LoadReason(modMain::kTextSettingsLine,
                               {QDir::toNativeSeparators(path), replaced.number, replaced.line, replaced.outcome});
}

}  // namespace modMain
