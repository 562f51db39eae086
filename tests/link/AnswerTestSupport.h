#pragma once
// A connected link over a fake port for tables of answers: each case starts an exchange, hands
// the answer in and reads whether the parser accepted it (Status 6) or refused it (Status 7;
// no retries are allowed).
#include "LinkTestSupport.h"

#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "support/FakeSerialControl.h"
#include "support/LocaleGuard.h"

#include <QLocale>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

class AnswerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine.SetLogFolder(dir.path());
        engine.SetTimerEnabled(false);
        engine.SetTimeout(1);
        engine.SetInstrument(&inst);
        port->setOpen(true);
        port->setLines(serial::ModemCts | serial::ModemDsr);
        engine.SetRetry(1);
        engine.EngineTick();
        port->receive(Bytes(Frame("RC,R,ZL-4 TEST")));
        ASSERT_TRUE(engine.Connected());
        QCoreApplication::processEvents();
        engine.SetRetry(0);
    }
    void TearDown() override
    {
        modMain::SetReportedModelName(QStringLiteral("ZL-4"));
    }

    // The answer frame of `body` ("A1,R,10,20").
    static QString AnswerFrame(const QString& body)
    {
        return ZmFrame::BuildFrame(body, QChar(ZmFrame::EOT));
    }
    // True when the answer was accepted.
    bool Answer(const QString& body)
    {
        engine.SetStatus(LinkEngine::StReading);
        engine.DataSend(Frame("ZZ,R,"), true);
        port->receive(Bytes(AnswerFrame(body)));
        return engine.Status() == LinkEngine::StDone;
    }
    bool Answer(const char* body) { return Answer(QString::fromLatin1(body)); }
    // "XC,C," followed by a control character as the first data character.
    static QString WithFirst(const char* head, char16_t first, const char* rest = "")
    {
        return QString::fromLatin1(head) + QChar(first) + QString::fromLatin1(rest);
    }
    int LogCount(const QString& line) const { return int(LogEntries(link).count(line)); }

    LocaleGuard locale{QLocale::English, QLocale::UnitedStates};
    QTemporaryDir dir;
    serial::FakeSerialControl* port = new serial::FakeSerialControl;
    // The whole link: a case may read what the answer left for the calibration commands.
    uclZmif link{nullptr, port};
    LinkEngine& engine = link.Engine();
    clsInstrument inst;
};

// One row of an answer table: the answer, whether it is accepted, and what must hold after it.
struct AnswerCase {
    const char* name;
    std::function<void(clsInstrument&)> before;
    QString answer;
    bool accepted;
    std::function<void(const clsInstrument&, const uclZmif&)> check;
};

inline void RunAnswerCases(const std::vector<AnswerCase>& cases)
{
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        struct Run : AnswerTest {
            void TestBody() override {}
        } run;
        run.SetUp();
        if (c.before)
            c.before(run.inst);
        EXPECT_EQ(run.Answer(c.answer), c.accepted) << c.answer.toStdString();
        if (c.check)
            c.check(run.inst, run.link);
        run.TearDown();
    }
}
