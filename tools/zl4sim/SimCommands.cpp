// The simulated instrument's settings commands: every read of the read table, the writes of an
// upload, the clock, calibration and the instrument commands, all over its SimSettings.
#include "SimInstrument.h"
#include "SimSettings.h"

#include <QDateTime>

namespace zl4sim {

namespace {

SimSettings& S(Instrument& self)
{
    return self.state().settings;
}

Reply Echo(const Request& request)
{
    return Reply{{}, request.frame, false}; // the frame exactly as it came
}

// Codes whose read answer is the stored data as it stands and whose write stores the data
// and returns it.
constexpr const char* kPlainCodes[] = {
    "U2", "HN", "WG", "AS", "AW", "AP", "SC", "XP", "SD", "SM", "AB", "XW", "XT", "GT", "LJ",
    "AM", "B0", "U0", "U7", "U5", "VP", "VS", "VQ", "VT", "IV", "FQ", "HA", "AT", "SO", "BO",
    "GJ", "SJ", "SG", "MP", "PG", "UJ", "BJ", "BK", "BL", "BU", "OI", "XB", "PN", "PM", "PS",
    "W9", "BS", "RA", "AF", "XL", "U8", "XI", "BW", "SW", "CP", "MR", "UL", "UZ", "US", "MO",
    "KL", "XD", "JZ", "AN", "UW", "HF", "HB", "EJ", "UO", "LP", "U6", "H1", "H3", "S1", "LQ",
    "DH", "IN",
};
// Level writes the instrument answers by returning the frame it took.
constexpr const char* kEchoedLevels[] = {"A1", "A2", "A3", "SA"};
// Reads that carry a selector: "B9,R,0" answers "0," and the data of "B9,0".
constexpr const char* kSelectorCodes[] = {"B9", "B8", "B7", "S4"};

Reply ReadStored(Instrument& self, const QByteArray& key)
{
    if (!S(self).data.contains(key))
        return Instrument::Nak();
    return Instrument::Data(S(self).data.value(key));
}

void Take(Instrument& self, const Request& request)
{
    S(self).taken.append(request.key + ',' + request.data);
}

QByteArray Trimmed(const QByteArray& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == ' ')
        ++start;
    while (end > start && text[end - 1] == ' ')
        --end;
    return text.mid(start, end - start);
}

// The computer's wall time to the second as a zone-free value, so that clock arithmetic never meets a
// daylight-saving change.
QDateTime WallNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

QByteArray ClockText(qint64 offsetSeconds)
{
    return WallNow().addSecs(offsetSeconds).toString(QStringLiteral("yyMMddHHmmss")).toLatin1();
}

// A write handler that first answers NAK, changing nothing, when the state refuses the code's
// writes: an upload that fails in the middle.
void AddWrite(Instrument& inst, const QByteArray& key, Instrument::Handler handler)
{
    inst.addHandler(key, [key, handler](Instrument& self, const Request& r) {
        if (S(self).refusedWrites.contains(key.left(2)))
            return Instrument::Nak();
        return handler(self, r);
    });
}

void RegisterReadsAndWrites(Instrument& inst)
{
    for (const char* c : kPlainCodes) {
        const QByteArray code(c);
        inst.addHandler(code + ",R", [code](Instrument& self, const Request&) { return ReadStored(self, code); });
        AddWrite(inst, code + ",W", [code](Instrument& self, const Request& r) {
            Take(self, r);
            S(self).data[code] = code == "IN" ? Trimmed(r.data) : r.data;
            return Instrument::Data(S(self).data[code]);
        });
    }
    for (const char* c : kEchoedLevels) {
        const QByteArray code(c);
        inst.addHandler(code + ",R", [code](Instrument& self, const Request&) { return ReadStored(self, code); });
        AddWrite(inst, code + ",W", [code](Instrument& self, const Request& r) {
            Take(self, r);
            S(self).data[code] = r.data;
            if (!S(self).otherEcho.contains(code))
                return Echo(r);
            QByteArrayList values;
            for (const QByteArray& value : r.data.split(','))
                values.append(Trimmed(value));
            return Instrument::Data(values.join(','));
        });
    }
    for (const char* c : kSelectorCodes) {
        const QByteArray code(c);
        inst.addHandler(code + ",R", [code](Instrument& self, const Request& r) {
            const QByteArray selector = r.data.trimmed();
            const QByteArray key = code + ',' + selector;
            if (!S(self).data.contains(key))
                return Instrument::Nak();
            return Instrument::Data(selector + ',' + S(self).data.value(key));
        });
    }
    // Station and user IDs: "**" for the current one, two hex digits for a list entry.
    for (const char* c : {"XS", "XZ"}) {
        const QByteArray code(c);
        inst.addHandler(code + ",R", [code](Instrument& self, const Request& r) {
            const QByteArray which = r.data.trimmed();
            const QByteArray key = which == "**" ? code : code + ',' + which.toUpper();
            return Instrument::Data(which + ',' + S(self).data.value(key));
        });
        AddWrite(inst, code + ",W", [code](Instrument& self, const Request& r) {
            Take(self, r);
            const qsizetype comma = r.data.indexOf(',');
            const QByteArray which = r.data.left(comma);
            const QByteArray text = comma < 0 ? QByteArray() : r.data.mid(comma + 1);
            S(self).data[which == "**" ? code : code + ',' + which.toUpper()] = text;
            return Instrument::Ack();
        });
    }
    inst.addHandler("HC,R", [](Instrument& self, const Request&) {
        return Instrument::Data(ClockText(S(self).clockOffsetSeconds));
    });
    AddWrite(inst, "HC,W", [](Instrument& self, const Request& r) {
        Take(self, r);
        // Read zone-free: a moment that the computer's zone skips (a daylight-saving change) is
        // still a clock setting.
        const QString text = QString::fromLatin1(r.data);
        const QDate date = QDate::fromString(QStringLiteral("20") + text.left(6), QStringLiteral("yyyyMMdd"));
        const QTime time = QTime::fromString(text.mid(6), QStringLiteral("HHmmss"));
        if (text.size() != 12 || !date.isValid() || !time.isValid())
            return Instrument::Nak();
        const QDateTime set(date, time, Qt::UTC);
        S(self).clockOffsetSeconds = WallNow().secsTo(set);
        return Echo(r);
    });
    for (const char* key : {"DW,W", "FB,W", "XH,W", "FB,R"})
        AddWrite(inst, key, [](Instrument& self, const Request& r) {
            Take(self, r);
            return Instrument::Ack();
        });
}

void RegisterCalibration(Instrument& inst)
{
    inst.addHandler("SZ,W", [](Instrument& self, const Request& r) {
        Take(self, r);
        S(self).zeroPollsLeft = S(self).zeroBusyPolls;
        return Instrument::Ack();
    });
    inst.addHandler("SZ,C", [](Instrument& self, const Request&) {
        if (S(self).zeroPollsLeft > 0) {
            --S(self).zeroPollsLeft;
            return Instrument::Data(QByteArray(1, SUB));
        }
        return Instrument::Data(S(self).zeroResult);
    });
    inst.addHandler("SZ,R", [](Instrument& self, const Request&) {
        return Instrument::Data(S(self).zeroResult.left(1) + ',' + S(self).zeroResult.mid(1));
    });
    for (const char* key : {"S2,W", "S2,C"})
        inst.addHandler(key, [](Instrument& self, const Request& r) {
            if (r.key.endsWith('W'))
                Take(self, r);
            return Instrument::Data(S(self).spanResult);
        });
    inst.addHandler("S1,D", [](Instrument& self, const Request& r) {
        Take(self, r);
        S(self).data["S1"] = r.data;
        return Instrument::Data(r.data);
    });
    // Commands the instrument knows but whose answers the program has no rule for.
    for (const char* key : {"SN,W", "SQ,W", "BP,W", "LR,W", "LR,C"})
        inst.addHandler(key, [](Instrument& self, const Request& r) {
            Take(self, r);
            return Instrument::Ack();
        });
}

void RegisterInstrumentCommands(Instrument& inst)
{
    for (const char* c : {"XC", "XY", "UX"}) {
        const QByteArray code(c);
        inst.addHandler(code + ",W", [code](Instrument& self, const Request& r) {
            Take(self, r);
            S(self).commandPollsLeft = S(self).commandBusyPolls;
            // The data removal clears the log memory, as the instrument clears its logs: the
            // next download finds none.
            if (code == "XC")
                self.state().dump.image.fill(char(0xFF));
            return Instrument::Ack();
        });
        inst.addHandler(code + ",C", [](Instrument& self, const Request&) {
            if (S(self).commandPollsLeft > 0) {
                --S(self).commandPollsLeft;
                return Instrument::Nak();
            }
            return Instrument::Ack();
        });
    }
    inst.addHandler("RO,W", [](Instrument& self, const Request& r) {
        Take(self, r);
        switch (S(self).powerOff) {
        case SimSettings::PowerOff::Refuse:
            return Instrument::Nak();
        case SimSettings::PowerOff::Stay:
            return Instrument::Ack();
        case SimSettings::PowerOff::SwitchOff:
            break;
        }
        // The acknowledgement still goes out; from then on the instrument hears nothing.
        self.state().poweredOff = true;
        return Instrument::Ack();
    });
}

} // namespace

void RegisterSettingCommands(Instrument& instrument)
{
    RegisterReadsAndWrites(instrument);
    RegisterCalibration(instrument);
    RegisterInstrumentCommands(instrument);
}

QString SettingsControl(Instrument& instrument, const QString& command, const QString& rest)
{
    SimSettings& s = S(instrument);
    if (command == QLatin1String("state")) {
        QString error;
        return s.LoadFile(rest, &error) ? QStringLiteral("ok") : QStringLiteral("error ") + error;
    }
    if (command == QLatin1String("get")) {
        const QByteArray key = rest.toLatin1();
        if (!s.data.contains(key))
            return QStringLiteral("error no value: ") + rest;
        return QStringLiteral("ok ") + QString::fromLatin1(s.data.value(key));
    }
    if (command == QLatin1String("taken")) {
        QByteArrayList spelled;
        for (const QByteArray& t : s.taken)
            spelled.append(t);
        return QStringLiteral("ok ") + QString::fromLatin1(spelled.join('|'));
    }
    if (command == QLatin1String("forget")) {
        s.taken.clear();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("setting")) {
        QString error;
        return s.Load(rest.toLatin1(), &error) ? QStringLiteral("ok") : QStringLiteral("error ") + error;
    }
    if (command == QLatin1String("clock")) {
        return QStringLiteral("ok ") + QString::fromLatin1(ClockText(s.clockOffsetSeconds));
    }
    return {};
}

} // namespace zl4sim
