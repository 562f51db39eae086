// The report editor offscreen: its sheet, limits, alignment, accept flag and scrolling.
#include "printing/certificate/CertificateSheet.h"
#include "printing/certificate/frmCertificate.h"

#include "platform/units/Twips.h"
#include "core/modMain.h"
#include "support/ReasonTexts.h"
#include "support/RecordingUi.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace certificate;

namespace {

void Type(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        const int key = c == QLatin1Char('\n') ? int(Qt::Key_Return) : int(Qt::Key_A);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c));
        QApplication::sendEvent(w, &press);
    }
}

class EditorTest : public ::testing::Test {
protected:
    ui::RecordingUi ui;
    ui::ScopedUi scoped{ui};
    frmCertificate editor;
};

}  // namespace

TEST_F(EditorTest, TheSheetStandsAtItsDesignedPlaces)
{
    // The rows stand lower by one shift, as much as the Align frame and the room around it need;
    // the buttons above them by another, the room above the frame.
    const int shift = editor.Label(QStringLiteral("lblDate_val"))->y() - twips::ToPixels(480);
    const int band = editor.findChild<QWidget*>(QStringLiteral("Frame1"))->y();
    EXPECT_GE(shift, 0);
    EXPECT_GT(band, 0);
    for (const char* name : {"txtLABO_NAME", "txtEXEC", "lblNumber_val", "Label2_10", "cmdPrint"}) {
        const SheetBox* box = FindSheetBox(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        const QWidget* w = editor.findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        // The content rows reach the result table's right edge; the executor's box keeps its width there.
        const bool content = box->rect.right() + 1 == 9675;
        const int down = QLatin1String(name) == QLatin1String("cmdPrint") ? band : shift;
        const int table = twips::ToPixels(4830 + 5 * 1215);
        QRect expected(twips::ToPixels(box->rect.x()), twips::ToPixels(box->rect.y()) + down,
                       twips::ToPixels(box->rect.width()), twips::ToPixels(box->rect.height()));
        if (QLatin1String(name) == QLatin1String("txtEXEC"))
            expected.moveRight(table - 1);
        else if (content)
            expected.setRight(table - 1);
        EXPECT_EQ(w->geometry(), expected) << name;
    }
    EXPECT_EQ(FindSheetBox(QStringLiteral("txtEXEC"))->rect, QRect(6420, 10230, 3255, 375));
    EXPECT_EQ(FindSheetBox(QStringLiteral("lblGas_4"))->rect, QRect(9690, 5805, 1215, 375));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Calibration Report"));
    EXPECT_EQ(editor.texts[LaboName]->font().pointSizeF(), 11.25);
    EXPECT_EQ(editor.txtEXEC->font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(editor.Label(QStringLiteral("Label2_8"))->font().pointSizeF(), 8.25);
    // A label wider than its box is shown smaller, not cut.
    CertificateFields f;
    f.gases[0].range = QStringLiteral("0-10000.00ppm(L)");
    editor.SetFields(f);
    for (const char* name : {"Label4_3", "lblGasRange_0"}) {
        const QLabel* label = editor.Label(QString::fromLatin1(name));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << name;
    }
}

TEST_F(EditorTest, TypingAndPastingStopAtTheLimits)
{
    Type(editor.txtEXEC, QString(27, 'x'));
    EXPECT_EQ(editor.txtEXEC->text(), QString(26, 'x'));

    LimitedTextBox* name = editor.texts[LaboName];
    name->insertPlainText(QString(200, 'p'));  // a paste
    EXPECT_EQ(name->Text(), QString(116, 'p'));
    name->SetText(QString(114, 'a'));
    name->moveCursor(QTextCursor::End);
    Type(name, QStringLiteral("\nb"));  // the line break counts as CR LF: no room for the b
    EXPECT_EQ(name->Text(), QString(114, 'a') + QStringLiteral("\r\n"));

    // A stored text over the limit is shown whole; it may get shorter, not longer.
    LimitedTextBox* observations = editor.texts[Observations];
    observations->SetText(QString(300, 'o'));
    observations->moveCursor(QTextCursor::End);
    Type(observations, QStringLiteral("z"));
    EXPECT_EQ(observations->Text(), QString(300, 'o'));
}

TEST_F(EditorTest, PrintRefusesATextThePageWouldNotPrintWhole)
{
    CertificateFields f;
    f.texts[Observations] = QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
    editor.SetFields(f);
    editor.cmdPrint_Click();
    EXPECT_FALSE(editor.Accepted());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("OBSERVATIONS"))) << ui.messages[0].text.toStdString();

    // Sixty wide characters on one line would run past the frame.
    f.texts[Observations].clear();
    f.texts[LaboName] = QString(58, QChar(0x6821));
    editor.SetFields(f);
    editor.cmdPrint_Click();
    EXPECT_FALSE(editor.Accepted());
    EXPECT_EQ(ui.messages.size(), 2);

    f.texts[LaboName] = QStringLiteral("校正ラボ") + QString(20, 'a');
    editor.SetFields(f);
    editor.cmdPrint_Click();
    EXPECT_TRUE(editor.Accepted());
    EXPECT_EQ(ui.messages.size(), 2);
}

TEST_F(EditorTest, AlignmentAndTheAcceptFlag)
{
    editor.optCenter->click();
    for (LimitedTextBox* box : editor.texts)
        EXPECT_EQ(box->document()->defaultTextOption().alignment(), Qt::AlignHCenter) << box->objectName().toStdString();
    EXPECT_TRUE(editor.txtEXEC->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(editor.Fields().centered);
    editor.optLeft->click();
    for (LimitedTextBox* box : editor.texts)
        EXPECT_EQ(box->document()->defaultTextOption().alignment(), Qt::AlignLeft);
    EXPECT_FALSE(editor.Fields().centered);

    editor.show();
    editor.cmdPrint_Click();
    EXPECT_TRUE(editor.Accepted());
    EXPECT_FALSE(editor.isVisible());
    editor.show();
    editor.cmdClose_Click();
    EXPECT_FALSE(editor.Accepted());
    editor.show();
    editor.cmdPrint_Click();
    editor.show();
    editor.close();  // the close box
    EXPECT_FALSE(editor.Accepted());
}

// On screen every text shows whole and nothing cuts another: the Align options stand clear of
// the first row, the result table ends where the other rows end, the sheet keeps a margin at
// the left edge, and a scroll bar that cannot scroll is not shown. The sheet keeps its own fonts
// whatever the display font and language.
TEST_F(EditorTest, TheSheetShowsEveryTextWholeAndClearOfItsNeighbours)
{
    for (const char* language : {"EN", "JP"}) {
        for (qreal points : {9.0, 14.0}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(points));
            modMain::SetMessageLanguageOverride(QString::fromLatin1(language));
            support::ScopedDisplayFont font(points);
            frmCertificate sheet;
            sheet.FitToWorkArea(20000);
            sheet.show();
            const QStringList faults = support::TextsThatDoNotFit(sheet);
            EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
            const auto onSheet = [&](const char* name) {
                const QWidget* w = sheet.findChild<QWidget*>(QString::fromLatin1(name));
                return QRect(w->mapTo(&sheet, QPoint(0, 0)), w->size());
            };
            EXPECT_LE(onSheet("Frame1").bottom(), onSheet("Label2_0").top());
            EXPECT_LE(onSheet("optLeft").bottom(), onSheet("lblDate_val").top());
            for (const char* row : {"txtLABO_NAME", "lblNumber_val", "lblSerial_val", "txtOBSERV", "txtEXEC"})
                EXPECT_EQ(onSheet("lblResult_4").right(), onSheet(row).right()) << row;
            EXPECT_GT(onSheet("Label2_0").left(), 0);
            EXPECT_FALSE(sheet.VScroll1->isVisible());
            EXPECT_LE(onSheet("txtEXEC").bottom(), sheet.height() - 1);
        }
    }
    modMain::SetMessageLanguageOverride(QString());
}

// The window keeps room around the sheet: the Align frame stands clear of the window's top and of
// the first row, the executor's line clear of the window's bottom, and the sheet as far from the
// left edge as from the right one (or from the scroll bar, when the sheet scrolls). With
// ZL4_SCREENSHOT_DIR set a picture of the window is saved in each language.
TEST_F(EditorTest, TheWindowKeepsAMarginAroundTheSheet)
{
    constexpr int kMargin = 6;  // pixels, at the least
    for (const char* language : {"EN", "JP"}) {
        SCOPED_TRACE(language);
        modMain::SetMessageLanguageOverride(QString::fromLatin1(language));
        frmCertificate sheet;
        CertificateFields f;
        f.date = QStringLiteral("2026/12/13");
        f.number = QStringLiteral("{0A1B2C3D}-12");
        f.serial = QStringLiteral("SN-1");
        f.gases[0] = {QStringLiteral("CH4"), QStringLiteral("0-100%LEL"), QStringLiteral("50%LEL"),
                      QStringLiteral("47%LEL"), QStringLiteral("50%LEL"), QStringLiteral("OK")};
        f.texts[LaboName] = QStringLiteral("校正ラボ Calibration Lab");
        f.texts[Executor] = QStringLiteral("山田 太郎");
        sheet.SetFields(f);
        sheet.FitToWorkArea(20000);
        sheet.show();
        const auto onWindow = [&](const QWidget* w) { return QRect(w->mapTo(&sheet, QPoint(0, 0)), w->size()); };
        const auto shownOnSheet = [&] {  // what the sheet shows, where the window shows it
            QRect shown;
            for (const QWidget* w : sheet.pic2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible())
                    shown |= onWindow(w);
            return shown;
        };
        QRect shown = shownOnSheet();
        const int left = shown.left();
        const int right = sheet.width() - 1 - shown.right();
        EXPECT_GE(left, kMargin);
        EXPECT_GE(right, kMargin);
        EXPECT_LE(std::abs(left - right), 1) << left << " left, " << right << " right";
        EXPECT_GE(shown.top(), kMargin);  // the Align frame's caption below the window's top
        EXPECT_GE(sheet.height() - 1 - onWindow(sheet.txtEXEC).bottom(), kMargin);
        const QRect frame = onWindow(sheet.findChild<QWidget*>(QStringLiteral("Frame1")));
        EXPECT_GE(onWindow(sheet.Label(QStringLiteral("lblDate_val"))).top() - frame.bottom() - 1, kMargin);
        EXPECT_GE(onWindow(sheet.Label(QStringLiteral("Label2_0"))).top() - frame.bottom() - 1, kMargin);
        const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
        QApplication::processEvents();  // the text boxes lay out their texts, as on a real screen
        if (!out.isEmpty())
            sheet.grab().save(QStringLiteral("%1/certificate_%2.png").arg(out, QLatin1String(language)));

        // On a low screen the sheet scrolls: it stands as far from the scroll bar as from the left
        // edge, and scrolled to its end it shows the executor's line with the same room below.
        sheet.FitToWorkArea(7000);
        ASSERT_TRUE(sheet.VScroll1->isVisible());
        shown = shownOnSheet();
        const int beside = sheet.VScroll1->x() - 1 - shown.right();
        EXPECT_GE(beside, 0);
        EXPECT_LE(std::abs(shown.left() - beside), 1) << shown.left() << " left, " << beside << " to the scroll bar";
        sheet.VScroll1->setValue(sheet.VScroll1->maximum());
        EXPECT_GE(sheet.pic1->height() - 1 - sheet.txtEXEC->mapTo(sheet.pic1, QPoint(0, sheet.txtEXEC->height() - 1)).y(),
                  kMargin);
        QApplication::processEvents();
        if (!out.isEmpty())
            sheet.grab().save(QStringLiteral("%1/certificate_%2_scrolled.png").arg(out, QLatin1String(language)));
    }
    modMain::SetMessageLanguageOverride(QString());
}

TEST(CertificateEditorFit, TheWindowFitsTheWorkArea)
{
    const EditorFit small = FitEditor(7000);
    EXPECT_EQ(small.windowHeight, 7000);
    EXPECT_TRUE(small.scrollEnabled);
    EXPECT_EQ(small.scrollMax, 4300);
    EXPECT_EQ(small.scrollBar, QRect(11000, 0, 345, 6350));
    const EditorFit large = FitEditor(20000);
    EXPECT_FALSE(large.scrollEnabled);
    EXPECT_EQ(large.windowHeight, kClientHeight + kFrameHeight);

    frmCertificate editor;
    editor.FitToWorkArea(7000);
    EXPECT_EQ(editor.VScroll1->minimum(), 0);
    // The range grows by what the Align frame and the room around the sheet added to its height.
    const int grown = editor.pic2->height() - twips::ToPixels(kSheetHeight);
    EXPECT_EQ(editor.VScroll1->maximum(), 4300 + twips::FromPixels(grown));
    EXPECT_TRUE(editor.VScroll1->isEnabled());
    EXPECT_TRUE(editor.VScroll1->isVisibleTo(&editor));
    EXPECT_EQ(editor.height(), twips::ToPixels(6350));
    editor.VScroll1->setValue(editor.VScroll1->maximum());
    // The bottom of the sheet, with the executor's line, comes into view.
    const QWidget* exec = editor.txtEXEC;
    const int bottom = exec->mapTo(editor.pic1, QPoint(0, exec->height())).y();
    EXPECT_LE(bottom, editor.pic1->height());
    EXPECT_GE(exec->mapTo(editor.pic1, QPoint(0, 0)).y(), 0);
    editor.FitToWorkArea(20000);
    EXPECT_FALSE(editor.VScroll1->isEnabled());
    EXPECT_FALSE(editor.VScroll1->isVisibleTo(&editor));
}

// A text too long for the printed report is named with its section in the user's language.
TEST_F(EditorTest, TextsThatDoNotFitThePageAreToldInJapanese)
{
    const testsupport::InLanguage japanese("JP");
    editor.texts[Observations]->SetText(QString(300, 'o'));
    editor.texts[LaboName]->SetText(QString(58, 'W'));
    const QString problems = editor.PrintProblems();
    EXPECT_TRUE(problems.contains(QStringLiteral(": 印刷される成績書には 1 行 59\u00A0文字までで 5 行の余地しかありません。")))
        << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral(": 印刷される成績書の欄より広い行があります。"))) << problems.toStdString();
    EXPECT_EQ(testsupport::EnglishReasonIn(problems).toStdString(), "") << problems.toStdString();
}
