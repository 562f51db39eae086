// The one due rule behind the date colours, the due texts and the Instruments page's status.
#include "core/modMain.h"
#include "mainwindow/operations/CalDue.h"

#include <gtest/gtest.h>

using namespace operations;

// Checks GetDueColor, GetDueText and GetCalDueStatus against one table, with now fixed at noon and
// English messages.
TEST(DueRule, ColoursTextsAndStatusOfOneRule)
{
    modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
    const OleDate now = OleDateFromParts(2024, 6, 15, 12, 0, 0);
    struct Case {
        const char* name;
        OleDate date;
        int16_t days;
        bool enabled;
        int16_t limitDays;
        uint32_t colour;
        const char* text;
        int16_t status;
    };
    // A date 27 days back with 30 days leaves 3, within the limit of 5: orange and status 1. At
    // 29.5 days back the text shows 0, but only a nonzero limit turns it orange.
    const Case cases[] = {
        {"past due", now - 40, 30, true, 5, kDueRed, "Now", 2},
        {"a future date", now + 1, 30, true, 5, kDueRed, "Now", 0},
        {"far from due", now - 10, 30, true, 5, kDueNone, "Remaining 20 Day", 0},
        {"within the limit", now - 27, 30, true, 5, kDueOrange, "Remaining 3 Day", 1},
        {"half a day ahead", now - 29.5, 30, true, 5, kDueOrange, "Remaining 0 Day", 1},
        {"half a day ahead without LIMITDAYS", now - 29.5, 30, true, 0, kDueNone, "Remaining 0 Day", 0},
        {"a gas not in use", now - 40, 30, false, 5, kDueNone, "Now", 2},
        {"date 0", 0, 30, true, 5, kDueNone, "", 2},
        {"before 2000", OleDateFromParts(1999, 12, 31), 30, true, 5, kDueNone, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetDueColor(c.date, c.days, c.enabled, now, c.limitDays), c.colour);
        EXPECT_EQ(GetDueText(c.date, c.days, now), c.text);
        // Passed in as -1; only the returned status is checked.
        int16_t remaining = -1;
        EXPECT_EQ(GetCalDueStatus(0, c.date, c.days, remaining, now, c.limitDays), c.status);
    }
    // A date before 2000 formats to an empty text, like the empty due text in the "before 2000"
    // case.
    EXPECT_EQ(FormatHistDate(OleDateFromParts(1999, 1, 1)), "");
    // Clears the language override so later tests get the normal language.
    modMain::SetMessageLanguageOverride(QString());
}
