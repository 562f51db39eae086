// Known-answer tests of the frame module: the frames and checksums the instrument speaks.
#include "link/ZmFrame.h"

#include <gtest/gtest.h>

using namespace ZmFrame;

namespace {
QString S(const char* latin1)
{
    return QString::fromLatin1(latin1);
}
} // namespace

TEST(ZmFrame, ConnectRequestHasChecksumFB)
{
    const QString frame = BuildFrame(QStringLiteral("RC,R,"), QChar(EOT));
    EXPECT_EQ(frame, S("\x02" "0001RC,R,\x03" "FB\x04"));
    // The character sum from STX to ETX is 517.
    EXPECT_EQ(TextChecksum(frame.left(11)), 0xFB);
}

TEST(ZmFrame, RequestWithoutDataIsFourteenCharactersWithChecksumFE)
{
    const QString frame = BuildFrame(QStringLiteral("DN,R,"), QChar(EOT));
    EXPECT_EQ(frame.size(), 14);
    EXPECT_EQ(frame.mid(11, 2), QStringLiteral("FE"));
}

TEST(ZmFrame, ChecksumDigitsArePaddedAndWrap)
{
    // "0" characters sum 48 each; with STX and ETX 5 + 48k. 0x100 - (sum & 0xFF).
    EXPECT_EQ(ChecksumDigits(0x0D), QStringLiteral("0D"));
    EXPECT_EQ(ChecksumDigits(0), QStringLiteral("00"));
    // A text whose sum is a multiple of 256: 0x80 + 0x80.
    EXPECT_EQ(TextChecksum(S("\x80\x80")), 0);
    EXPECT_EQ(TextChecksum(S("\xF3")), 0x0D);
    // Only the low 8 bits of each character count.
    EXPECT_EQ(TextChecksum(QString(QChar(0x141))), TextChecksum(S("\x41")));
}

TEST(ZmFrame, AckAndNakAfterALastFrame)
{
    const QString last = BuildFrame(QStringLiteral("SO,R,"), QChar(EOT));
    EXPECT_EQ(AckFrame(last, QChar(ACK)), S("\x02" "0001SO,R,\x06\x03" "E8\x17"));
    EXPECT_EQ(AckFrame(last, QChar(NAK)), S("\x02" "0001SO,R,\x15\x03" "D9\x17"));
    // The ACK frame after an ACK frame copies the same characters again.
    EXPECT_EQ(AckFrame(AckFrame(last, QChar(ACK)), QChar(ACK)), AckFrame(last, QChar(ACK)));
}

TEST(ZmFrame, AckCopiesSevenCharactersWhenTheLastFrameHoldsIH)
{
    const QString last = BuildFrame(QStringLiteral("EF,R,IH01"), QChar(EOT));
    EXPECT_EQ(AckFrame(last, QChar(ACK)).mid(5, 8), S("EF,R,IH\x06"));
    // Lower case does not count; the time-out NAK always copies five.
    const QString lower = BuildFrame(QStringLiteral("EF,R,ih01"), QChar(EOT));
    EXPECT_EQ(AckFrame(lower, QChar(ACK)).mid(5, 6), S("EF,R,\x06"));
    EXPECT_EQ(AckFrame(last, QChar(NAK), false).mid(5, 6), S("EF,R,\x15"));
}

TEST(ZmFrame, ShowControlCharsSpellsControlCharacters)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"\x02" "0001RC,R,\x03" "FB\x04", "[STX]0001RC,R,[ETX]FB[EOT]"},
        {"\x05\x06\x15\x17\x1A\x1B", "[ENQ][ACK][NAK][ETB][SUB][ESC]"},
        {"a\x07" "b\x01", "a[07]b[01]"},
        {"x\ry\nz", "x\ry\nz"},
        {"\x1F\x7F\xE9", "[1F]\x7F\xE9"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowControlChars(S(c.in)), S(c.out)) << c.out;
}

TEST(ZmFrame, StripControlCharsKeepsDelAndDropsHighCharacters)
{
    EXPECT_EQ(StripControlChars(S("\x02" "A\tB\x7F\xE9" "C\x04")), S("AB\x7F" "C"));
}

TEST(ZmFrame, NearestTerminatorIsTheFirstOfEtbAndEot)
{
    EXPECT_EQ(NearestTerminator(S("ab\x04" "c\x17")), 3);
    EXPECT_EQ(NearestTerminator(S("a\x17" "b\x04")), 2);
    EXPECT_EQ(NearestTerminator(S("abc\r")), 0);
}

TEST(ZmFrame, ChecksumOfAReceivedFrame)
{
    const QString good = BuildFrame(QStringLiteral("VN,R,1.00"), QChar(EOT));
    bool valid = false;
    EXPECT_TRUE(ChecksumMatches(good, &valid));
    EXPECT_TRUE(valid);
    QString bad = good;
    bad[bad.size() - 2] = bad.at(bad.size() - 2) == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_FALSE(ChecksumMatches(bad, &valid));
    EXPECT_TRUE(valid);
    QString notHex = good;
    notHex.replace(notHex.size() - 3, 2, QStringLiteral("G1"));
    EXPECT_FALSE(ChecksumMatches(notHex, &valid));
    EXPECT_FALSE(valid);
    // Only two hexadecimal digits count: no sign, blank or prefix.
    for (const char* digits : {"-1", " F", "+F", "F ", "0x"}) {
        SCOPED_TRACE(digits);
        QString odd = good;
        odd.replace(odd.size() - 3, 2, QString::fromLatin1(digits));
        EXPECT_FALSE(ChecksumMatches(odd, &valid));
        EXPECT_FALSE(valid);
    }
    EXPECT_FALSE(ChecksumMatches(QStringLiteral("ab"), &valid));
    EXPECT_FALSE(valid);
}

TEST(ZmFrame, PasswordsAreMaskedInMaintenanceAndUserPasswordFrames)
{
    const QString mp = BuildFrame(QStringLiteral("MP,W,1,1234"), QChar(EOT));
    EXPECT_EQ(ShowControlChars(MaskSecrets(mp)).left(20), QStringLiteral("[STX]0001MP,W,1,****"));
    EXPECT_FALSE(MaskSecrets(mp).contains(QStringLiteral("1234")));
    const QString mo = BuildFrame(QStringLiteral("MO,R,0,9 9\r"), QChar(EOT));
    EXPECT_FALSE(MaskSecrets(mo).contains(QStringLiteral("9 9")));
    // Line noise with a stray STX in front of the frame does not hide the frame from the mask.
    const QString noisy = QStringLiteral("\x02\x02x") + mp;
    EXPECT_FALSE(MaskSecrets(noisy).contains(QStringLiteral("1234")));
    // Other frames and password frames without a password are left alone.
    const QString other = BuildFrame(QStringLiteral("XS,W,1,1234"), QChar(EOT));
    EXPECT_EQ(MaskSecrets(other), other);
    const QString bare = BuildFrame(QStringLiteral("MP,R,"), QChar(EOT));
    EXPECT_EQ(MaskSecrets(bare), bare);
}
