// The simulated instrument's settings: the state file, and the reads, writes and commands
// answered from it.
#include "SimEngine.h"
#include "SimSettings.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace zl4sim;

namespace {

// The data of the single answer frame the engine sends for one request body ("IN,R,").
QByteArray AnswerData(SimEngine& engine, const QByteArray& body, QByteArray* raw = nullptr)
{
    QByteArray out;
    engine.setSink([&](const QByteArray& bytes) { out += bytes; });
    engine.receive(MakeFrame(body, EOT));
    if (raw)
        *raw = out;
    const qsizetype start = out.indexOf(',', out.indexOf(',') + 1) + 1;
    return out.mid(start, out.lastIndexOf(ETX) - start);
}

} // namespace

TEST(SimSettings, StateFileLinesOverTheDefaults)
{
    SimSettings s = SimSettings::Defaults();
    EXPECT_EQ(s.Value("GJ").size(), 67);
    QString error;
    EXPECT_TRUE(s.Load("# comment\r\nIN=  X-1 \nzero.busy=4\n\nXS,1F=ENTRY\n", &error));
    EXPECT_EQ(s.Value("IN"), "  X-1 ");
    EXPECT_EQ(s.zeroBusyPolls, 4);
    EXPECT_EQ(s.Value("XS,1F"), "ENTRY");
    EXPECT_EQ(s.Value("A1"), "25,19.5"); // default kept
    EXPECT_FALSE(s.Load("no equals sign", &error));
    EXPECT_EQ(error, "line 1: no KEY=VALUE");
    EXPECT_FALSE(s.Load("command.busy=many", &error));
    EXPECT_FALSE(s.LoadFile("/nonexistent/state", &error));
}

TEST(SimSettings, AnswersReadsWritesAndCommandsFromItsState)
{
    SimEngine engine;
    EXPECT_EQ(AnswerData(engine, "IN,R,"), "ZL4SIM0001");
    EXPECT_EQ(AnswerData(engine, "XS,R,**"), "**,STATION-01");
    EXPECT_EQ(AnswerData(engine, "XS,R,01"), "01,ST-BRAVO");
    EXPECT_EQ(AnswerData(engine, "XZ,R,55"), "55,");
    EXPECT_EQ(AnswerData(engine, "B9,R,1"), "1,300,23.5");

    // A level write is answered with the frame itself and read back as written.
    QByteArray raw;
    AnswerData(engine, "A1,W,      10,    20.0", &raw);
    EXPECT_EQ(raw, MakeFrame("A1,W,      10,    20.0", EOT));
    EXPECT_EQ(AnswerData(engine, "A1,R,"), "      10,    20.0");
    EXPECT_EQ(AnswerData(engine, "XZ,W,7F,NEW"), QByteArray(1, ACK));
    EXPECT_EQ(AnswerData(engine, "XZ,R,7F"), "7F,NEW");
    EXPECT_EQ(AnswerData(engine, "XP,W,600"), "600");

    // Zero calibration: SUB while busy, then the result.
    engine.control(QStringLiteral("setting zero.busy=1"));
    EXPECT_EQ(AnswerData(engine, "SZ,W,1111"), QByteArray(1, ACK));
    EXPECT_EQ(AnswerData(engine, "SZ,C,"), QByteArray(1, SUB));
    EXPECT_EQ(AnswerData(engine, "SZ,C,"), "00");

    // The clock follows what was set.
    AnswerData(engine, "HC,W,300101000000");
    EXPECT_EQ(AnswerData(engine, "HC,R,").left(8), "30010100");

    EXPECT_EQ(engine.control(QStringLiteral("taken")),
              "ok A1,W,      10,    20.0|XZ,W,7F,NEW|XP,W,600|SZ,W,1111|HC,W,300101000000");
    EXPECT_EQ(engine.control(QStringLiteral("get XP")), "ok 600");
    EXPECT_TRUE(engine.control(QStringLiteral("get NOPE")).startsWith("error"));
}

TEST(SimSettings, ClockTakesATimeTheComputersZoneSkips)
{
    // 29 March 2026, 02:30 does not exist in Berlin: the clocks jump from 02:00 to 03:00.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    SimEngine engine;
    QByteArray raw;
    AnswerData(engine, "HC,W,260329023000", &raw);
    EXPECT_EQ(raw, MakeFrame("HC,W,260329023000", EOT));
    EXPECT_EQ(AnswerData(engine, "HC,R,").left(8), "26032902");
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// "RO,W" by the switch-off mode, and the power button: an instrument that is off hears nothing.
TEST(SimSettings, SwitchOffModesAndThePowerButton)
{
    struct Case {
        const char* mode;
        char answer;
        bool offAfter;
    };
    for (const Case& c : {Case{"off", ACK, true}, Case{"stay", ACK, false}, Case{"refuse", NAK, false}}) {
        SCOPED_TRACE(c.mode);
        SimEngine engine;
        EXPECT_EQ(engine.control(QStringLiteral("setting poweroff=") + QLatin1String(c.mode)), "ok");
        EXPECT_EQ(AnswerData(engine, "RO,W,"), QByteArray(1, c.answer));
        EXPECT_EQ(AnswerData(engine, "VN,R,"), c.offAfter ? QByteArray() : QByteArray("1.00"));
        EXPECT_EQ(engine.control(QStringLiteral("power on")), "ok");
        EXPECT_EQ(AnswerData(engine, "VN,R,"), "1.00");
    }
    SimEngine engine;
    EXPECT_EQ(engine.control(QStringLiteral("power off")), "ok");
    EXPECT_EQ(AnswerData(engine, "RC,R,"), QByteArray());
    EXPECT_EQ(engine.requestCount(), 0);
    EXPECT_TRUE(engine.control(QStringLiteral("power maybe")).startsWith("error"));
    EXPECT_TRUE(engine.control(QStringLiteral("setting poweroff=sometimes")).startsWith("error"));
}

TEST(SimSettings, ALevelWriteCanBeEchoedInOtherText)
{
    SimEngine engine;
    EXPECT_EQ(engine.control(QStringLiteral("setting echo.other=A1")), "ok");
    QByteArray raw;
    AnswerData(engine, "A1,W,      10,    20.0", &raw);
    EXPECT_EQ(raw, MakeFrame("A1,W,10,20.0", EOT));
    AnswerData(engine, "A2,W,      10,    20.0", &raw);
    EXPECT_EQ(raw, MakeFrame("A2,W,      10,    20.0", EOT));
}

// The data removal ("XC,W") clears the log memory; the other commands of its kind leave it.
TEST(SimSettings, TheDataRemovalBlanksTheLogMemory)
{
    for (const char* command : {"XY,W,", "UX,W,", "XC,W,"}) {
        SCOPED_TRACE(command);
        SimEngine engine;
        QByteArray& image = engine.instrument().state().dump.image;
        image.replace(0, 1024, QByteArray(1024, '\x11'));
        EXPECT_EQ(AnswerData(engine, command), QByteArray(1, ACK));
        const bool cleared = QByteArray(command).startsWith("XC");
        EXPECT_EQ(image.count('\xFF'), cleared ? image.size() : image.size() - 1024);
        EXPECT_EQ(image.size(), 0x20000);
    }
}
