// Every window the program makes draws Japanese in one face: the display font's list of faces
// reaches each window and each control in it whole, whichever road set the font.
#include "core/Settings.h"
#include "core/modMain.h"
#include "core/ui/DialogFont.h"
#include "core/ui/frmGasSel.h"
#include "core/ui/frmPassword.h"
#include "instrument/frmFsDialog.h"
#include "mainwindow/operations/frmUpload.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/frmMain.h"
#include "printing/PrinterChoice.h"
#include "printing/QueueCommand.h"
#include "printing/certificate/frmCertificate.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// The face a font draws a Japanese text in, after its own fall-backs.
QString JapaneseFace(const QFont& font)
{
    QTextLayout layout(QStringLiteral("印刷中のサンプルファイル"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

TEST(WindowFace, EveryWindowDrawsJapaneseInTheMainWindowsFace)
{
    modMain::SetMessageLanguageOverride(QStringLiteral("JP"));
    const QFont application = QApplication::font();
    support::ScopedDisplayFont stored(14);
    frmMain main;
    main.ApplyDisplayFont(shellsettings::ToQFont(modMain::CurrentSettings.DisplayFont));
    const QString face = JapaneseFace(main.font());
    ASSERT_FALSE(face.isEmpty());

    const std::map<std::string, std::function<std::unique_ptr<QWidget>()>> windows{
        {"password", [] { return std::make_unique<frmPassword>(); }},
        {"gas selection", [] { return std::make_unique<frmGasSel>(); }},
        {"printer list", [] { return std::make_unique<printing::frmSetPrinter>(printing::PrinterList{{"lp"}, "lp"}); }},
        {"printing", [&] { return std::unique_ptr<QWidget>(printing::MakePrintProgressWindow(&main).release()); }},
        {"settling sample files",
         [] {
             return std::make_unique<frmUpload>(operations::OperationMode::WritingFile, nullptr, nullptr,
                                                shellsettings::ToQFont(modMain::CurrentSettings.DisplayFont));
         }},
        {"download", [&] { return std::make_unique<frmUpload>(operations::OperationMode::CompleteDownload, nullptr, &main, main.font()); }},
        {"detail settings",
         [&] {
             auto dialog = std::make_unique<frmFsDialog>(&main);
             dialog->setFont(main.font());
             return dialog;
         }},
        {"certificate editor", [] { return std::make_unique<certificate::frmCertificate>(); }},
    };
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> window = make();
        ASSERT_TRUE(window);
        EXPECT_EQ(JapaneseFace(window->font()).toStdString(), face.toStdString());
        for (const QWidget* w : window->findChildren<QWidget*>())
            EXPECT_EQ(JapaneseFace(w->font()).toStdString(), face.toStdString()) << w->objectName().toStdString();
    }
    QApplication::setFont(application);
    modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
}

// A caption drawn bold by design (the Download page's title and command buttons) keeps its
// weight through a display font that is not bold, as the window's own and through the road the
// other windows take; a control of a fixed font keeps it, and a plain one takes the font as it is.
TEST(WindowFace, ABoldCaptionKeepsItsWeightThroughTheDisplayFont)
{
    support::ScopedDisplayFont stored(14);
    const QFont application = QApplication::font();
    const QFont display = shellsettings::ToQFont(modMain::CurrentSettings.DisplayFont);
    ASSERT_FALSE(display.bold());
    frmMain main;
    main.ApplyDisplayFont(display);
    int bold = 0;
    for (const QWidget* w : main.findChildren<QWidget*>()) {
        if (!w->property("designBold").toBool())
            continue;
        ++bold;
        EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
        EXPECT_EQ(w->font().pointSizeF(), display.pointSizeF()) << w->objectName().toStdString();
    }
    EXPECT_GT(bold, 0) << "no caption of the main window is marked bold by design";

    QWidget window;
    auto* title = new QLabel(QStringLiteral("Title"), &window);
    title->setProperty("designBold", true);
    auto* fixed = new QLabel(QStringLiteral("0123"), &window);
    fixed->setProperty("fixedFont", true);
    QFont own(QStringLiteral("Liberation Mono"), 7);
    fixed->setFont(own);
    auto* plain = new QLabel(QStringLiteral("Plain"), &window);
    plain->setFont(QFont(display.family(), 30, QFont::Bold));
    coreui::ApplyFont(window, display);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(fixed->font(), own);
    EXPECT_FALSE(plain->font().bold());
    EXPECT_EQ(plain->font().pointSizeF(), display.pointSizeF());
    QApplication::setFont(application);
}

}  // namespace
