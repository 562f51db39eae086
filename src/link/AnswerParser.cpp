// The answer parser of the link engine: the frame checks in their order, the cleaning and
// splitting of the text, the dispatch by code key into the rule table, and what an answer
// reported to the engine itself.
#include "link/AnswerRules.h"
#include "link/LinkEngine.h"
#include "link/SerialLog.h"
#include "link/modHexSingle.h"

#include "core/Vb.h"
#include "core/modMain.h"

#include <QMetaObject>
#include <cmath>
#include <exception>

namespace {
constexpr int kTextConnectFinished = 5514;
} // namespace

bool LinkEngine::ParseResponse(QString& text)
{
    // Both are per-answer values. Clearing them here means TakeReport acts only on what this
    // answer set.
    results_.connectedModel.reset();
    results_.readings.reset();
    const bool accepted = ApplyRule(text);
    // Runs even when the rule failed or threw, so values a rule set before failing are still
    // reported.
    TakeReport();
    return accepted;
}

bool LinkEngine::ApplyRule(QString& text)
{
    // ctx holds references to text and results_, so rules see the frame as it is changed below,
    // and their results reach TakeReport.
    AnswerContext ctx(text, instrument_, lastFrame_, log_, results_);
    try {
        bool digitsValid = false;
        const bool matches = ZmFrame::ChecksumMatches(text, &digitsValid);
        // Undecodable checksum digits reject the answer without a log line. A wrong sum is logged,
        // and only after both checks is the length tested.
        if (!digitsValid)
            return false;
        if (!matches) {
            AddLog(QStringLiteral("<<< Check SUM error >>>"));
            return false;
        }
        if (text.size() < 15) {
            AddLog(QStringLiteral("<<< Format error >>>"));
            return false;
        }
        // The length check above keeps index 10 inside the frame. The character is read before the
        // CR replacement and control-character stripping can change or remove it.
        const QChar firstDataChar = text.at(10);
        text.replace(QChar(ZmFrame::CR), QLatin1Char(','));
        QString cleaned = ZmFrame::StripControlChars(text);
        // Drops four characters at the front and two at the end, and max keeps the length from
        // going negative. For example, "abcdIN,R,123456ef" becomes "IN,R,123456", giving key
        // "IN,R" and payload "123456".
        cleaned = cleaned.mid(4, std::max<qsizetype>(0, cleaned.size() - 6));
        const QString key = cleaned.left(4);
        lastPayload_ = cleaned.mid(5);
        ctx.SetAnswer(firstDataChar, lastPayload_);
        const AnswerRule rule = AnswerRuleTable::Instance().Find(key);
        // An unknown key rejects the answer without logging.
        if (!rule)
            return false;
        ctx.result = rule(ctx);
        return ctx.result;
    } catch (const AnswerFailure&) {
        return ctx.result;
    } catch (const std::exception&) {
        return ctx.result;
    }
}

void LinkEngine::TakeReport()
{
    if (results_.connectedModel) {
        if (switchOffAnswered_)
            ++pollAnswersSinceSwitchOff_;
        modelName_ = *results_.connectedModel;
        modMain::SetReportedModelName(modelName_);
        // Only the first connect answer changes the state; later ones just refresh the model name.
        if (linkState_ != LinkConnected) {
            pollGaveUp_ = quietGiveUp_ = false;
            SetLinkState(LinkConnected);
            // Delivered after the answer has been handled: the handler may start a whole
            // download, which must not run inside the receive handler that is still cutting
            // answers.
            QMetaObject::invokeMethod(
                this, [this] { emit OnConnect(); }, Qt::QueuedConnection);
            WriteSerialLog(modMain::LoadMessageOrEmpty(kTextConnectFinished));
        }
    }
    if (results_.readings) {
        std::array<float, 5> v = *results_.readings;
        // Readings are emitted for every answer that carried them, whatever the link state.
        emit Densty(v[0], v[1], v[2], v[3], v[4]);
    }
}

// --- AnswerContext ---------------------------------------------------------------------------

bool AnswerContext::FirstIsAck() const
{
    return firstDataChar_ == QChar(ZmFrame::ACK);
}

QString AnswerContext::Token(int i) const
{
    // Out-of-range indexes, negative ones included, give an empty text, so a short answer reaches
    // the conversions instead of failing here.
    return i >= 0 && i < tokens_.TokenCount() ? tokens_.Tokens(i) : QString();
}

bool AnswerContext::IsNumeric(int i) const
{
    return vb::IsNumeric(Token(i));
}

int16_t AnswerContext::Decimal(int i) const
{
    const QString t = Token(i);
    if (!vb::IsNumeric(t))
        throw AnswerFailure{};
    try {
        // A CInt error, such as an out-of-range value, becomes AnswerFailure just like a
        // non-numeric token.
        return vb::CInt(vb::CDbl(t));
    } catch (const std::exception&) {
        throw AnswerFailure{};
    }
}

int16_t AnswerContext::Hexadecimal(int i) const
{
    // Up to four digits fold to 16 bits (FFFF is -1); a longer text is a 32-bit value, which must
    // fit 16 bits: 0FFFF is 65535, not -1.
    int64_t value = 0;
    if (!vb::ParseHex(QStringLiteral("&H") + Token(i), value) || value < -32768 || value > 32767)
        throw AnswerFailure{};
    return int16_t(value);
}

float AnswerContext::HexSingle(int i) const
{
    const auto value = modHexSingle::HexToSingle(Token(i));
    if (!value)
        throw AnswerFailure{};
    return *value;
}

float AnswerContext::LocaleSingle(int i) const
{
    // The instrument writes "." whatever the user's locale.
    QString t = Token(i);
    // For example, "12.5" becomes "12,5" under a locale with a comma separator, before the test
    // and the conversion.
    t.replace(QLatin1Char('.'), vb::DecimalSeparator());
    if (!vb::IsNumeric(t))
        throw AnswerFailure{};
    try {
        return vb::CSng(t);
    } catch (const std::exception&) {
        throw AnswerFailure{};
    }
}

QString AnswerContext::Trimmed(int i) const
{
    return TrimBlanks(Token(i));
}

bool AnswerContext::IsStarsOrNumber(int i) const
{
    const QString t = Token(i);
    return t == QLatin1String("********") || vb::IsNumeric(t);
}

void AnswerContext::SetAnswer(QChar firstDataChar, const QString& payload)
{
    firstDataChar_ = firstDataChar;
    payload_ = payload;
    // Clears the settings left from a previous answer, so only CR and comma split this one.
    tokens_.ClearComments();
    tokens_.ClearDelimiters();
    tokens_.ClearStrings();
    tokens_.AddDelimiters(QString(QChar(ZmFrame::CR)));
    tokens_.AddDelimiters(QStringLiteral(","));
    tokens_.SetSource(payload_); // more than 51 tokens throws
}

clsInstrument& AnswerContext::Instrument() const
{
    if (!instrument_)
        throw AnswerFailure{};
    return *instrument_;
}

void AnswerContext::Log(const QString& text) const
{
    log_.Write(text);
}

bool AnswerContext::AckAnswer() const
{
    if (FirstIsAck())
        return true;
    Log(QStringLiteral("<<< Response error >>>"));
    return false;
}

// --- the table -------------------------------------------------------------------------------

const AnswerRuleTable& AnswerRuleTable::Instance()
{
    // Built once, on the first call. QHash::insert replaces an existing key, so a key added by a
    // later group overrides the earlier one.
    static const AnswerRuleTable table = [] {
        AnswerRuleTable t;
        AddConnectAnswers(t);
        AddIdentityAnswers(t);
        AddCalibrationAnswers(t);
        AddSettingAnswers(t);
        AddOptionAnswers(t);
        AddLiveAnswers(t);
        AddDumpAnswers(t);
        return t;
    }();
    return table;
}
