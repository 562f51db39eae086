#include "platform/ui/QtUi.h"
#include "platform/ui/Ui.h"
#include "support/RecordingUi.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Ui, RecordingServicesReplaceTheRealOnesForTheirScope)
{
    ui::RecordingUi fake;
    fake.answers.push_back(ui::Answer::No);
    fake.fileNames.push_back("/tmp/x.csv");
    {
        ui::ScopedUi scope(fake);
        EXPECT_EQ(ui::Current().MessageBox(nullptr, "End ?", "ZL-4", ui::Icon::Question, ui::Buttons::YesNo),
                  ui::Answer::No);
        EXPECT_EQ(ui::Current().MessageBox(nullptr, "again", "ZL-4", ui::Icon::Question, ui::Buttons::YesNo),
                  ui::Answer::Yes);
        ui::FileRequest request;
        request.fileName = "Station.csv";
        EXPECT_EQ(ui::Current().SaveFileName(nullptr, request), "/tmp/x.csv");
        EXPECT_EQ(ui::Current().OpenFileName(nullptr, request), "") << "no name queued: cancelled";
        ui::Current().SetClipboardText("a\tb");
        ui::Current().Beep();
    }
    ASSERT_EQ(fake.messages.size(), 2);
    EXPECT_EQ(fake.messages[0].text, "End ?");
    EXPECT_EQ(fake.saveRequests.at(0).fileName, "Station.csv");
    EXPECT_EQ(fake.clipboardText, "a\tb");
    EXPECT_EQ(fake.beeps, 1);
    EXPECT_NE(&ui::Current(), &fake);
}

TEST(Ui, FilterPairsBecomeQtFilters)
{
    EXPECT_EQ(ui::QtFilterFromPairs("All files (*.*)|*.*|Comma separated (*.csv)|*.csv|"),
              "All files (*.*);;Comma separated (*.csv)");
    EXPECT_EQ(ui::QtFilterFromPairs("Text|*.txt;*.log|"), "Text (*.txt *.log)");
}

// A box closed without one of its buttons (as every open box is when the program is told to end)
// goes no further: it answers what Esc would, never the button that goes on.
TEST(Ui, AQtBoxClosedWithoutAButtonAnswersAsCancelled)
{
    struct Case {
        ui::Buttons buttons;
        ui::Answer answer;
    };
    const Case cases[] = {
        {ui::Buttons::Ok, ui::Answer::Ok},
        {ui::Buttons::OkCancel, ui::Answer::Cancel},
        {ui::Buttons::YesNo, ui::Answer::No},
        {ui::Buttons::YesNoCancel, ui::Answer::Cancel},
    };
    ui::QtServices qt;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    closer.start();
    for (const Case& c : cases)
        EXPECT_EQ(qt.MessageBox(nullptr, "Go on?", "ZL-4", ui::Icon::Question, c.buttons), c.answer)
            << static_cast<int>(c.buttons);
}

// Each button a user presses is its answer (OK included: a box whose OK read as closed would answer
// Cancel), and Return answers the default button: Yes on the ordinary Yes/No box, No on the box
// whose Yes loses data.
TEST(Ui, AQtBoxAnswersTheButtonPressedAndReturnItsDefault)
{
    constexpr auto kReturn = QMessageBox::NoButton;  // no button pressed: Return on the box
    struct Case {
        const char* name;
        ui::Buttons buttons;
        QMessageBox::StandardButton pressed;
        ui::Answer answer;
    };
    const Case cases[] = {
        {"OK alone", ui::Buttons::Ok, QMessageBox::Ok, ui::Answer::Ok},
        {"OK of OK/Cancel", ui::Buttons::OkCancel, QMessageBox::Ok, ui::Answer::Ok},
        {"Cancel of OK/Cancel", ui::Buttons::OkCancel, QMessageBox::Cancel, ui::Answer::Cancel},
        {"Yes", ui::Buttons::YesNo, QMessageBox::Yes, ui::Answer::Yes},
        {"No", ui::Buttons::YesNo, QMessageBox::No, ui::Answer::No},
        {"Cancel of Yes/No/Cancel", ui::Buttons::YesNoCancel, QMessageBox::Cancel, ui::Answer::Cancel},
        {"Yes of the default-No box", ui::Buttons::YesNoDefaultNo, QMessageBox::Yes, ui::Answer::Yes},
        {"Return on OK/Cancel", ui::Buttons::OkCancel, kReturn, ui::Answer::Ok},
        {"Return on Yes/No", ui::Buttons::YesNo, kReturn, ui::Answer::Yes},
        {"Return on the default-No box", ui::Buttons::YesNoDefaultNo, kReturn, ui::Answer::No},
    };
    ui::QtServices qt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool acted = false;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || acted)
                return;
            acted = true;
            if (c.pressed != kReturn) {
                box->button(c.pressed)->click();
                return;
            }
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(focus, &press);
            QApplication::sendEvent(focus, &release);
            if (QApplication::activeModalWidget() == box)
                box->reject();  // Return did nothing: closed without a button
        });
        user.start();
        EXPECT_EQ(qt.MessageBox(nullptr, "Go on?", "ZL-4", ui::Icon::Question, c.buttons), c.answer);
        EXPECT_TRUE(acted);
    }
}

// A pop-up menu is a window of its own: without being given it, it is drawn in the system's font
// however large the display font of the page it opens over.
TEST(Ui, APopupMenuIsDrawnInItsOwnersFont)
{
    QWidget owner;
    QFont large = owner.font();
    large.setPointSizeF(QApplication::font().pointSizeF() + 5);
    owner.setFont(large);
    QMenu menu;
    QAction* del = menu.addAction(QStringLiteral("Delete"));
    QFont shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shown = popup->font();
            menu.setActiveAction(del);
        }
        menu.close();
    });
    ui::ExecMenu(menu, owner, QPoint(10, 10));
    EXPECT_EQ(shown.pointSizeF(), large.pointSizeF());
}

// The display font keeps the name the user chose (what settings store) and is drawn in the face
// the system puts in that name's place, not in the Japanese face that serves only for Japanese
// glyphs; a face the system has is drawn as itself.
TEST(Ui, ANamedFaceIsDrawnInItsSubstituteNotInTheJapaneseFace)
{
    for (const QString& name : {QStringLiteral("Arial"), QStringLiteral("Liberation Serif")}) {
        SCOPED_TRACE(name.toStdString());
        const QString substitute = QFontInfo(QFont(name)).family();
        const QFont font = ui::NamedFace(name, 14);
        EXPECT_EQ(font.family().toStdString(), name.toStdString());
        EXPECT_EQ(font.pointSizeF(), 14);
        EXPECT_EQ(QFontInfo(font).family().toStdString(), substitute.toStdString());
        EXPECT_NE(QFontInfo(font).family().toStdString(), "IPAPGothic");
    }
}
