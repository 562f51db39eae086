// Feeds arbitrary answers to the rules of the answer parser, each through the AnswerContext the
// link gives it: the first byte is the answer's first data character (ACK, NAK or a character of
// the text), the rest its text as the parser hands it on, control characters removed: the code
// key ("RC,R"), one separator, the fields. The rule of the key fills a fresh instrument, the
// results the link reads back and a flash listing; a rule's refusal ends as the parser ends it.
// The communication log goes to /dev/null.
#include "instrument/clsInstrument.h"
#include "link/AnswerRules.h"
#include "link/DumpListing.h"
#include "link/SerialLog.h"
#include "link/ZmFrame.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

// A log whose lines are thrown away: its file is a link to /dev/null, held open.
SerialLog& DiscardingLog()
{
    static QTemporaryDir dir;
    static SerialLog log(dir.path());
    static const bool held = [] {
        QFile::link(QStringLiteral("/dev/null"), log.Path());
        log.Hold();
        return true;
    }();
    (void)held;
    return log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const SerialLog& log = DiscardingLog();
    const QChar firstDataChar(static_cast<char16_t>(data[0]));
    QString frame = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    frame.replace(QChar(ZmFrame::CR), QLatin1Char(','));
    const QString cleaned = ZmFrame::StripControlChars(frame);
    const QString sentFrame = QStringLiteral("HC,W,");

    clsInstrument instrument;
    DumpListing listing;
    AnswerResults results;
    results.listing = &listing;
    AnswerContext ctx(frame, &instrument, sentFrame, log, results);
    try {
        ctx.SetAnswer(firstDataChar, cleaned.mid(5));
        if (const AnswerRule rule = AnswerRuleTable::Instance().Find(cleaned.left(4)))
            ctx.result = rule(ctx);
    } catch (const AnswerFailure&) {
    } catch (const std::exception&) {
    }
    (void)ctx.Token(ctx.TokenCount());
    return 0;
}
