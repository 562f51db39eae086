// The simulator's own framing against the frames the instrument speaks.
#include "SimEngine.h"
#include "SimFrame.h"

#include <gtest/gtest.h>

using namespace zl4sim;

TEST(SimFrame, KnownFrames)
{
    // Frames are laid out as STX, the four digits "0001", the body, ETX, two hex checksum digits,
    // then the chosen terminator, so the expected strings spell each part.
    EXPECT_EQ(MakeFrame("RC,R,", EOT), QByteArray("\x02" "0001RC,R,\x03" "FB\x04"));
    // The checksum digits sit at offset 11: STX at 0, "0001" at 1–4, the five-byte body "DN,R," at
    // 5–9 and ETX at 10.
    EXPECT_EQ(MakeFrame("DN,R,", EOT).mid(11, 2), QByteArray("FE"));
    // An ACK or NAK byte placed after the body sits before ETX and changes the digits (E8 against
    // D9), so the checksum covers it.
    EXPECT_EQ(MakeFrame(QByteArray("SO,R,") + ACK, ETB), QByteArray("\x02" "0001SO,R,\x06\x03" "E8\x17"));
    EXPECT_EQ(MakeFrame(QByteArray("SO,R,") + NAK, ETB), QByteArray("\x02" "0001SO,R,\x15\x03" "D9\x17"));
    EXPECT_EQ(HexByte(0x0D), QByteArray("0D"));
    EXPECT_EQ(Checksum(QByteArray("\x80\x80")), 0);
}

TEST(SimFrame, ParseRequestChecksLayoutAndChecksum)
{
    // The body is split at its second comma: "XS,R" becomes the key and what follows becomes the
    // data.
    Request r = ParseRequest(MakeFrame("XS,R,**", EOT));
    EXPECT_TRUE(r.wellFormed);
    EXPECT_TRUE(r.checksumOk);
    EXPECT_EQ(r.key, QByteArray("XS,R"));
    EXPECT_EQ(r.data, QByteArray("**"));
    QByteArray bad = MakeFrame("XS,R,**", EOT);
    // Index 7 is the comma inside "XS,R"; changing it leaves the frame's length alone but breaks
    // its checksum.
    bad[7] = 'x';
    r = ParseRequest(bad);
    EXPECT_FALSE(r.checksumOk);
    EXPECT_FALSE(ParseRequest("\x04").wellFormed);
}

class SimEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything the engine sends gathers in `out`, and Take empties it, so each check sees
        // only the answer to the latest request.
        engine.setSink([this](const QByteArray& b) { out.append(b); });
    }
    QByteArray Take() { return std::exchange(out, {}); }
    SimEngine engine;
    QByteArray out;
};

TEST_F(SimEngineTest, AnswersConnectAndLiveReadings)
{
    engine.receive(MakeFrame("RC,R,", EOT));
    EXPECT_EQ(Take(), MakeFrame("RC,R,ZL-4 SIM", EOT));
    // A request split over several reads, with noise before it.
    const QByteArray dn = MakeFrame("DN,R,", EOT);
    // The noise and the first five bytes (STX and "0001") bring no answer; the engine answers
    // once, when the rest arrives, as requestCount confirms.
    engine.receive("zz" + dn.left(5));
    EXPECT_TRUE(out.isEmpty());
    engine.receive(dn.mid(5));
    EXPECT_EQ(Take(), MakeFrame("DN,R,+20.9,0.0,********,FAIL,1.5", EOT));
    EXPECT_EQ(engine.requestCount("DN,R"), 1);
}

TEST_F(SimEngineTest, MultiBlockAnswerGoesOnWithAckAndRepeatsOnNak)
{
    // A key no handler takes: its answer comes from the plain values.
    EXPECT_EQ(engine.control("set ZQ,R 0123456789"), QStringLiteral("ok"));
    // The ten-character value is sent as two five-byte blocks. The first ends in ETB; a NAK
    // repeats it, an ACK brings the last block ending in EOT, and an ACK after that gets nothing.
    EXPECT_EQ(engine.control("split ZQ,R 2"), QStringLiteral("ok"));
    engine.receive(MakeFrame("ZQ,R,", EOT));
    EXPECT_EQ(Take(), MakeFrame("ZQ,R,01234", ETB));
    engine.receive(MakeFrame(QByteArray("ZQ,R,") + NAK, ETB));
    EXPECT_EQ(Take(), MakeFrame("ZQ,R,01234", ETB));
    engine.receive(MakeFrame(QByteArray("ZQ,R,") + ACK, ETB));
    EXPECT_EQ(Take(), MakeFrame("ZQ,R,56789", EOT));
    engine.receive(MakeFrame(QByteArray("ZQ,R,") + ACK, ETB));
    EXPECT_TRUE(Take().isEmpty());
}

TEST_F(SimEngineTest, FaultsApplyToTheNextAnswers)
{
    const QByteArray good = MakeFrame("RC,R,ZL-4 SIM", EOT);
    // Each fault switch spoils only the next answer. "checksum 1" keeps the length but leaves a
    // checksum that fails to match.
    engine.control("checksum 1");
    engine.receive(MakeFrame("RC,R,", EOT));
    QByteArray got = Take();
    EXPECT_EQ(got.size(), good.size());
    EXPECT_NE(got, good);
    EXPECT_FALSE(ParseRequest(got).checksumOk);

    engine.control("garble 1");
    engine.receive(MakeFrame("RC,R,", EOT));
    got = Take();
    EXPECT_NE(got, good);
    // The last four bytes are ETX, the two checksum digits and EOT.
    EXPECT_EQ(got.right(4), good.right(4)); // checksum of the original bytes

    // One answer is lost, and the request after it is answered normally again.
    engine.control("drop 1");
    engine.receive(MakeFrame("RC,R,", EOT));
    EXPECT_TRUE(Take().isEmpty());
    engine.receive(MakeFrame("RC,R,", EOT));
    EXPECT_EQ(Take(), good);

    engine.control("silence on");
    engine.receive(MakeFrame("RC,R,", EOT));
    EXPECT_TRUE(Take().isEmpty());
    engine.control("silence off");
    // A request with a wrong checksum goes unanswered.
    QByteArray bad = MakeFrame("RC,R,", EOT);
    // This overwrites the second checksum digit, turning "FB" into "F0".
    bad[bad.size() - 2] = '0';
    engine.receive(bad);
    EXPECT_TRUE(Take().isEmpty());
}

TEST_F(SimEngineTest, FaultsSpoilMemoryBlocksAsTheySpoilFrames)
{
    // A pattern, so that a changed or missing byte shows.
    QByteArray& image = engine.instrument().state().dump.image;
    // Each byte is i*7+3, so byte 0 is 3 and byte 1 is 10.
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 + 3);
    struct Case {
        const char* on;
        const char* off; // empty: the switch wears off after one answer
        enum { Nothing, Shorter, Damaged } spoils;
    };
    // After each case, a repeated request must again give `good`, which proves no fault outlasts
    // its own case.
    const Case cases[] = {
        {"silence on", "silence off", Case::Nothing},
        {"drop 1", "", Case::Shorter},
        {"checksum 1", "", Case::Damaged},
        {"garble 1", "", Case::Damaged},
    };
    // The raw log-memory block and the framed flash piece.
    for (const char* request : {"EP,R,0001", "EF,R,0001"}) {
        engine.receive(MakeFrame(request, EOT));
        const QByteArray good = Take();
        ASSERT_GE(good.size(), 256) << request;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(request) + " / " + c.on);
            ASSERT_EQ(engine.control(c.on), QStringLiteral("ok"));
            engine.receive(MakeFrame(request, EOT));
            const QByteArray got = Take();
            switch (c.spoils) {
            case Case::Nothing:
                EXPECT_TRUE(got.isEmpty());
                break;
            case Case::Shorter:
                EXPECT_LT(got.size(), good.size());
                // A dropped block is a cut-down good one: its first half matches the start of
                // `good`.
                EXPECT_TRUE(good.startsWith(got.left(got.size() / 2)));
                break;
            case Case::Damaged:
                EXPECT_EQ(got.size(), good.size());
                EXPECT_NE(got, good);
                break;
            }
            if (*c.off)
                engine.control(c.off);
            engine.receive(MakeFrame(request, EOT));
            EXPECT_EQ(Take(), good);
        }
    }
}

TEST_F(SimEngineTest, UnknownCommandsAreRefused)
{
    engine.receive(MakeFrame("ZZ,W,1", EOT));
    // An unknown key is answered with its own key and a NAK, ending in EOT.
    EXPECT_EQ(Take(), MakeFrame(QByteArray("ZZ,W,") + NAK, EOT));
    EXPECT_TRUE(engine.control("frobnicate").startsWith(QStringLiteral("error")));
    EXPECT_TRUE(engine.control("drop x").startsWith(QStringLiteral("error")));
    // "send" puts the raw hex bytes on the line unframed: 0x0D and 0x41 arrive as "\rA".
    engine.control("send 0d41");
    EXPECT_EQ(Take(), QByteArray("\rA"));
}
