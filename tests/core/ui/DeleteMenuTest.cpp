// The delete pop-up menu of the Data and Calibration History pages: its entry in the string
// table's language, disabled when asked, and the answer whether it was chosen.
#include "core/modMain.h"
#include "core/ui/DeleteMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Seen {
    QString caption;
    bool enabled = false;
};

// Pops the menu up; while it waits, notes its entry and chooses it or closes the menu.
bool PopUp(bool enabled, bool choose, Seen& seen)
{
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        QAction* entry = menu->actions().first();
        seen = {entry->text(), entry->isEnabled()};
        if (choose && entry->isEnabled()) {
            menu->setActiveAction(entry);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        }
        if (menu->isVisible())
            menu->close();
    });
    return coreui::PopupDeleteMenu(QStringLiteral("mnuDeletes"), QPoint(10, 10), enabled);
}

}  // namespace

TEST(DeleteMenu, TheEntryReadsInTheTablesLanguageAndAnswersWhetherItWasChosen)
{
    struct Case {
        const char* language;
        const char* caption;
    };
    for (const Case& c : {Case{"EN", "Delete"}, Case{"JP", "削除"}}) {
        SCOPED_TRACE(c.language);
        modMain::SetMessageLanguageOverride(QString::fromLatin1(c.language));
        Seen seen;
        EXPECT_TRUE(PopUp(true, true, seen));
        EXPECT_EQ(seen.caption, QString::fromUtf8(c.caption));
        EXPECT_TRUE(seen.enabled);
        EXPECT_FALSE(PopUp(true, false, seen));
        EXPECT_FALSE(PopUp(false, true, seen));
        EXPECT_FALSE(seen.enabled);
    }
    modMain::SetMessageLanguageOverride(QString());
}
