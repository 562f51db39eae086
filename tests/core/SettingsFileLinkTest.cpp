#include "core/AppPassword.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/modMain.h"
#include "support/FileBytes.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class SettingsFileLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        modMain::SetPasswordHashCost(modMain::PasswordHashCost::Minimum);
        previous_ = modMain::CurrentSettings;
    }
    void TearDown() override
    {
        modMain::CurrentSettings = previous_;
        modMain::SetMessageLanguageOverride({});
        modMain::SetPasswordHashCost(modMain::PasswordHashCost::Interactive);
    }

    modMain::Settings previous_;
};

// 2,048 bytes of a file that is no text, with no line a settings file has.
QByteArray BinaryBytes()
{
    QByteArray bytes(2048, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 37 + 11) % 256);
    return bytes;
}

// A settings file kept elsewhere through a link at ZL4.ini works both ways: the start reads it and
// the exit writes the run's settings into it. But the exit writes through a link only into the
// file the start read there: a link re-pointed or put at the name while the program ran, and a
// FIFO put there, are told in the exit's "cannot be written" text and kept as they are, with the
// files they lead to; a file behind a link that holds bytes but no line of a settings file is told
// at the start and never written over.
TEST_F(SettingsFileLinkTest, TheExitWritesThroughALinkOnlyIntoTheFileTheStartRead)
{
    const support::Watchdog watchdog(60, "the exit's writing of the settings file");
    const QByteArray settings = "Retry\t5\r\n";
    const QByteArray otherSettings = "Retry\t7\r\n";
    const QByteArray notes = "the user's own notes\n";
    const QString changed = "it is a link that no longer leads to what the start read there: it was put there or "
                            "changed while the program ran. The link and what it leads to are kept as they are";
    const QString changedJapanese = "リンクですが、起動時に読み込んだものを指していません。実行中に置かれたか変更されたも"
                                    "のです。リンクとリンク先はそのまま残します";
    struct Case {
        const char* what;
        const char* language;
        std::function<bool(const QString& ini, const QString& a, const QString& b)> atStart;
        std::function<bool(const QString& ini, const QString& a, const QString& b)> meanwhile;  // before the exit
        qint16 retry;         // the setting the start took (the built-in 3 when none)
        QString startSays;    // after "The settings file <ini> is not read: " ("" when nothing is said)
        QString exitSays;     // after "The settings file <ini> cannot be written: " ("": written)
        const char* written;  // "a" or "ini": the file the settings went into; null when none
        bool fifoKept = false;
    };
    using Plant = std::function<bool(const QString& ini, const QString& a, const QString& b)>;
    const auto write = [](const QString& path, const QByteArray& bytes) {
        WriteFile(path, bytes);
        return true;
    };
    const auto link = [](const QString& from, const QString& to) { return QFile::link(to, from); };
    const Plant nothing = [](const QString&, const QString&, const QString&) { return true; };
    const Plant linkToA = [&](const QString& ini, const QString& a, const QString&) { return link(ini, a); };
    const Plant linkToB = [&](const QString& ini, const QString&, const QString& b) { return link(ini, b); };
    const Plant settingsAtA = [&](const QString& ini, const QString& a, const QString& b) {
        return write(a, settings) && linkToA(ini, a, b);
    };
    const Plant binaryAtA = [&](const QString& ini, const QString& a, const QString& b) {
        return write(a, BinaryBytes()) && linkToA(ini, a, b);
    };
    const Plant repointToB = [&](const QString& ini, const QString& a, const QString& b) {
        return QFile::remove(ini) && linkToB(ini, a, b);
    };
    const Plant settingsAtIni = [&](const QString& ini, const QString&, const QString&) { return write(ini, settings); };
    const Plant notesAtB = [&](const QString&, const QString&, const QString& b) { return write(b, notes); };
    const Plant fifoAtIni = [](const QString& ini, const QString&, const QString&) {
        return QFile::remove(ini) && ::mkfifo(QFile::encodeName(ini).constData(), 0600) == 0;
    };
    const QString fifoPut = "it is a FIFO, not a file; it was put there while the program ran and is kept as it is";
    const QString fifoPutJapanese = "ファイルではなく FIFO です。実行中に置かれたもので、そのまま残します";
    const std::vector<Case> cases = {
        {"a link to a settings file", "EN", settingsAtA, nothing, 5, "", "", "a"},
        {"a link to an empty file", "EN",
         [&](const QString& ini, const QString& a, const QString& b) { return write(a, "") && linkToA(ini, a, b); },
         nothing, 3, "", "", "a"},
        {"a link to nothing yet", "EN", linkToA, nothing, 3, "", "", "a"},
        {"a link re-pointed during the run to another settings file", "EN",
         [&](const QString& ini, const QString& a, const QString& b) {
             return write(b, otherSettings) && settingsAtA(ini, a, b);
         },
         repointToB, 5, "", changed, nullptr},
        {"a link re-pointed during the run to another file, in Japanese", "JP",
         [&](const QString& ini, const QString& a, const QString& b) { return notesAtB(ini, a, b) && settingsAtA(ini, a, b); },
         repointToB, 5, "", changedJapanese, nullptr},
        {"a file put where the link led to nothing", "EN", linkToA,
         [&](const QString&, const QString& a, const QString&) { return write(a, notes); }, 3, "", changed, nullptr},
        {"a link put during the run where the file was", "EN",
         [&](const QString& ini, const QString& a, const QString& b) { return settingsAtIni(ini, a, b) && notesAtB(ini, a, b); },
         repointToB, 5, "", changed, nullptr},
        {"a link put during the run where nothing was", "EN", notesAtB, linkToB, 3, "", changed, nullptr},
        {"a link to a file of binary bytes with no settings line", "EN", binaryAtA, nothing, 3,
         "it leads to a file that holds no line of a settings file", "", nullptr},
        {"a link to a file of binary bytes with no settings line, in Japanese", "JP", binaryAtA, nothing, 3,
         "リンク先のファイルには設定ファイルの行がひとつもありません", "", nullptr},
        {"a FIFO put at the name during the run", "EN", settingsAtIni, fifoAtIni, 5, "", fifoPut, nullptr, true},
        {"a FIFO put at the name during the run, in Japanese", "JP", settingsAtIni, fifoAtIni, 5, "", fifoPutJapanese,
         nullptr, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool japanese = QLatin1String(c.language) == QLatin1String("JP");
        modMain::SetMessageLanguageOverride(QString::fromLatin1(c.language));
        // The application folder, and the files a link there may lead to beside it: every link
        // stays inside the test's folder.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("app%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString ini = modMain::SettingsFilePath(folder);
        const QString a = dir.filePath("kept-a.ini");
        const QString b = dir.filePath("kept-b.ini");
        ASSERT_TRUE(c.atStart(ini, a, b));

        modMain::CurrentSettings = modMain::Settings{};
        const QStringList startTexts = modMain::LoadSettingsFile(folder);
        EXPECT_EQ(modMain::CurrentSettings.Retry, c.retry);
        const QString file = QDir::toNativeSeparators(ini);
        if (c.startSays.isEmpty()) {
            EXPECT_EQ(startTexts, QStringList());
        } else {
            ASSERT_EQ(startTexts.size(), 1);
            const QString begins = japanese ? "設定ファイル " + file + " は読み込みません: " + c.startSays + "。"
                                            : "The settings file " + file + " is not read: " + c.startSays + ".";
            EXPECT_TRUE(startTexts[0].startsWith(begins)) << startTexts[0].toStdString();
        }
        ASSERT_TRUE(c.meanwhile(ini, a, b));
        // What is there before the exit, as the bytes of each file (a FIFO is never read).
        std::map<QString, QByteArray> before;
        for (const QString& path : {ini, a, b}) {
            if (QFileInfo(path).isFile())
                before[path] = ReadFile(path);
        }
        const QString linkBefore = QFileInfo(ini).symLinkTarget();

        const QString error = modMain::SaveSettingsFile(folder);
        if (c.exitSays.isEmpty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(error, japanese ? "設定ファイル " + file + " に書き込めません: " + c.exitSays
                                      : "The settings file " + file + " cannot be written: " + c.exitSays);
        }
        EXPECT_EQ(QFileInfo(ini).symLinkTarget(), linkBefore) << "the link was replaced";
        const QString written = c.written ? (QLatin1String(c.written) == QLatin1String("a") ? a : ini) : QString();
        for (const QString& path : {ini, a, b}) {
            if (path == written || (written == a && path == ini))
                continue;
            if (before.count(path)) {
                EXPECT_EQ(ReadFile(path), before[path]) << path.toStdString() << " was written over";
            } else if (path != ini) {
                EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString() << " was made";
            }
        }
        if (!written.isEmpty()) {
            EXPECT_TRUE(ReadFile(written).contains("\r\nRetry\t" + QByteArray::number(c.retry) + "\r\n"));
            EXPECT_TRUE(ReadFile(written).contains("; Written anew by the program at every exit"));
        }
        if (c.fifoKept) {
            struct stat st{};
            EXPECT_TRUE(::lstat(QFile::encodeName(ini).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
                << "the FIFO was taken away";
        }
    }
}

// The run's own saves (the restart after an instrument's switch-off writes the settings and reads
// them back) replace the file the link leads to; the next save still writes through the link.
TEST_F(SettingsFileLinkTest, ALinkKeptOnPurposeIsWrittenAtEverySaveOfTheRun)
{
    modMain::SetMessageLanguageOverride("EN");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("app");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString ini = modMain::SettingsFilePath(folder);
    const QString kept = dir.filePath("kept.ini");
    WriteFile(kept, "Retry\t5\r\n");
    ASSERT_TRUE(QFile::link(kept, ini));
    modMain::CurrentSettings = modMain::Settings{};
    EXPECT_EQ(modMain::LoadSettingsFile(folder), QStringList());
    for (const int retry : {6, 8}) {
        modMain::CurrentSettings.Retry = qint16(retry);
        EXPECT_EQ(modMain::SaveSettingsFile(folder), "");
        EXPECT_TRUE(ReadFile(kept).contains("\r\nRetry\t" + QByteArray::number(retry) + "\r\n"));
        EXPECT_TRUE(QFileInfo(ini).isSymLink());
    }
}

}  // namespace
