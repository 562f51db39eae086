// Answers to connecting and committing: the connect answer "RC,R", the commit "DW", the
// acknowledgements "XH,W" and "FB", and the version text "VN,R".
#include "link/AnswerRules.h"

#include "instrument/clsInstrument.h"

// --- connecting and commit -------------------------------------------------------------------

namespace {

// The engine takes the model name and connects, unless it is connected already.
bool ConnectAnswer(AnswerContext& a)
{
    if (!a.Frame().contains(QLatin1String("ZL-4")))
        return false;
    a.Results().connectedModel = TrimBlanks(a.Payload());
    return true;
}

bool AckAnswerRule(AnswerContext& a)
{
    return a.AckAnswer();
}

bool CommitPoll(AnswerContext& a)
{
    a.Results().completionAck = a.FirstIsAck();
    return true;
}

bool FactoryAnswer(AnswerContext& a)
{
    return a.FirstIsAck();
}

bool VersionAnswer(AnswerContext& a)
{
    a.Instrument().SetVN(a.Token(0));
    return true;
}

} // namespace

void AddConnectAnswers(AnswerRuleTable& table)
{
    table.Add(QStringLiteral("RC,R"), ConnectAnswer);
    table.Add(QStringLiteral("DW,W"), AckAnswerRule);
    table.Add(QStringLiteral("XH,W"), AckAnswerRule);
    table.Add(QStringLiteral("DW,C"), CommitPoll);
    table.Add(QStringLiteral("FB,R"), FactoryAnswer);
    table.Add(QStringLiteral("FB,W"), FactoryAnswer);
    table.Add(QStringLiteral("VN,R"), VersionAnswer);
}
