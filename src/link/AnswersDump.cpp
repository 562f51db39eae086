// The answer of the flash-memory listing: "EF,R" with the piece number (hex) and the piece's
// bytes as hex digits; its lines join the listing that GetRomDump2 writes.
#include "link/AnswerRules.h"
#include "link/DumpListing.h"

namespace {
bool FlashPieceAnswer(AnswerContext& ctx)
{
    ctx.result = true;
    // A piece number that is not hexadecimal adds nothing; the answer still counts as taken.
    if (DumpListing* listing = ctx.Results().listing)
        listing->AddPiece(ctx.Token(0), ctx.Token(1));
    return true;
}
} // namespace

void AddDumpAnswers(AnswerRuleTable& table)
{
    table.Add(QStringLiteral("EF,R"), &FlashPieceAnswer);
}
