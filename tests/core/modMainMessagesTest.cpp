/*
 * Tests the modMain message table: LoadMessage picks the text for a number from the current
 * language version, expands its tilde sequences with the arguments and then replaces the model
 * word with the reported model name. Language and model name are process-wide settings, so the
 * fixture sets them before each test and resets them after.
 */
#include "core/modMain.h"

#include <QDir>
#include <QLocale>
#include "QtPrinters.h"
#include <gtest/gtest.h>

namespace {

// Pins the table's language and the model name for each test and restores them afterwards.
class Messages : public ::testing::Test {
protected:
    void SetUp() override
    {
        modMain::SetMessageLanguageOverride("EN");
        modMain::SetReportedModelName("ZL-4");
    }
    void TearDown() override
    {
        // An empty override makes the choice follow the system's user interface language again.
        modMain::SetMessageLanguageOverride({});
        modMain::SetReportedModelName("ZL-4");
    }
};

}  // namespace

TEST_F(Messages, GeneralTexts)
{
    EXPECT_EQ(modMain::LoadMessage(99), "It has already started.");
    // Messages 101 and 102 show which language version and model word are in effect.
    EXPECT_EQ(modMain::LoadMessage(101), "EN");
    EXPECT_EQ(modMain::LoadMessage(102), "ZL-4");
    EXPECT_EQ(modMain::LoadMessage(20016, {"COM4"}), "--- Disconnected  COM4");
}

TEST_F(Messages, ArgumentsMayBeReordered)
{
    // Computer name first, user name second; the English text names the user first.
    EXPECT_EQ(modMain::LoadMessage(300, {"PC01", "alice"}), "A data base is being used for alice on PC01.");
    modMain::SetMessageLanguageOverride("JP");
    const QString jp = modMain::LoadMessage(300, {"PC01", "alice"});
    EXPECT_LT(jp.indexOf("PC01"), jp.indexOf("alice"));
}

TEST_F(Messages, LineBreaksAndTabs)
{
    // A stored ~c becomes CR LF and ~t a tab.
    EXPECT_EQ(modMain::LoadMessage(5062), "Terminate after download.\r\nReady?");
    EXPECT_EQ(modMain::LoadMessage(6020, {"A", "B"}), "A\tB\t\t ... FAIL.");
}

TEST_F(Messages, ArgumentsOfAnyKind)
{
    // Arguments are variants turned into text, so integers and floats insert like strings.
    EXPECT_EQ(modMain::LoadMessage(2001, {12}), "New Data! Name - 12");
    EXPECT_EQ(modMain::LoadMessage(2001, {1.5f}), "New Data! Name - 1.5");
    EXPECT_EQ(modMain::LoadMessage(2001, {}), "New Data! Name - ");  // a missing argument is empty
}

TEST_F(Messages, AnArgumentHoldingTildesIsInsertedAsItStands)
{
    // Argument text is not expanded again, so its tildes stay as they are.
    EXPECT_EQ(modMain::LoadMessage(2001, {"PROGRA~1~c~2"}), "New Data! Name - PROGRA~1~c~2");
}

TEST(MessageExpansion, SequencesOfTheStoredText)
{
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"a~cb", "a\r\nb"},   {"a~Cb", "a\r\nb"},     {"a~tb", "a\tb"},   {"a~Tb", "a\tb"},
        {"[~0]", "[]"},        {"[~x]", "[]"},          {"[~~1]", "[1]"},   {"[~3]", "[]"},
        {"~2/~1", "two/one"},  {"end~", "end~"},        {"~", "~"},         {"no sequence", "no sequence"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modMain::ExpandMessageText(c.stored, "ZL-4", {"one", "two"}), c.expected) << c.stored;
    // The model word is replaced after the arguments are in, also inside one.
    EXPECT_EQ(modMain::ExpandMessageText("ZL-4 ~1", "ZL-4S", {"(ZL-4)"}), "ZL-4S (ZL-4S)");
}

TEST_F(Messages, ModelWordFollowsTheReportedModel)
{
    EXPECT_EQ(modMain::LoadMessage(5432), "ZL-4 ...Connection Successful.");
    modMain::SetReportedModelName("ZL-4S");
    EXPECT_EQ(modMain::LoadMessage(5432), "ZL-4S ...Connection Successful.");
    // also inside an argument
    EXPECT_EQ(modMain::LoadMessage(2001, {"my ZL-4 log"}), "New Data! Name - my ZL-4S log");
    // LoadMessageFor uses the given model name for one call without changing the reported one.
    EXPECT_EQ(modMain::LoadMessageFor(5432, "ZL-4X"), "ZL-4X ...Connection Successful.");
    EXPECT_EQ(modMain::LoadMessageFor(5432, "ZL-4"), "ZL-4 ...Connection Successful.");
}

TEST_F(Messages, MissingNumberIsAnErrorOrEmpty)
{
    EXPECT_THROW(modMain::LoadMessage(5259), modMain::MissingText);
    EXPECT_THROW(modMain::LoadMessageFor(5259, "ZL-4"), modMain::MissingText);
    // A number missing from the current table throws from both loaders, while LoadMessageOrEmpty
    // returns empty.
    EXPECT_EQ(modMain::LoadMessageOrEmpty(5259), "");
    EXPECT_EQ(modMain::LoadMessageOrEmpty(99), "It has already started.");
    EXPECT_FALSE(modMain::HasMessage(9100));
    modMain::SetMessageLanguageOverride("JP");
    // Availability depends on the language version: 9100 exists only in the JP table.
    EXPECT_TRUE(modMain::HasMessage(9100));
}

TEST_F(Messages, LanguageVersion)
{
    modMain::SetMessageLanguageOverride("JP");
    EXPECT_EQ(modMain::LoadMessage(101), "JP");
    EXPECT_EQ(modMain::LoadMessage(102), "ZL-4");
    modMain::SetMessageLanguageOverride({});
    // Without an override the version follows the system's first user interface language.
    const bool japanese = QLocale::system().uiLanguages().value(0).startsWith("ja");
    EXPECT_EQ(modMain::LoadMessage(101), japanese ? "JP" : "EN");
}

TEST(MessageLanguage, ChosenByTheFirstUserInterfaceLanguage)
{
    const struct {
        QStringList languages;
        const char* version;
    } cases[] = {{{"ja-JP"}, "JP"}, {{"ja"}, "JP"},          {{"ja-JP", "en-US"}, "JP"},
                 {{"en-US", "ja-JP"}, "EN"}, {{"de-DE"}, "EN"}, {{}, "EN"}};
    // Only the first entry counts: "ja" with or without a region gives JP, and anything else,
    // including an empty list, gives EN.
    for (const auto& c : cases)
        EXPECT_EQ(modMain::MessageLanguageFor(c.languages), c.version) << c.languages.join(',').toStdString();
}
