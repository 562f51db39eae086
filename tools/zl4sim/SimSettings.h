#pragma once
// The settings and results the simulated instrument holds, as the data of its read answers,
// loaded from a small state file and changed by the writes and commands it takes.
//
// State file: one "KEY=VALUE" per line, "#" starts a comment line; the value is taken as it
// stands (blanks included). Keys are command codes ("IN", "A1", "GJ"), a code and its selector
// ("B9,0", "S4,1", "XS,1F" for station-list entry 31; "XS" alone is the current station ID),
// or the behaviour switches below ("zero.busy=2").
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace zl4sim {

class Instrument;

struct SimSettings {
    QMap<QByteArray, QByteArray> data;
    qint64 clockOffsetSeconds = 0; // the instrument's clock minus the computer's
    int zeroBusyPolls = 2;         // "SZ,C" answers SUB this often before the result
    QByteArray zeroResult = "00";  // one character per gas, "0" = succeeded
    QByteArray spanResult = "00";
    int commandBusyPolls = 1;      // "XC,C", "XY,C", "UX,C" answer NAK this often, then ACK
    // How "RO,W" is taken: acknowledged and switched off until switched on again (the default,
    // "poweroff=off"), acknowledged but still on ("poweroff=stay"), or answered NAK ("poweroff=refuse").
    enum class PowerOff { SwitchOff, Stay, Refuse };
    PowerOff powerOff = PowerOff::SwitchOff;
    QList<QByteArray> refusedWrites; // codes whose writes are answered NAK ("refuse=XP,A2")
    // Level codes whose writes are echoed as the instrument holds the values, without their
    // padding, instead of as the frame it took ("echo.other=A1")
    QList<QByteArray> otherEcho;
    QList<QByteArray> taken;       // every write and command taken ("A1,W,..."), in order

    // Runtime counters of the commands in progress.
    int zeroPollsLeft = 0;
    int commandPollsLeft = 0;

    // The built-in instrument: every command of the read table has an answer.
    static SimSettings Defaults();
    // Applies "KEY=VALUE" lines over the current state; false with a message for a bad line.
    bool Load(const QByteArray& text, QString* error = nullptr);
    bool LoadFile(const QString& path, QString* error = nullptr);
    QByteArray Value(const QByteArray& key) const { return data.value(key); }
};

// One 33-character gas description: 3 characters, name (10), full scale (8, right-aligned),
// step (8, right-aligned), unit (4).
QByteArray GasRecord(const QByteArray& head, const QByteArray& name, const QByteArray& fullScale,
                     const QByteArray& step, const QByteArray& unit);

// The simulated instrument's read, write and command handlers over its SimSettings.
void RegisterSettingCommands(Instrument& instrument);

// Control commands of the settings: "state FILE" loads a state file, "get KEY" returns a value,
// "taken" lists the writes and commands taken ("|" between them), "forget" clears that list,
// "setting KEY=VALUE" applies one state line, "clock" gives the instrument's clock text.
// Returns an empty text for any other command.
QString SettingsControl(Instrument& instrument, const QString& command, const QString& rest);

} // namespace zl4sim
