/*
 * Builds and updates the simulated instrument's state from KEY=VALUE text. Defaults loads a
 * built-in text and then adds the gas description, built with GasRecord so its fixed widths come
 * out exact. Load parses lines, routes the behaviour switches to their fields and stores every
 * other key in data. LoadFile reads a whole file and hands it to Load.
 */
#include "SimSettings.h"

#include <QFile>

namespace zl4sim {

namespace {

// A healthy two-gas instrument (CO in ppm, O2 in %, as an oxygen channel reports its unit) with a
// few list entries.
constexpr const char* kDefaults = R"(IN=ZL4SIM0001
U2=U2-0001
HN=HN-0001
WG=IR-0001
XS=STATION-01
XZ=USER-01
XS,00=ST-ALPHA
XS,01=ST-BRAVO
XZ,00=US-ALPHA
XZ,7F=US-LAST
A1=25,19.5
A2=50,18.0
A3=100,23.5
AS=200,********
AW=25,********
SA=50,20.9
AP=1
SC=1E
XP=060
XW=1
VP=0123
VS=ABCD
VQ=0045
VT=1F2E
IV=0007
FQ=00FF
HA=0001,0002,0003,0004,0005,0006,0007,0008,0009,000A,000B,000C,000D,000E,000F,0010
OI=0,1
BK=001E
B9,0=10,18.0
B9,1=300,23.5
B8,0=10,0
B8,1=400,0
B7,0=5,0
B7,1=100,0
S4,0=10,15.0
S4,1=1000,25.0
BS=SPEC-1
AM=0
SO=190315140530,12.5,50.0,190315140600,20.8,20.9
BO=200116123456,1,50.0,------------,----,----
H1=QDK-CAL-1,QDK-CAL-2
H3=QDK-BUMP-1,QDK-BUMP-2
S1=3F8CCCCD,40490FDB
LQ=01,02,03,04,1F
LP=0A
SD=1
SM=0
AB=0
XT=1E
GT=0
LJ=0
U0=0
U7=0
U5=0
AT=1
SJ=1
SG=0
PG=0
BJ=1
BL=1
PN=0A
PM=0
RA=0
AF=1
XL=0
U8=0
XI=1
CP=10001
UL=5
KL=0
XD=0
JZ=1
UW=0
HF=0
HB=1
EJ=0
UO=0
U6=1
B0=0,0
BU=2,1,0,1
BW=1
SW=1
XB=0,5
UJ=0
UZ=1,1
US=1,1
AN=0,0,1E,3C,5A
MP=1,1234
MO=0,0000
MR=016D,0,0,1
PS=200101,200101
W9=200101,200101,200101
DH=0,0,3.9,+20.9,0.0,********,FAIL,1.5
)";

} // namespace

QByteArray GasRecord(const QByteArray& head, const QByteArray& name, const QByteArray& fullScale,
                     const QByteArray& step, const QByteArray& unit)
{
    // Each field is padded to its width and cut if longer, so the record is always 33 characters.
    // GasRecord("001","CO","500","1","ppm") gives "001", then "CO" plus 8 blanks, 5 blanks plus
    // "500", 7 blanks plus "1", and "ppm" plus one blank.
    return head.leftJustified(3, ' ', true) + name.leftJustified(10, ' ', true)
           + fullScale.rightJustified(8, ' ', true) + step.rightJustified(8, ' ', true)
           + unit.leftJustified(4, ' ', true);
}

SimSettings SimSettings::Defaults()
{
    SimSettings s;
    s.Load(kDefaults);
    // The two records joined by a comma make the two-gas GJ answer, 33 + 1 + 33 = 67 characters.
    s.data["GJ"] = GasRecord("001", "CO", "500", "1", "ppm") + ',' + GasRecord("002", "O2", "25.0", "0.1", "%");
    return s;
}

bool SimSettings::Load(const QByteArray& text, QString* error)
{
    int lineNumber = 0;
    for (QByteArray line : text.split('\n')) {
        ++lineNumber;
        // Dropping the carriage return lets files with CRLF line ends load like ones that end
        // lines with a bare newline.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf('=');
        // Rejects lines with no "=" and lines that start with one, where the key would be empty.
        // Lines before the bad one stay applied.
        if (eq <= 0) {
            if (error)
                *error = QStringLiteral("line %1: no KEY=VALUE").arg(lineNumber);
            return false;
        }
        const QByteArray key = line.left(eq).trimmed();
        // The value keeps its blanks, since answer data may be padded; only the switches below
        // trim it.
        const QByteArray value = line.mid(eq + 1);
        bool ok = true;
        if (key == "zero.busy")
            zeroBusyPolls = value.trimmed().toInt(&ok);
        else if (key == "zero.result")
            zeroResult = value.trimmed();
        else if (key == "span.result")
            spanResult = value.trimmed();
        else if (key == "command.busy")
            commandBusyPolls = value.trimmed().toInt(&ok);
        else if (key == "poweroff") {
            const QByteArray mode = value.trimmed();
            ok = mode == "off" || mode == "stay" || mode == "refuse";
            // An unknown mode still stores SwitchOff here, but ok turns false and Load fails on
            // this line.
            powerOff = mode == "stay" ? PowerOff::Stay : mode == "refuse" ? PowerOff::Refuse : PowerOff::SwitchOff;
        }        else if (key == "refuse")
            refusedWrites = value.trimmed().isEmpty() ? QList<QByteArray>() : value.trimmed().split(',');
        else if (key == "echo.other")
            otherEcho = value.trimmed().isEmpty() ? QList<QByteArray>() : value.trimmed().split(',');
        else if (key == "clock.offset")
            clockOffsetSeconds = value.trimmed().toLongLong(&ok);
        else
            data[key] = value;
        if (!ok) {
            if (error)
                *error = QStringLiteral("line %1: not a valid value").arg(lineNumber);
            return false;
        }
    }
    return true;
}

bool SimSettings::LoadFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return Load(file.readAll(), error);
}

} // namespace zl4sim
