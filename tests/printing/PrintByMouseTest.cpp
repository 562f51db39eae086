// The Data View's Print driven by the mouse through the real widgets and the real print job:
// the Printer List it opens waits for the user's choice with the pointer the user points with,
// however the click arrives, and a choice cancelled there prints and says nothing.
#include "mainwindow/dataview/DataViewWindow.h"
#include "platform/ui/Ui.h"
#include "printing/GoPrinter.h"
#include "printing/PrinterChoice.h"
#include "support/RecordingUi.h"
#include "support/StoredLogFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

// Mouse input as the platform hands it over, through the window, not events sent straight to
// the button.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>

namespace {

class PrintByMouse : public StoredLogFixture, protected DataViewWindow {
protected:
    void SetUp() override
    {
        StoredLogFixture::SetUp();
        ui::Install(&fake);
        OpenDataViewWindow(dir_.path());
        view->hooks.Print = printing::Print;
        Add({.types = 1, .dates = OleDateFromParts(2020, 3, 5, 10, 0, 0), .names = QStringLiteral("IV1")});
        w->DataChanged = true;
        w->cmdInst_Click(2);
        library->tvwLog_NodeClick(library->Tree().IndexOf(QStringLiteral("1.03/20 I")));
        w->Data()->cmdDetail->click();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        CloseDataViewWindow();
        ui::Install(nullptr);
        StoredLogFixture::TearDown();
    }

    // The Printer List on the screen, if one is.
    static printing::frmSetPrinter* ShownList()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<printing::frmSetPrinter*>(top); list != nullptr && list->isVisible())
                return list;
        return nullptr;
    }

    ui::RecordingUi fake;
};

}  // namespace

TEST_F(PrintByMouse, ThePrinterListWaitsForTheChoiceWithTheUsualPointer)
{
    ASSERT_TRUE(view->Loaded());
    QPushButton* print = page->cmdBrowse[0];
    ASSERT_TRUE(print->isEnabled());
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"click", [print] { QTest::mouseClick(print, Qt::LeftButton); }},
        {"press, then release", [print] {
             QTest::mousePress(print, Qt::LeftButton);
             QTest::mouseRelease(print, Qt::LeftButton, {}, QPoint(), 30);
         }},
    };
    for (const auto& [name, click] : ways) {
        SCOPED_TRACE(name);
        // Seen from the list's own event loop: it is open, it stays open while events run, and
        // nothing shows the program busy over it; then the user cancels.
        bool opened = false;
        bool stayedOpen = false;
        bool busyPointer = false;
        int ticks = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            printing::frmSetPrinter* list = ShownList();
            if (list == nullptr)
                return;
            opened = true;
            busyPointer = busyPointer || QApplication::overrideCursor() != nullptr;
            if (++ticks < 20)
                return;
            stayedOpen = true;
            QTest::mouseClick(list->cmdCan, Qt::LeftButton);
        });
        watch.start(10);
        // However the list ends, the test does not wait for it beyond this.
        QTimer::singleShot(10000, print, [] {
            if (printing::frmSetPrinter* list = ShownList())
                list->reject();
        });
        click();
        watch.stop();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(busyPointer) << "a wait pointer over a question the user must answer";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(ShownList(), nullptr);
        // Cancelled in the list: no file asked for, nothing said.
        EXPECT_TRUE(fake.saveRequests.isEmpty());
        EXPECT_TRUE(fake.messages.isEmpty());
    }
}
