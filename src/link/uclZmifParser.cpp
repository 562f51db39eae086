// The answer parser of uclZmif: the frame checks in their order, the cleaning and splitting of
// the text, and the dispatch by code key into the rule table.
#include "link/AnswerRules.h"
#include "link/modHexSingle.h"
#include "link/uclZmif.h"

#include "core/Vb.h"
#include "core/modMain.h"

#include <QMetaObject>
#include <cmath>
#include <exception>

bool uclZmif::ParseResponse(QString& text)
{
    AnswerContext ctx(*this, text);
    try {
        bool digitsValid = false;
        const bool matches = ZmFrame::ChecksumMatches(text, &digitsValid);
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
        ctx.m_firstDataChar = text.at(10);
        text.replace(QChar(ZmFrame::CR), QLatin1Char(','));
        QString cleaned = StripControlChars(text);
        cleaned = cleaned.mid(4, std::max<qsizetype>(0, cleaned.size() - 6));
        const QString key = cleaned.left(4);
        ctx.m_payload = cleaned.mid(5);
        m_lastPayload = ctx.m_payload;
        ctx.m_tokens.ClearComments();
        ctx.m_tokens.ClearDelimiters();
        ctx.m_tokens.ClearStrings();
        ctx.m_tokens.AddDelimiters(QString(QChar(ZmFrame::CR)));
        ctx.m_tokens.AddDelimiters(QStringLiteral(","));
        ctx.m_tokens.SetSource(ctx.m_payload); // more than 51 tokens throws
        const AnswerRule rule = AnswerRuleTable::Instance().Find(key);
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

// --- AnswerContext ---------------------------------------------------------------------------

bool AnswerContext::FirstIsAck() const
{
    return m_firstDataChar == QChar(ZmFrame::ACK);
}

QString AnswerContext::Token(int i) const
{
    return i >= 0 && i < m_tokens.TokenCount() ? m_tokens.Tokens(i) : QString();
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

clsInstrument& AnswerContext::Instrument() const
{
    clsInstrument* inst = m_link.Instrument();
    if (!inst)
        throw AnswerFailure{};
    return *inst;
}

void AnswerContext::Log(const QString& text) const
{
    m_link.AddLog(text);
}

bool AnswerContext::AckAnswer() const
{
    if (FirstIsAck())
        return true;
    Log(QStringLiteral("<<< Response error >>>"));
    return false;
}

void AnswerContext::SetModelName(const QString& name) const
{
    m_link.m_modelName = name;
    modMain::SetReportedModelName(name);
}

int32_t AnswerContext::LinkState() const
{
    return m_link.m_linkState;
}

void AnswerContext::SetConnected() const
{
    m_link.SetLinkState(uclZmif::LinkConnected);
}

void AnswerContext::RaiseOnConnect() const
{
    // Delivered after the answer has been handled: the handler may start a whole download,
    // which must not run inside the receive handler that is still cutting answers.
    uclZmif* link = &m_link;
    QMetaObject::invokeMethod(link, [link] { emit link->OnConnect(); }, Qt::QueuedConnection);
}


// --- the table -------------------------------------------------------------------------------

const AnswerRuleTable& AnswerRuleTable::Instance()
{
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
