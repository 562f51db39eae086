// Qt's own texts follow the string table's language: a Japanese message box asks with
// Japanese buttons, and going back to English gives the English ones again.
#include "core/ui/QtTranslations.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

QString ButtonText(QMessageBox::StandardButton which)
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return box.button(which)->text();
}

TEST(QtTranslations, MessageBoxButtonsFollowTheLanguage)
{
    ASSERT_TRUE(coreui::InstallQtTranslations("EN"));
    const QString englishYes = ButtonText(QMessageBox::Yes);
    EXPECT_EQ(englishYes, "&Yes");

    ASSERT_TRUE(coreui::InstallQtTranslations("JP")) << "qtbase_ja.qm (qt6-translations-l10n) is missing";
    EXPECT_TRUE(ButtonText(QMessageBox::Yes).contains(QStringLiteral("はい"))) << ButtonText(QMessageBox::Yes).toStdString();
    EXPECT_TRUE(ButtonText(QMessageBox::No).contains(QStringLiteral("いいえ"))) << ButtonText(QMessageBox::No).toStdString();

    ASSERT_TRUE(coreui::InstallQtTranslations("EN"));
    EXPECT_EQ(ButtonText(QMessageBox::Yes), englishYes) << "a second call replaces the first";
}

}  // namespace
