// The progress window: texts and Cancel button by operation mode, its layout, and the cancel
// that reaches the link.
#include "Fakes.h"

#include "core/modMain.h"
#include "mainwindow/operations/frmUpload.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TextFit.h"

namespace {
void PressEscape(QWidget& w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
}
} // namespace

class frmUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { modMain::SetMessageLanguageOverride(QString()); }

    QTemporaryDir dir;
    fakes::FakeLink link;
};

TEST_F(frmUploadTest, TextsAndCancelButtonFollowTheOperationMode)
{
    using operations::OperationMode;
    struct Case {
        OperationMode mode;
        const char* text;
        bool cancel;
    };
    const Case cases[] = {
        {OperationMode::Idle, "Now Downloading", false},
        {OperationMode::MemoryTransfer, "Now Uploading", true},
        {OperationMode::ZeroCalibration, "Adjusting Zero", false},
        {OperationMode::SpanCalibration, "Adjusting Span Settings.", false},
        {OperationMode::CompleteDownload, "Now Downloading", true},
        {OperationMode::Automatic, "Now Downloading", true},
        {OperationMode::WritingFile, "Now Writing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        frmUpload w(c.mode, &link, nullptr, QFont(), dir.path());
        w.show();
        EXPECT_EQ(w.windowTitle(), QString::fromLatin1(c.text));
        EXPECT_EQ(w.lblUpload()->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(w.cmdUpload()->isVisible(), c.cancel);
        EXPECT_EQ(w.cmdUpload()->text(), QStringLiteral("Cancel"));
        EXPECT_FALSE(w.Canceled());
        EXPECT_TRUE(w.tmrInter().isActive());
        EXPECT_EQ(w.tmrInter().interval(), 500);
        // Without the button the window is lower: label height x 2 instead of x 2.6.
        const frmUpload::Layout l = frmUpload::ComputeLayout(frmUpload::kLabelHeightTwips, c.cancel);
        EXPECT_EQ(w.height(), qRound(l.window.height() / 15.0));
        EXPECT_EQ(w.width(), (288 * 15 + 240) / 15);
        // Centred on the screen.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_LE(std::abs(w.x() - (screen.width() - w.width()) / 2), 1);
        EXPECT_LE(std::abs(w.y() - (screen.height() - w.height()) / 2), 1);
    }
}

TEST_F(frmUploadTest, LayoutArithmetic)
{
    const frmUpload::Layout shown = frmUpload::ComputeLayout(345, true);
    EXPECT_EQ(shown.window, QSize(4560, 960 + 897));
    EXPECT_EQ(shown.animation, QRect(60, 60, 4440, 960));
    EXPECT_EQ(shown.label, QRect(60, 1080, 4440, 345));
    EXPECT_EQ(shown.button, QRect(60, 1485, 4440, 1857 - 1080 - 345 - 120));
    const frmUpload::Layout hidden = frmUpload::ComputeLayout(345, false);
    EXPECT_EQ(hidden.window, QSize(4560, 960 + 690));
    EXPECT_EQ(hidden.label, shown.label);
    EXPECT_TRUE(hidden.button.isNull());
    // The bar lies in the animation's box, centred, its sides in line with the button's.
    EXPECT_EQ(shown.bar, QRect(60, 60 + (960 - 345) / 2, 4440, 345));
    EXPECT_TRUE(shown.animation.contains(shown.bar));
    EXPECT_EQ(shown.bar.left(), shown.button.left());
    EXPECT_EQ(shown.bar.right(), shown.button.right());
}

// The box shows how far the transfer is: a moving busy bar until it reports its steps, its first
// and last step always shown, the steps between a few times a second, and busy again when the
// next work has no count.
TEST_F(frmUploadTest, TheBarShowsTheStepsOfTheTransfer)
{
    frmUpload w(operations::OperationMode::MemoryTransfer, &link, nullptr, QFont(), dir.path());
    w.show();
    QProgressBar* bar = w.prgUpload();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 0);  // busy: no count known
    w.SetProgress(0, 512);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 512);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->text(), QStringLiteral("0 / 512"));
    w.SetProgress(1, 512); // at once after the first: not yet
    EXPECT_EQ(bar->value(), 0);
    w.SetProgress(512, 512);
    EXPECT_EQ(bar->value(), 512);
    // A new transfer (another total) starts at once.
    w.SetProgress(3, 7);
    EXPECT_EQ(bar->maximum(), 7);
    EXPECT_EQ(bar->value(), 3);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 150)
        QApplication::processEvents();
    w.SetProgress(4, 7);
    EXPECT_EQ(bar->value(), 4);
    w.SetProgress(0, 0);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 0);
    // The label keeps its text.
    EXPECT_EQ(w.lblUpload()->text(), QStringLiteral("Now Uploading"));
}

TEST_F(frmUploadTest, EscapeCancelsLikeAClickAndOnlyOnce)
{
    frmUpload w(operations::OperationMode::MemoryTransfer, &link, nullptr, QFont(), dir.path());
    w.show();
    PressEscape(w);
    EXPECT_TRUE(w.Canceled());
    EXPECT_TRUE(link.Cancel());
    EXPECT_EQ(w.lblUpload()->text(), QStringLiteral("Now Cancel Processing"));
    EXPECT_FALSE(w.cmdUpload()->isEnabled());
    EXPECT_TRUE(w.isVisible()); // Esc does not close the window
    link.SetCancel(false);
    PressEscape(w);
    EXPECT_FALSE(link.Cancel()); // the disabled button does nothing
    EXPECT_EQ(link.log.count(QStringLiteral("= User Cancel =")), 1);

    // A window without the button ignores Esc.
    frmUpload quiet(operations::OperationMode::ZeroCalibration, &link, nullptr, QFont(), dir.path());
    quiet.show();
    PressEscape(quiet);
    EXPECT_FALSE(quiet.Canceled());
    EXPECT_FALSE(link.Cancel());
}

TEST_F(frmUploadTest, ProgressTextAndAMissingClip)
{
    frmUpload w(operations::OperationMode::CompleteDownload, &link, nullptr, QFont(), dir.path());
    w.show();
    EXPECT_FALSE(w.AnimationPlaying()); // no Filemove.avi: the animation stays empty
    EXPECT_EQ(w.amnUpload()->movie(), nullptr);
    w.SetProgressText(QStringLiteral("Get log data 01FF"));
    EXPECT_EQ(w.lblUpload()->text(), QStringLiteral("Get log data 01FF"));
    w.close();
    EXPECT_FALSE(w.tmrInter().isActive());
}

// Every mode's texts show whole in the display font, in both languages and at 9 and 14 pt.
TEST_F(frmUploadTest, TextsFitAtEveryFontSizeAndLanguage)
{
    using operations::OperationMode;
    for (const char* language : {"EN", "JP"}) {
        modMain::SetMessageLanguageOverride(QString::fromLatin1(language));
        for (qreal points : {9.0, 14.0}) {
            for (OperationMode mode : {OperationMode::Idle, OperationMode::MemoryTransfer, OperationMode::SpanCalibration,
                                       OperationMode::CompleteDownload, OperationMode::WritingFile}) {
                SCOPED_TRACE(std::string(language) + " " + std::to_string(points) + " " + std::to_string(int(mode)));
                frmUpload w(mode, &link, nullptr, support::DisplayFontForTest(points), dir.path());
                w.show();
                const QStringList faults = support::TextsThatDoNotFit(w);
                EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            }
        }
    }
}

// Without the clip the bar, the text and the Cancel button stand with one space around them:
// above the bar, at the sides, between the rows and below the last the same to a pixel or two
// (whole pixels shared out), at 9 and 14 pt, with and without the button.
TEST_F(frmUploadTest, MarginsAreEvenWithoutAClip)
{
    using operations::OperationMode;
    for (qreal points : {9.0, 14.0}) {
        for (OperationMode mode : {OperationMode::CompleteDownload, OperationMode::WritingFile}) {
            frmUpload w(mode, &link, nullptr, support::DisplayFontForTest(points), dir.path());
            w.show();
            ASSERT_FALSE(w.AnimationPlaying());
            std::vector<QRect> rows{w.prgUpload()->geometry(), w.lblUpload()->geometry()};
            if (w.cmdUpload()->isVisible())
                rows.push_back(w.cmdUpload()->geometry());
            const struct {
                const char* where;
                int space;
            } spaces[] = {
                {"above the bar", rows.front().top()},
                {"left of the bar", rows.front().left()},
                {"right of the bar", w.width() - 1 - rows.front().right()},
                {"between the bar and the text", rows[1].top() - rows[0].bottom() - 1},
                {"between the text and Cancel", rows.size() > 2 ? rows[2].top() - rows[1].bottom() - 1 : rows.front().top()},
                {"below the last", w.height() - 1 - rows.back().bottom()},
            };
            for (const auto& s : spaces)
                EXPECT_LE(std::abs(s.space - spaces[0].space), 2)
                    << points << " pt, mode " << int(mode) << ": " << s.where << " " << s.space << " px, above the bar "
                    << spaces[0].space << " px";
        }
    }
}
