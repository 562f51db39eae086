// The writing of ZL4.ini: the complete file as the program writes it at exit, its safe save, and
// the program's own load and save of the file in the application folder. The reading is in
// SettingsFileRead.cpp.
#include "core/SettingsFile.h"

#include "core/AppPassword.h"
#include "core/SafeSaveFile.h"
#include "core/TextNumbers.h"
#include "core/Vb.h"
#include "core/VbDate.h"
#include "core/modMain.h"

#include "platform/files/OwnFiles.h"

#include <QDir>
#include <QFile>

#include <cmath>

#include <sys/stat.h>

namespace modMain {

namespace {

// The separator between a key and each of its values on every setting line.
const QString kTab = QStringLiteral("\t");

// The settings file that the start refused to read (far too large, no file, no settings file
// behind a link): kept as it is by this run.
QString g_settingsKeptUnread;
// The settings file the start read, and what it found at its name: the exit writes there only.
QString g_settingsRead;
// LoadSettingsFile fills this through ReadSettingsFile, and each successful save refreshes it, so
// ChangedSinceStart compares against the latest state this run left at the name.
SettingsFileFound g_settingsFound;

// Why the exit may not write the settings file at path where the start found `found`, or "".
// Nothing, a regular file or a folder at the name is the program's own name as ever (a folder is
// told by the save); a link must be the one the start read through, leading to the same file (or
// still to nothing); anything else was put there while the program ran.
QString ChangedSinceStart(const QString& path, const SettingsFileFound& found)
{
    // lstat looks at the name itself. When it fails, or finds a regular file or a folder, nothing
    // blocks the write here; SafeSaveFile refuses a folder later.
    struct stat named{};
    if (::lstat(QFile::encodeName(path).constData(), &named) != 0 || S_ISREG(named.st_mode) || S_ISDIR(named.st_mode))
        return {};
    // A link passes only when the start also found a link and FindSettingsFile now gives an equal
    // result. A link that appeared since, or one that now leads elsewhere, is refused.
    if (S_ISLNK(named.st_mode))
        return FindSettingsFile(path) == found && found.link ? QString() : LoadReason(kTextSettingsLinkChanged);
    // Any other kind, such as a FIFO, a device or a socket, is refused with ownfiles::Refusal's
    // description of what is there.
    return LoadReason(kTextSettingsPutMeanwhile, {ownfiles::Refusal(named, SettingsFileKind())});
}

QString Dec(float value) { return vb::CStr(value); }

// Flags have two spellings: Upper for the Enabled fields of the gas lines, Truth for all other
// flags.
QString Truth(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
QString Upper(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }
QString Whole(int64_t value) { return QString::number(value); }
QString Quoted(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

// A text written as it stands unless the file syntax would take it apart.
QString FreeText(const QString& text)
{
    // Only a tab, ';' or quote makes a text quoted: a;b is written as 'a;b', while 921600,n,8,1 is
    // written bare.
    if (text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('\'')))
        return Quoted(text);
    return text;
}

// At most four decimals, in the general form otherwise.
QString FontSize(float size) { return vb::CStr(static_cast<float>(std::round(static_cast<double>(size) * 1e4) / 1e4)); }

// Builds the whole file in memory with CRLF line ends; nothing reaches the disk until the text is
// handed to SafeSaveFile.
class Writer {
public:
    void Line(const QString& text = {}) { out_ += text + QStringLiteral("\r\n"); }
    // The key and its values are joined by tabs: key Retry with value 3 gives Retry, a tab, 3,
    // then CRLF.
    void Setting(const QString& key, const QStringList& values) { Line(key + kTab + values.join(kTab)); }
    // A section is a blank line followed by the comment framed between two ';' lines.
    void Section(const QString& comment)
    {
        Line();
        Line(QStringLiteral(";"));
        Line(comment);
        Line(QStringLiteral(";"));
    }
    QString Text() const { return out_; }

private:
    QString out_;
};

// channel is 1-based and indexes the arrays as channel - 1. A channel the file never gave is
// written from a default-constructed GasInstValues, so with an empty name and zeros.
QStringList GasInstFields(int channel, const Settings& s)
{
    const int i = channel - 1;
    const GasInstValues g = s.GasInst[i].value_or(GasInstValues{});
    return {Whole(channel),   Quoted(g.gasName),  Upper(g.GasEnabled), Truth(s.GasLocked[i]), Whole(g.GasPoint),
            Quoted(g.GasUnit), Dec(g.Warning),    Dec(g.Alarm),        Dec(g.Stel),           Dec(g.Twa),
            Dec(g.GasDesit),  Dec(g.GasFullScale), Dec(g.AutoCalib),   Dec(s.FactAutoCal[i]), Whole(s.GraphColors[i])};
}

// The field order differs from GasChoice: Points comes before Unit, and Digit comes before
// FullScale.
QStringList ChgGasFields(int channel, int choice, const GasChoice& c)
{
    return {Whole(channel),  Whole(choice),  Quoted(c.Name), Upper(c.Enabled), Truth(c.Locked),
            Whole(c.Points), Quoted(c.Unit), Dec(c.Warning), Dec(c.Alarm),     Dec(c.STEL),
            Dec(c.TWA),      Dec(c.Digit),   Dec(c.FullScale), Dec(c.AutoCal)};
}

}  // namespace

QString SettingsFilePath(const QString& folder)
{
    // A separator is added only when the folder does not already end in one, so /a/ and /a both
    // give the name directly under a.
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder + QStringLiteral("ZL4.ini");
    return folder + QDir::separator() + QStringLiteral("ZL4.ini");
}

// now feeds only the 'Last update' header line. Every other line comes from s, and missing
// optional values fall back to their struct defaults.
QString SettingsFileText(const Settings& s, const QDateTime& now)
{
    Writer w;
    w.Line(QStringLiteral(";"));
    w.Line(QStringLiteral(";            ZL-4 Data logger program"));
    w.Line(QStringLiteral(";      Last update = ") + vb::GeneralDateText(OleDateFromQDateTime(now)));
    w.Line(QStringLiteral(";         Delimiter is tab,comma(,) character"));
    w.Line(QStringLiteral(";           This file is changed set menu"));
    w.Line(QStringLiteral(";"));
    w.Line(QStringLiteral("; Written anew by the program at every exit; changes made while it runs are lost."));
    w.Line(QStringLiteral(";"));
    w.Line();

    // Each written file counts one more run than the record held. Widening to 64 bits keeps an
    // INT32_MAX count from overflowing on the way.
    w.Setting(QStringLiteral("Execute Count"), {Whole(int64_t(s.ExecuteCount) + 1)});
    w.Setting(QStringLiteral("Serial Log File"), {s.SerialLogFile ? QStringLiteral("ON") : QStringLiteral("OFF")});
    w.Setting(QStringLiteral("Factory Record Suffix"), {FreeText(s.FactoryRecordSuffix)});
    w.Setting(QStringLiteral("IrCOMM Num"), {Whole(s.IrCommNum)});
    w.Setting(QStringLiteral("COMM Settings"), {FreeText(s.CommSettings)});
    // A zero Timeout, Delay or Retry is written as its built-in value (3, 100 and 3), so a zero
    // never reaches the file.
    w.Setting(QStringLiteral("Timeout"), {Whole(s.Timeout == 0 ? 3 : s.Timeout)});
    w.Setting(QStringLiteral("Delay"), {Whole(s.Delay == 0 ? 100 : s.Delay)});
    w.Setting(QStringLiteral("Retry"), {Whole(s.Retry == 0 ? 3 : s.Retry)});

    w.Section(QStringLiteral("; Formats = Autoload enable, Auto remove data enable"));
    w.Setting(QStringLiteral("Auto Load Mode"), {Truth(s.AutoLoad), Truth(s.AutoRemoveData), Truth(s.AutoTerminate)});

    w.Section(QStringLiteral("; Formats = Name , Size , Bold , Italic , Underline (Font setting)"));
    w.Setting(QStringLiteral("Font"), {Quoted(s.DisplayFont.Name), FontSize(s.DisplayFont.Size), Truth(s.DisplayFont.Bold),
                                       Truth(s.DisplayFont.Italic), Truth(s.DisplayFont.Underline)});

    w.Section(QStringLiteral("; Formats = Scale , Back , Cursor (RGB) (Color datas), Gas1, Gas2, Gas3, Gas4, Gas5, Gas6"));
    w.Setting(QStringLiteral("Graph Color"), {Whole(s.ScaleColor), Whole(s.BackColor), Whole(s.CursorColor),
                                              Whole(s.GraphColors[0]), Whole(s.GraphColors[1]), Whole(s.GraphColors[2])});

    w.Section(QStringLiteral("; Formats = Gas1...Gas6 (Calibration Range ... Serial Value Format)"));
    w.Setting(QStringLiteral("Calib. Range"), {Dec(s.CalibRange[0]), Dec(s.CalibRange[1]), Dec(s.CalibRange[2])});

    w.Section(QStringLiteral("; Gas Instrument Information."));
    w.Line(QStringLiteral("; CalibLimit, BackLightTime, AlarmPattern, IntervalCycle, Cal Disp,  Cal Proc"));
    // When the file lacked the line, it is written with the members of a default
    // DefaultValue1Values, so the line is always present afterwards.
    const DefaultValue1Values d1 = s.DefaultValue1.value_or(DefaultValue1Values{});
    w.Setting(QStringLiteral("DefaultValue1"), {Whole(d1.CalLimit), Whole(d1.LcdBackLight), Whole(d1.AlarmMode),
                                                Whole(d1.Intervals), Whole(d1.DispCalLimit), Whole(d1.CalCheck)});
    w.Line(QStringLiteral("; Overwrite, FlowDA, Oxy alarm type, Auto Zero, Demand Zero, Enabled UserPassword"));
    const DefaultValue2Values d2 = s.DefaultValue2.value_or(DefaultValue2Values{});
    w.Setting(QStringLiteral("DefaultValue2"), {Whole(d2.LogOverWrite), Whole(d2.FlowValue), Whole(d2.AlarmO2),
                                                Whole(d2.AutoZero), Whole(d2.DemandZero)});

    w.Line(QStringLiteral(";"));
    w.Line(QStringLiteral("; Gas Instrument Information."));
    w.Line(QStringLiteral("; Format = No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , TWA , "
                          "Digit , FullSacle , AutoCal ,  Fact AutoCal. , GraphColor"));
    w.Line(QStringLiteral(";"));
    // Only channels 1 and 2 are written here, so the third channel's gas-instrument values get no
    // line.
    for (int channel = 1; channel <= 2; ++channel)
        w.Setting(QStringLiteral("Gas Inst"), GasInstFields(channel, s));

    w.Line();
    w.Line(QStringLiteral(";"));
    w.Line(QStringLiteral(";Changed Gas Lists"));
    w.Line(QStringLiteral("; Format = GasNo , No , Name , Enabled , Locked , Points , Unit , Warning , Alarm , STEL , "
                          "TWA , Digit , FullSacle , AutoCal"));
    w.Line(QStringLiteral(";"));
    // The choice lists likewise cover channels 1 and 2 and choices 1 to 8, so GasTable's third row
    // and ninth column stay out of the file.
    for (int channel = 1; channel <= 2; ++channel) {
        w.Line(QStringLiteral("; GasNo ") + Whole(channel));
        for (int choice = 1; choice <= 8; ++choice)
            w.Setting(QStringLiteral("ChgGas"), ChgGasFields(channel, choice, s.GasTable[channel - 1][choice - 1]));
    }

    w.Line(QStringLiteral(";"));
    w.Line(QStringLiteral("; Calibration Timer 1 : Cal.Unit On After Zero Calib, Bitween wait time."));
    w.Setting(QStringLiteral("CalUnitOnWait"), {Whole(s.CalUnitOnWait)});
    w.Line(QStringLiteral("; Calibration Timer 2 : Span Gas valve On To Span Calib, Bitween wait time."));
    w.Setting(QStringLiteral("CalSpanOnWait"), {Whole(s.CalSpanOnWait)});
    w.Line(QStringLiteral("; Calibration Timer 3 : Span valve Off After Cal.Unit Off, Bitween wait time."));
    w.Setting(QStringLiteral("CalSpanOffWait"), {Whole(s.CalSpanOffWait)});

    w.Line();
    w.Line(QStringLiteral("; "));
    w.Line(QStringLiteral("; Format = SerialNo,StationID,UserID"));
    // Without DataSelect, all three flags are written as False.
    const std::array<bool, 3> select = s.DataSelect.value_or(std::array<bool, 3>{false, false, false});
    w.Setting(QStringLiteral("Data Select"), {Truth(select[0]), Truth(select[1]), Truth(select[2])});

    w.Section(QStringLiteral("; Formats = Form status , Form width , Form height (Twips value)"));
    // Without SizeValues, the WindowSize defaults are written: state 1, 7680 by 5760 twips.
    const WindowSize size = s.SizeValues.value_or(WindowSize{});
    w.Setting(QStringLiteral("Size Values"), {Whole(size.State), Dec(size.Width), Dec(size.Height)});

    w.Section(QStringLiteral("; Formats = Printing Data Line Width, Printing Scale Line Width"));
    w.Setting(QStringLiteral("Prt Width"), {Dec(s.PrtWidth[0]), Dec(s.PrtWidth[1])});

    w.Section(QStringLiteral("; Format = True or False"));
    w.Setting(QStringLiteral("Completely View"), {Truth(s.CompletelyView)});

    w.Section(QStringLiteral("; ; Format = Before Event , After Event"));
    w.Setting(QStringLiteral("Trend Search"), {Whole(s.TrendSearchBefore), Whole(s.TrendSearchAfter)});

    w.Line();
    w.Line(QStringLiteral(";"));
    w.Setting(QStringLiteral("Completely Read"), {Truth(s.CompletelyRead)});

    w.Line(QStringLiteral(";"));
    // An empty hash is replaced by the hash of DefaultAppPassword(), so the written file always
    // carries a hash line.
    const QString hash = s.AppPasswordHash.isEmpty() ? HashAppPassword(DefaultAppPassword()) : s.AppPasswordHash;
    w.Setting(QStringLiteral("ZL-4"), {hash});
    w.Line(QStringLiteral(";"));
    // DataLocation is the last line; an empty location is written as an empty value after the tab.
    w.Setting(QStringLiteral("DataLocation"), {FreeText(s.DataLocation)});
    return w.Text();
}

QString WriteSettingsFile(const QString& path, const Settings& settings, const QDateTime& now)
{
    // The text goes out as UTF-8 through SafeSaveFile::Save, which returns an empty text only when
    // the old file was replaced completely.
    const QString error = SafeSaveFile::Save(path, SettingsFileText(settings, now).toUtf8());
    if (!error.isEmpty())
        return modMain::LoadReason(modMain::kTextSettingsNotWritten, {QDir::toNativeSeparators(path), error});
    return {};
}

// Reads the file straight into CurrentSettings and returns the texts for the user: one for each
// line that ReadSettingsFile replaced, then the refusal reason if the file was not read at all.
QStringList LoadSettingsFile(const QString& appFolder)
{
    const QString path = SettingsFilePath(appFolder);
    QString refused;
    QStringList texts;
    for (const ReplacedLine& replaced : ReadSettingsFile(path, CurrentSettings, &refused, &g_settingsFound))
        texts << ReplacedLineText(path, replaced);
    // The path is remembered whether or not the read succeeded, so that SaveSettingsFile applies
    // the since-start check to it.
    g_settingsRead = path;
    // A file refused unread may still hold what the user wants back: this run does not write over it.
    g_settingsKeptUnread = refused.isEmpty() ? QString() : path;
    if (!refused.isEmpty())
        texts << LoadReason(kTextSettingsNotRead, {QDir::toNativeSeparators(path), refused});
    return texts;
}

QString SaveSettingsFile(const QString& appFolder)
{
    const QString path = SettingsFilePath(appFolder);
    // A file refused unread at this path is never overwritten in this run. The save returns no
    // error, so the exit reports nothing.
    if (!g_settingsKeptUnread.isEmpty() && g_settingsKeptUnread == path)
        return {};  // the start said so
    // The change check runs only for the path that the start read; a file in another folder is
    // written without it.
    if (g_settingsRead == path) {
        if (const QString why = ChangedSinceStart(path, g_settingsFound); !why.isEmpty())
            return LoadReason(kTextSettingsNotWritten, {QDir::toNativeSeparators(path), why});
    }
    // On failure g_settingsFound is left as it was, so a later attempt is still compared with what
    // the start found.
    const QString error = WriteSettingsFile(path, CurrentSettings);
    // The file just written is the one a later save of this run replaces.
    if (error.isEmpty() && g_settingsRead == path)
        g_settingsFound = FindSettingsFile(path);
    return error;
}

}  // namespace modMain
