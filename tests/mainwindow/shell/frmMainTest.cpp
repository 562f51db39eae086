#include "core/modMain.h"
#include "core/ui/QtTranslations.h"
#include "link/uclZmif.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/Twips.h"
#include "mainwindow/shell/frmMain.h"
#include "support/FakeInfraredControl.h"
#include "support/FakeSerialControl.h"
#include "support/LooksCheck.h"
#include "support/RecordingUi.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <cerrno>
#include <QTemporaryDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

// A window with captions and fonts as the start-up gives them, without database or port.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        modMain::SetMessageLanguageOverride("EN");
        ui::Install(&fake);
        w = std::make_unique<frmMain>();
        w->InitMainDefaults();
        w->ApplyDisplayFont(shellsettings::ToQFont(modMain::FontSetting{}));
        w->LoadMainCaptions();
        w->uclZM43->SetLogFolder(logDir.path());  // the first showing writes the log
        w->show();
    }
    void TearDown() override
    {
        w->CloseWithoutQuestion();
        w.reset();
        ui::Install(nullptr);
        modMain::SetMessageLanguageOverride("");
    }
    int VisibleCount() const
    {
        int n = 0;
        for (Page* p : w->fraMenu)
            n += p->isVisibleTo(w.get()) ? 1 : 0;
        return n;
    }

    ui::RecordingUi fake;
    QTemporaryDir logDir;
    std::unique_ptr<frmMain> w;
};

}  // namespace

TEST_F(MainWindow, FirstShowingShowsTheDownloadPageAndTheCaption)
{
    EXPECT_EQ(w->VisiblePage(), 0);
    EXPECT_EQ(VisibleCount(), 1);
    EXPECT_EQ(w->windowTitle(), "ZL-4 - Data Logger Management Program [P.No.07115]");
    EXPECT_EQ(w->ButtonCaption(3), "Last Calibration");
    EXPECT_EQ(w->Download()->cmdDown[0]->text(), "Complete Download");
    EXPECT_FALSE(w->cmdInst[6]->isVisibleTo(w.get())) << "the Time button needs the debug switch";
}

TEST_F(MainWindow, PageButtonsFillThenSwitch)
{
    QStringList calls;
    w->hooks.ShowCalHistory = [&] { calls << "cal" << QString::number(w->VisiblePage()); };
    w->hooks.ShowBumpHistory = [&] { calls << "bump"; };
    w->hooks.ShowOptionPage = [&] { calls << "option"; };
    w->cmdInst_Click(3);
    EXPECT_EQ(calls, (QStringList{"cal", "0", "bump"})) << "the fill runs while the old page is shown";
    EXPECT_EQ(w->VisiblePage(), 4);
    w->cmdInst_Click(4);
    EXPECT_EQ(w->VisiblePage(), 5);
    const struct { int button; int page; } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {6, 6}, {2, 2}};
    for (const auto& c : cases) {
        w->cmdInst_Click(c.button);
        EXPECT_EQ(w->VisiblePage(), c.page);
        EXPECT_EQ(VisibleCount(), 1);
    }
    w->cmdInst_Click(9);
    EXPECT_EQ(w->VisiblePage(), 2) << "an index outside the buttons does nothing";
    EXPECT_NE(w->CurrentInstrument(), nullptr) << "the Instruments page made the instrument";
}

TEST_F(MainWindow, ExitAsksAndNoKeepsTheWindow)
{
    fake.answers.push_back(ui::Answer::No);
    w->cmdInst_Click(2);
    w->cmdInst_Click(5);
    ASSERT_EQ(fake.messages.size(), 1);
    EXPECT_EQ(fake.messages[0].text, "End ?");
    EXPECT_EQ(fake.messages[0].title, "ZL-4");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->VisiblePage(), 2) << "Exit leaves the page as it was";
    EXPECT_FALSE(w->Unloaded());

    w->cmdInst[5]->setEnabled(false);
    w->close();
    EXPECT_EQ(fake.messages.size(), 1) << "a disabled Exit button refuses without asking";
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindow, MinimumSizeAndPlacementsInsideTheWindow)
{
    w->resize(100, 100);
    w->Form_Resize();
    EXPECT_GE(w->width(), twips::ToPixels(layout::kMinWindowWidth));
    EXPECT_GE(w->height(), twips::ToPixels(layout::kMinWindowHeight));
    for (int page : {0, 1, 2, 4, 5}) {
        w->ShowPage(page);
        Page* p = w->fraMenu[page];
        EXPECT_LE(p->geometry().right(), w->cmdInst[0]->geometry().left()) << page;
        for (QWidget* child : p->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(p) || child->inherits("QScrollBar"))
                continue;
            EXPECT_GE(child->width(), 0);
            EXPECT_LE(child->geometry().right(), p->width() + 1) << page << " " << child->metaObject()->className();
        }
    }
}

TEST_F(MainWindow, StatusLinesAreColouredAndEndWithABreak)
{
    w->AddStatusLine("one", QColor(0, 192, 0));
    w->AddStatusLine("two", QColor(255, 0, 0));
    EXPECT_EQ(w->Download()->rtbLog->Lines(), "one\ntwo\n");
}

// Lays out every page at the minimum and a large size in English and Japanese; with
// ZL4_SCREENSHOT_DIR set it also saves a picture of each, for looking at them.
TEST(MainWindowPictures, EveryPageAtTwoSizesAndTwoLanguages)
{
    const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
    const QTemporaryDir logDir;
    ui::RecordingUi fake;
    ui::ScopedUi scope(fake);
    for (const QString& lang : {QStringLiteral("EN"), QStringLiteral("JP")}) {
        modMain::SetMessageLanguageOverride(lang);
        frmMain w;
        w.InitMainDefaults();
        w.ApplyDisplayFont(shellsettings::ToQFont(modMain::FontSetting{}));
        w.LoadMainCaptions();
        w.uclZM43->SetLogFolder(logDir.path());
        w.show();
        for (const QSize size : {QSize(776, 656), QSize(1400, 950)}) {
            w.resize(size);
            for (int button : {0, 1, 2, 3, 4}) {
                w.cmdInst_Click(button);
                if (button == 2) {
                    w.ShowPage(3);
                    w.DataView()->optBrowse[0]->setChecked(true);
                    w.Form_Resize();
                    if (!out.isEmpty())
                        w.grab().save(QDir(out).filePath(QStringLiteral("%1_%2_page3.png").arg(lang).arg(size.width())));
                    w.cmdInst_Click(2);
                }
                EXPECT_EQ(w.VisiblePage(), layout::PageOfButton(button));
                if (!out.isEmpty())
                    w.grab().save(
                    QDir(out).filePath(QStringLiteral("%1_%2_page%3.png").arg(lang).arg(size.width()).arg(w.VisiblePage())));
            }
        }
        w.CloseWithoutQuestion();
    }
    modMain::SetMessageLanguageOverride("");
}

TEST_F(MainWindow, DisplayButtonsTakeTheChosenFontAndColours)
{
    fake.colors.push_back(QColor(10, 20, 30));
    w->Set()->cmdOptionDisp[2]->click();
    EXPECT_EQ(SetPage::ButtonColor(w->Set()->cmdOptionDisp[2]), QColor(10, 20, 30));
    fake.fonts.push_back(QFont("Liberation Serif", 12));
    w->Set()->cmdOptionDisp[0]->click();
    EXPECT_EQ(w->Set()->cmdOptionDisp[0]->text(), QFontInfo(QFont("Liberation Serif")).family() + "(12)");
    w->Set()->cmdOptionDisp[1]->click();  // cancelled: nothing queued
    EXPECT_EQ(SetPage::ButtonColor(w->Set()->cmdOptionDisp[1]), QColor(0, 255, 0));
}

TEST_F(MainWindow, AColourButtonColoursTheSeriesItsColourIsKeptFor)
{
    uclVlnGraph* graph = w->DataView()->vlnGraph;
    for (int s = 0; s < 3; ++s)
        graph->AddSample(QStringLiteral("G%1").arg(s), 0, "u");
    fake.colors.push_back(QColor(10, 20, 30));
    w->Set()->cmdOptionDisp[1]->click();
    EXPECT_EQ(graph->ValueColor(0), modMain::Rgb(10, 20, 30)) << "button 1: series 0, as GraphColors(0)";
    EXPECT_EQ(graph->ValueColor(1), 0);
    fake.colors.push_back(QColor(1, 2, 3));
    w->Set()->cmdOptionDisp[3]->click();
    EXPECT_EQ(graph->ValueColor(2), modMain::Rgb(1, 2, 3));
}

TEST_F(MainWindow, TheGraphColoursComeFromTheSettingsAndGoBack)
{
    modMain::Settings s;
    s.ScaleColor = modMain::Rgb(1, 2, 3);
    s.BackColor = modMain::Rgb(240, 240, 240);
    s.CursorColor = modMain::Rgb(64, 64, 255);
    shellsettings::ApplyWindowSettings(s, *w);
    uclVlnGraph* graph = w->DataView()->vlnGraph;
    EXPECT_EQ(graph->ScaleColor(), s.ScaleColor);
    EXPECT_EQ(graph->BackColor(), s.BackColor);
    EXPECT_EQ(graph->CursorColor(), s.CursorColor);
    graph->SetBackColor(modMain::Rgb(255, 255, 255));
    modMain::Settings back;
    shellsettings::StoreWindowSettings(*w, back);
    EXPECT_EQ(back.ScaleColor, s.ScaleColor);
    EXPECT_EQ(back.BackColor, modMain::Rgb(255, 255, 255));
    EXPECT_EQ(back.CursorColor, s.CursorColor);
}

TEST_F(MainWindow, RestartShowsTheDownloadPageAgain)
{
    w->cmdInst_Click(4);
    w->AddStatusLine("before", QColor(0, 192, 0));
    int shown = -1;
    QObject::connect(w.get(), &frmMain::PageShown, [&](int page) { shown = page; });
    // The converter was pulled out meanwhile: the port opened again says so below the run's lines.
    w->findConverters = [](const QString&) { return QStringList{}; };
    w->RestartWindow();
    EXPECT_EQ(w->VisiblePage(), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(w->FirstActivation());
    const QString port = "Communication Ports Error. Restart this program. (no USB serial converter is connected)\n";
    EXPECT_EQ(w->Download()->rtbLog->Lines(), "before\n" + port) << "the run's lines stay above its result";
    w->AddStatusLine("after", QColor(0, 0, 255));
    EXPECT_EQ(w->Download()->rtbLog->Lines(), "before\n" + port + "after\n");
}

TEST_F(MainWindow, APortThatDoesNotOpenLightsThePortLampRed)
{
    QTemporaryDir dir;
    qputenv("ZL4_SERIAL_PORT", dir.filePath("no-such-port").toLocal8Bit());
    w->Download()->shpStatus[1]->SetColors(kLampGreen);
    EXPECT_TRUE(w->OpenCommPort());
    qunsetenv("ZL4_SERIAL_PORT");
    // The text, then the device and the system's reason.
    EXPECT_EQ(w->Download()->rtbLog->Lines(), "Communication Ports Error. Restart this program. ("
                                                  + dir.filePath("no-such-port") + ": The file or folder does not exist. ("
                                                  + qt_error_string(ENOENT) + "))\n");
    EXPECT_EQ(w->Download()->shpStatus[0]->Colors().Face, kLampRed.Face);
    EXPECT_EQ(w->Download()->shpStatus[0]->Colors().Rim, kLampRed.Rim);
    EXPECT_EQ(w->Download()->shpStatus[1]->Colors().Face, kLampGrey.Face);
}

// Where the infrared transport does not exist, no converter leaves no port: it is said as a port
// that does not open is said, in the language of the texts, and the port lamp turns red. With more
// than one converter the reason is the finder's message.
TEST_F(MainWindow, NoConverterWithoutInfraredLightsThePortLampRedAndAsksForARestart)
{
    ASSERT_FALSE(w->uclZM43->Engine().InfraredControl().available());
    struct Case {
        const char* language;
        QStringList converters;
        QString line;
        int messageBoxes;
    } cases[] = {
        {"EN", {}, "Communication Ports Error. Restart this program. (no USB serial converter is connected)\n", 0},
        {"JP", {}, "通信ポートエラー。\nプログラムを再起動してください。 (USB シリアル変換器が接続されていません)\n", 0},
        {"EN", {"COM3", "COM4"},
         "Communication Ports Error. Restart this program. (More than one USB Serial Converter is connected.)\n", 1},
    };
    for (const Case& c : cases) {
        modMain::SetMessageLanguageOverride(c.language);
        w->InitMainDefaults();  // the port lamp green, the status box empty
        w->Download()->shpStatus[1]->SetColors(kLampGreen);
        fake.messages.clear();
        QString asked;
        w->findConverters = [&](const QString& identifier) {
            asked = identifier;
            return c.converters;
        };
        EXPECT_FALSE(w->OpenCommPort());
        EXPECT_EQ(asked, "VID_10C4&PID_EA60");
        EXPECT_EQ(w->Download()->rtbLog->Lines(), c.line) << c.language;
        EXPECT_EQ(w->Download()->shpStatus[0]->Colors().Face, kLampRed.Face) << c.language;
        EXPECT_EQ(w->Download()->shpStatus[0]->Colors().Rim, kLampRed.Rim) << c.language;
        EXPECT_EQ(w->Download()->shpStatus[1]->Colors().Face, kLampGrey.Face) << c.language;
        EXPECT_FALSE(w->uclZM43->PortOpen()) << c.language;
        EXPECT_EQ(fake.messages.size(), c.messageBoxes) << c.language;
    }
}

// Where an infrared transport exists (a fake one here), no converter opens it, and nothing is said.
TEST(MainWindowPort, NoConverterOpensTheInfraredPortWhereThereIsOne)
{
    ui::RecordingUi fake;
    ui::Install(&fake);
    QTemporaryDir logDir;
    auto* infrared = new serial::FakeInfraredControl;
    auto* link = new uclZmif(nullptr, new serial::FakeSerialControl, infrared);  // the window's child
    link->SetLogFolder(logDir.path());
    {
        frmMain w(nullptr, link);
        w.InitMainDefaults();
        w.findConverters = [](const QString&) { return QStringList{}; };
        EXPECT_FALSE(w.OpenCommPort());
        EXPECT_TRUE(infrared->isOpen());
        EXPECT_TRUE(link->PortOpen());
        EXPECT_EQ(w.Download()->rtbLog->Lines(), "");
        EXPECT_EQ(w.Download()->shpStatus[0]->Colors().Face, kLampGreen.Face);
        EXPECT_TRUE(fake.messages.isEmpty());
        w.CloseWithoutQuestion();
    }
    ui::Install(nullptr);
}

// The font dialog opens on the face the button is drawn in, not on a stored name the system
// only substitutes (Arial is drawn in another face here).
TEST_F(MainWindow, TheFontDialogOpensOnTheFaceActuallyDrawn)
{
    QPushButton* button = w->Set()->cmdOptionDisp[0];
    QFont stored = button->font();
    stored.setFamily(QStringLiteral("Arial"));
    stored.setPointSizeF(9);
    button->setFont(stored);
    fake.fontsOffered.clear();
    button->click();  // cancelled: nothing queued
    ASSERT_EQ(fake.fontsOffered.size(), 1);
    const QFont offered = fake.fontsOffered[0];
    EXPECT_EQ(offered.family(), QFontInfo(stored).family());
    EXPECT_TRUE(QFontDatabase::families().contains(offered.family()));
    EXPECT_EQ(offered.pointSizeF(), 9);
}

// Windows the program gives no font (a message box, the file dialog) draw in the display font's
// face, at the size they had: not in the system's face, a monospaced one in Japanese.
TEST_F(MainWindow, WindowsWithoutAFontOfTheirOwnUseTheDisplayFace)
{
    const qreal ownSize = QMessageBox().font().pointSizeF();
    for (qreal size : {9.0, 14.0}) {
        const QFont display = support::DisplayFontForTest(size);
        w->ApplyDisplayFont(display);
        QMessageBox box(QMessageBox::Information, QStringLiteral("ZL-4"), QStringLiteral("O2 20.9 %"));
        QFileDialog files;
        for (const QWidget* window : {static_cast<const QWidget*>(&box), static_cast<const QWidget*>(&files)}) {
            EXPECT_EQ(QFontInfo(window->font()).family(), QFontInfo(display).family()) << window->metaObject()->className();
            EXPECT_EQ(window->font().pointSizeF(), ownSize) << window->metaObject()->className();
        }
    }
}

// The Time page's box of log types stands inside the page's frame, under its line, in either
// language at 9 and 14 pt.
TEST_F(MainWindow, TheTimePagesBoxStandsInsideThePageFrame)
{
    w->cmdInst[6]->setVisible(true);
    for (const char* language : {"EN", "JP"}) {
        for (qreal size : {9.0, 14.0}) {
            modMain::SetMessageLanguageOverride(language);
            w->ApplyDisplayFont(support::DisplayFontForTest(size));
            w->LoadMainCaptions();
            w->resize(1280, 860);
            w->cmdInst_Click(6);
            TimePage& page = *w->Time();
            // The page's frame line runs above its contents, under its title.
            const int line = page.contentsRect().top();
            const int top = page.Frame1->mapTo(&page, QPoint(0, 0)).y();
            EXPECT_GE(top, line) << language << " " << size << " pt: the box's top at " << top << " px, the page's contents at "
                                 << line << " px";
        }
    }
}

// The real font dialog, in either language, opens on the face, style and size the pages are drawn
// in: OK without a change keeps the stored font (no "Bold" taken from the dialog's first style,
// no substitute's name stored in place of the stored one).
TEST_F(MainWindow, TheFontDialogOkWithoutAChangeKeepsTheFont)
{
    QPushButton* button = w->Set()->cmdOptionDisp[0];
    for (const char* language : {"EN", "JP"}) {
        modMain::SetMessageLanguageOverride(language);
        ASSERT_TRUE(coreui::InstallQtTranslations(language));
        button->setFont(shellsettings::ToQFont(modMain::FontSetting{QStringLiteral("Arial"), 9}));
        const modMain::FontSetting before = shellsettings::FromQFont(button->font());
        ui::Install(nullptr);  // the dialog itself, not a stand-in
        QString seen;
        QTimer accept;
        QObject::connect(&accept, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
                const QFont offered = dialog->currentFont();
                seen = QStringLiteral("%1 %2 %3 pt").arg(offered.family(), offered.styleName()).arg(offered.pointSizeF());
                dialog->accept();
            }
        });
        accept.start(10);
        button->click();
        accept.stop();
        ui::Install(&fake);
        coreui::InstallQtTranslations("EN");
        ASSERT_FALSE(seen.isEmpty()) << language << ": no font dialog was shown";
        const modMain::FontSetting after = shellsettings::FromQFont(button->font());
        EXPECT_EQ(after, before) << language << ": the dialog opened on " << seen.toStdString() << "; stored "
                                 << after.Name.toStdString() << " " << after.Size << (after.Bold ? " bold" : "")
                                 << (after.Italic ? " italic" : "");
    }
}

// The font button names the face the pages are drawn in, and its caption shows whole at the
// chosen size: a stored name the system substitutes read as a font it is not.
TEST_F(MainWindow, TheFontButtonNamesTheFaceDrawnAndShowsItWhole)
{
    w->resize(800, 600);
    w->ShowPage(5);  // the Set page
    QPushButton* button = w->Set()->cmdOptionDisp[0];
    for (qreal size : {9.0, 14.0}) {
        SCOPED_TRACE(size);
        const QFont chosen(QStringLiteral("Arial"), int(size));
        fake.fonts.push_back(chosen);
        button->click();
        EXPECT_EQ(button->text(), QStringLiteral("%1(%2)").arg(QFontInfo(chosen).family()).arg(size));
        const QStringList faults = support::TextsThatDoNotFit(*w->Set());
        EXPECT_TRUE(faults.filter(button->text()).isEmpty()) << qPrintable(faults.join('\n'));
    }
}

// The serial number box on the Download page shows the instrument's 20 characters whole, in
// either language and at a large display font as at the default one; beside a serial number of
// digits and capitals the captions take two lines at most, even in the smallest window, and each
// keeps its count with its unit.
TEST_F(MainWindow, TheSerialNumberShowsWholeOnTheDownloadPage)
{
    for (const QSize window : {QSize(776, 560), QSize(1280, 860)}) {
    w->resize(window);
    for (const char* language : {"EN", "JP"}) {
        for (qreal size : {9.0, 14.0}) {
            for (const QString& serial : {QString(20, QLatin1Char('W')), QStringLiteral("ZL4M0123456789ABCDEF")}) {
                if (serial.startsWith('W') && window.width() < 1280)
                    continue;  // twenty of the widest letter need a larger window at 14 pt
                modMain::SetMessageLanguageOverride(language);
                w->ApplyDisplayFont(support::DisplayFontForTest(size));
                w->LoadMainCaptions();
                DownloadPage& page = *w->Download();
                page.ShowIdentity(serial, QStringLiteral("STATION-01"), QStringLiteral("USER-01"));
                QStringList faults;
                for (const QString& fault : support::TextsThatDoNotFit(page))
                    if (fault.contains(serial))
                        faults << fault;
                if (serial.startsWith('Z'))
                    faults << support::NumbersPartedFromTheirUnits(page);
                for (int i = 2; i <= 4 && serial.startsWith('Z'); ++i) {
                    const QLabel& caption = *page.lblStatus[i];
                    const QFontMetrics fm(caption.font());
                    const int lines = fm.boundingRect(caption.contentsRect(), Qt::TextWordWrap, caption.text()).height() / fm.height();
                    if (lines > 2)
                        faults << QStringLiteral("\"%1\" takes %2 lines").arg(caption.text()).arg(lines);
                }
                EXPECT_TRUE(faults.isEmpty()) << language << " " << size << " pt, " << window.width() << " wide\n"
                                              << faults.join('\n').toStdString();
                const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
                if (!out.isEmpty() && serial.startsWith('Z'))
                    w->grab().save(QStringLiteral("%1/download_%2_%3_%4.png").arg(out).arg(language).arg(size).arg(window.width()));
            }
        }
    }
    }
}

// The page buttons show their captions in one size, whole, in either language, at a large display
// font in the smallest window as at the default one in a large window (where the size is the
// display font's own); with the Time button shown the shorter buttons share one size too.
TEST_F(MainWindow, PageButtonCaptionsShowInOneSize)
{
    for (const bool timeShown : {false, true}) {
        w->cmdInst[6]->setVisible(timeShown);
        for (const QSize window : {QSize(776, 560), QSize(1600, 1000)}) {
            for (const char* language : {"EN", "JP"}) {
                for (qreal size : {9.0, 14.0}) {
                    modMain::SetMessageLanguageOverride(language);
                    w->ApplyDisplayFont(support::DisplayFontForTest(size));
                    w->LoadMainCaptions();
                    w->resize(window);
                    w->Form_Resize();
                    QStringList sizes;
                    QStringList faults;
                    for (const QToolButton* button : w->cmdInst) {
                        if (!button->isVisibleTo(w.get()))
                            continue;
                        sizes << QStringLiteral("%1 %2 pt").arg(button->text().replace('\n', ' ')).arg(button->font().pointSizeF());
                        if (button->font().pointSizeF() != w->cmdInst[0]->font().pointSizeF())
                            faults << sizes.back();
                    }
                    if (window.width() > 776 && size == 9.0 && w->cmdInst[0]->font().pointSizeF() != size)
                        faults << QStringLiteral("smaller than the display font with room to spare");
                    for (const QString& fault : support::TextsThatDoNotFit(*w))
                        if (fault.contains(QStringLiteral("QToolButton")))
                            faults << fault;
                    EXPECT_TRUE(faults.isEmpty()) << language << " " << size << " pt, " << window.width() << " wide"
                                                  << (timeShown ? ", Time shown\n" : "\n")
                                                  << faults.join('\n').toStdString() << "\nof " << sizes.join(", ").toStdString();
                }
            }
        }
    }
}

// A count and its unit stay on one line in every caption of every page as it opens ("Serial No.
// (20 Characters)" on the Set page), in either language, at 14 pt in the smallest window, where
// the captions wrap most. (Beside a serial number of 20 characters on the Download page: see
// TheSerialNumberShowsWholeOnTheDownloadPage.)
TEST_F(MainWindow, ACountStaysOnOneLineWithItsUnitInEveryCaption)
{
    w->resize(w->minimumSize());
    for (const char* language : {"EN", "JP"}) {
        modMain::SetMessageLanguageOverride(language);
        w->ApplyDisplayFont(support::DisplayFontForTest(14));
        w->LoadMainCaptions();
        for (int button : {0, 1, 2, 3, 4}) {
            w->cmdInst_Click(button);
            w->Form_Resize();
            const QStringList faults = support::NumbersPartedFromTheirUnits(*w);
            EXPECT_TRUE(faults.isEmpty()) << language << ", page " << w->VisiblePage() << "\n"
                                          << faults.join('\n').toStdString();
        }
        const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
        if (!out.isEmpty()) {
            w->cmdInst_Click(4);
            w->grab().save(QStringLiteral("%1/set_%2_14pt_smallest.png").arg(out, language));
        }
    }
}

// The Set page's automatic-start captions break, as their labels lay them out, only between
// words in Japanese, at 9 and 14 pt in a large window.
TEST_F(MainWindow, SetPageCaptionsBreakBetweenJapaneseWords)
{
    modMain::SetMessageLanguageOverride("JP");
    w->resize(1500, 950);
    for (qreal size : {9.0, 14.0}) {
        QFont font = support::DisplayFontForTest(size);
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("IPAGothic")});
        w->ApplyDisplayFont(font);
        w->LoadMainCaptions();
        w->cmdInst_Click(4);
        SetPage& page = *w->Set();
        page.Arrange();
        for (QLabel* label : {page.lblOption[13], page.lblOption[14]}) {
            const QStringList lines = support::LabelLines(*label);
            EXPECT_TRUE(lines.join('|').contains(QStringLiteral("自動開始"))) << size << " pt: " << lines.join('|').toStdString();
        }
        const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
        if (!out.isEmpty())
            w->grab().save(QStringLiteral("%1/set_JP_%2.png").arg(out).arg(size));
    }
}
