// The password dialog: accepting the deletion password without regard to case, refusing a wrong
// one with a message while staying open, and the steps of a change.
#include "core/AppPassword.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "core/ui/frmPassword.h"
#include "core/ui/TextNumbers.h"
#include "support/RecordingUi.h"
#include "support/TextFit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Each test runs with English messages, the lowest hashing cost and no stored hash; TearDown puts
// back the saved hash, the cost and the language.
class PasswordDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        modMain::SetPasswordHashCost(modMain::PasswordHashCost::Minimum);
        saved_ = modMain::CurrentSettings.AppPasswordHash;
        modMain::CurrentSettings.AppPasswordHash.clear();  // the built-in "qzt"
    }
    void TearDown() override
    {
        // Set back because one test switches the cost to Refused.
        modMain::SetPasswordHashCost(modMain::PasswordHashCost::Minimum);
        modMain::CurrentSettings.AppPasswordHash = saved_;
        modMain::SetMessageLanguageOverride(QString());
    }
    // Types text and presses a button of a shown dialog.
    static void Press(frmPassword& d, int button, const QString& text)
    {
        d.txtPass->setText(text);
        d.cmdPass[button]->click();
    }

    // While `scoped` lives, message boxes go to the recorder, so tests read their text, title and
    // icon instead of waiting on a shown box.
    ui::RecordingUi recorder;
    ui::ScopedUi scoped{recorder};
    QString saved_;
};

}  // namespace

TEST_F(PasswordDialog, ContinueAcceptsThePasswordInAnyCaseAndRefusesOthers)
{
    struct Case {
        const char* typed;
        bool accepted;
        bool staysOpen;
        int messages;
    };
    // An empty entry closes the dialog without acceptance or message; a wrong non-empty one gives
    // one Critical message and keeps the dialog open.
    const Case cases[] = {{"qzt", true, false, 0}, {"QzT", true, false, 0}, {"", false, false, 0}, {"qz", false, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        recorder.messages.clear();
        frmPassword d;
        d.show();
        EXPECT_EQ(d.txtPass->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.lblPass->text(), "Please input password.");
        // Button 0 is Continue; button 1 steps through a change.
        Press(d, 0, c.typed);
        EXPECT_EQ(d.PasswordAccepted(), c.accepted);
        EXPECT_EQ(d.isVisible(), c.staysOpen);
        ASSERT_EQ(recorder.messages.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(recorder.messages[0].text, "Incorrect Password Entered");
            EXPECT_EQ(recorder.messages[0].title, "Password");
            EXPECT_EQ(recorder.messages[0].icon, ui::Icon::Critical);
            EXPECT_EQ(d.txtPass->text(), c.typed);  // the entry keeps its text
        }
    }
}

TEST_F(PasswordDialog, AChangeWalksItsStepsAndTakesEffectAtOnce)
{
    frmPassword d;
    d.show();
    // Any text on the first press starts a change and asks for the current password.
    Press(d, 1, "");
    EXPECT_EQ(d.cmdPass[1]->text(), "Current password");
    Press(d, 1, "wrong");  // ignored without a word
    EXPECT_EQ(d.cmdPass[1]->text(), "Current password");
    Press(d, 1, "QZT");
    EXPECT_EQ(d.cmdPass[1]->text(), "New Password");
    EXPECT_EQ(d.lblPass->text(), "Input new password.");
    Press(d, 1, "");  // a new password is never empty
    EXPECT_EQ(d.cmdPass[1]->text(), "New Password");
    Press(d, 1, "Secret");
    EXPECT_EQ(d.cmdPass[1]->text(), "Confirm New Password");
    // The confirmation is accepted though its case differs from "Secret".
    Press(d, 1, "SECRET");
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, "Change new password.");
    EXPECT_EQ(recorder.messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(d.cmdPass[1]->text(), "Change Password");  // back to rest
    // Once a hash is stored, the built-in password no longer verifies.
    EXPECT_FALSE(modMain::VerifyAppPassword(modMain::CurrentSettings, "qzt"));
    // The entry still holds the new password, so Continue accepts it at once.
    d.cmdPass[0]->click();
    EXPECT_TRUE(d.PasswordAccepted());
}

TEST_F(PasswordDialog, AConfirmationThatDiffersChangesNothing)
{
    frmPassword d;
    d.show();
    Press(d, 1, "");
    Press(d, 1, "qzt");
    Press(d, 1, "one");
    Press(d, 1, "two");
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, "Not Changed password.");
    EXPECT_EQ(recorder.messages[0].icon, ui::Icon::Critical);
    // A failed confirmation clears the entry, keeps the old password and accepts nothing.
    EXPECT_TRUE(d.txtPass->text().isEmpty());
    EXPECT_TRUE(modMain::VerifyAppPassword(modMain::CurrentSettings, "qzt"));
    EXPECT_FALSE(d.PasswordAccepted());
}

TEST_F(PasswordDialog, ANewPasswordWhoseHashCannotBeMadeKeepsTheOldOneAndSaysSo)
{
    ASSERT_TRUE(modMain::SetAppPassword(modMain::CurrentSettings, "Old"));
    const QString oldHash = modMain::CurrentSettings.AppPasswordHash;
    // From here on no hash can be made, so the confirmed change cannot be stored.
    modMain::SetPasswordHashCost(modMain::PasswordHashCost::Refused);
    frmPassword d;
    d.show();
    Press(d, 1, "");
    // "old" passes as the current password although "Old" was set.
    Press(d, 1, "old");
    Press(d, 1, "New");
    Press(d, 1, "New");
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, "Not Changed password.");
    EXPECT_EQ(recorder.messages[0].title, "Change password");
    EXPECT_EQ(recorder.messages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(d.cmdPass[1]->text(), "Change Password");
    EXPECT_TRUE(d.txtPass->text().isEmpty());
    EXPECT_EQ(modMain::CurrentSettings.AppPasswordHash, oldHash);
    EXPECT_TRUE(modMain::VerifyAppPassword(modMain::CurrentSettings, "old"));
    EXPECT_FALSE(modMain::VerifyAppPassword(modMain::CurrentSettings, "qzt"));
    EXPECT_FALSE(modMain::VerifyAppPassword(modMain::CurrentSettings, "New"));
    // SetAppPassword itself fails under this cost and leaves the stored hash as it was.
    EXPECT_FALSE(modMain::SetAppPassword(modMain::CurrentSettings, "Other"));
    EXPECT_EQ(modMain::CurrentSettings.AppPasswordHash, oldHash);
}

// Every prompt and every step's caption shows whole, clear of the dialog's edges and of its
// button's, in both languages and at the default and a large display font; the title is the
// table's.
TEST_F(PasswordDialog, EveryStepShowsItsTextsWholeInsideMargins)
{
    for (const char* language : {"EN", "JP"}) {
        // The default display size and a large one, since a larger font widens every text.
        for (qreal points : {9.0, 14.0}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(points));
            modMain::SetMessageLanguageOverride(QString::fromLatin1(language));
            support::ScopedDisplayFont font(points);
            frmPassword d;
            d.show();
            EXPECT_EQ(d.windowTitle(), modMain::LoadMessage(coreui::kTextPasswordTitle));
            // At rest and at each step of a change (the current password is typed right).
            for (const char* typed : {"", "qzt", "new", "other"}) {
                const QStringList faults = support::TextsThatDoNotFit(d);
                EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
                // Screenshots are saved only when this variable names a folder, one per language,
                // size and text about to be typed.
                if (const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR"); !out.isEmpty())
                    d.grab().save(QDir(out).filePath(
                        QStringLiteral("password_%1_%2_%3.png").arg(QLatin1String(language)).arg(points).arg(QLatin1String(typed))));
                for (QWidget* w : std::initializer_list<QWidget*>{d.lblPass, d.txtPass, d.cmdPass[0], d.cmdPass[1]}) {
                    EXPECT_GT(w->x(), 0) << w->metaObject()->className();
                    EXPECT_GT(w->y(), 0);
                    // right() is x plus width minus one, so this keeps at least one pixel clear of
                    // the dialog's right edge; the next line does the same for the bottom.
                    EXPECT_LT(w->geometry().right(), d.width() - 1);
                    EXPECT_LT(w->geometry().bottom(), d.height() - 1);
                }
                // A button's caption keeps a character's room from the frame on either side.
                for (const QPushButton* b : d.cmdPass) {
                    const QFontMetrics fm(b->font());
                    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
                    // Half the room the text leaves, minus the frame, must hold an average
                    // character: a 120 px button, an 80 px caption, a 2 px frame and 7 px
                    // characters give (120 - 80) / 2 - 2 = 18, which passes.
                    EXPECT_GE((b->width() - fm.horizontalAdvance(b->text())) / 2 - frame, fm.averageCharWidth())
                        << qPrintable(b->text()) << " in a button " << b->width() << " px wide";
                }
                Press(d, 1, typed);
            }
        }
    }
}
