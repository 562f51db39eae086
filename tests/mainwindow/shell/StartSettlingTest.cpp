// The start's settling of a large journal a killed delete left: a window says what the start is
// doing while it runs, events go on, and the program's end stops it with the journal kept, so
// that the next start settles the rest.
#include "mainwindow/shell/StartSettling.h"

#include "core/Database.h"
#include "core/EndRequest.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include <sqlite3.h>

namespace {

// ZL4.mdb with no logs, and the journal of a delete killed after its commit: every sample file it
// names is one the database no longer has a row for, so each is to go.
class StartSettlingTest : public ::testing::Test {
protected:
    static constexpr int kFiles = 2000;

    // The sample files the journal names.
    virtual int Files() const { return kFiles; }

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        data_ = dir_.filePath("Data");
        database_ = dir_.filePath("ZL4.mdb");
        ASSERT_EQ(modMain::CreateDatabaseFile(database_), QString());
        db::Connection conn = db::Connection::Open(database_);
        QByteArray journal = "D " + modMain::ReadOrCreateDatabaseGuid(conn).toUtf8() + "\n";
        ASSERT_TRUE(QDir().mkpath(data_ + "/19/05"));
        for (int i = 0; i < Files(); ++i) {
            const QString name = QStringLiteral("19/05/log%1.Dat").arg(i);
            QFile f(data_ + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            journal += "X Data/" + name.toUtf8() + "\n";
        }
        QFile j(dir_.filePath("ZL4.mdb-files-1-0"));
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write(journal);
    }
    void TearDown() override { endrequest::Withdraw(); }

    shell::StartSettling Settle(const std::function<std::unique_ptr<QWidget>()>& showProgress)
    {
        db::Connection conn = db::Connection::Open(database_);
        const support::Watchdog watchdog(60, "the settling of the start");
        return shell::SettleSampleFileJournals(conn, data_, showProgress);
    }
    int FilesLeft() const { return int(QDir(data_ + "/19/05").entryList(QDir::Files).size()); }
    bool JournalLeft() const { return QFileInfo::exists(dir_.filePath("ZL4.mdb-files-1-0")); }

    QTemporaryDir dir_;
    QString data_, database_;
};

}  // namespace

// The progress window is up before the first file is settled and stays up until the last; the
// event loop turns meanwhile (the window paints, a signal is heard).
TEST_F(StartSettlingTest, AWindowSaysWhatTheStartDoesWhileEventsGoOn)
{
    QLabel* shown = nullptr;
    int filesWhenShown = -1;
    std::vector<int> filesAtTurns;  // the files left at each turn of the event loop
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (shown != nullptr && shown->isVisible())
            filesAtTurns.push_back(FilesLeft());
    });
    turns.start(0);
    const shell::StartSettling settled = Settle([&]() -> std::unique_ptr<QWidget> {
        auto label = std::make_unique<QLabel>("Settling sample files");
        label->show();
        shown = label.get();
        filesWhenShown = FilesLeft();
        return label;
    });
    EXPECT_FALSE(settled.ended);
    EXPECT_EQ(settled.problems, QStringList());
    EXPECT_EQ(filesWhenShown, kFiles);
    // Turns came while files were still to settle, after some were settled.
    EXPECT_TRUE(std::any_of(filesAtTurns.begin(), filesAtTurns.end(), [](int n) { return n > 0 && n < kFiles; }))
        << filesAtTurns.size() << " turns";
    EXPECT_EQ(FilesLeft(), 0);
    EXPECT_FALSE(JournalLeft());
}

// A signal half-way stops the settling before the next file: the journal stays, and the next
// start settles what is left.
TEST_F(StartSettlingTest, TheEndStopsItHalfWayAndTheNextStartSettlesTheRest)
{
    QTimer signal;
    QObject::connect(&signal, &QTimer::timeout, [&] {
        if (FilesLeft() < kFiles * 3 / 4)
            endrequest::Ask();
    });
    signal.start(0);
    const shell::StartSettling stopped = Settle({});
    signal.stop();
    EXPECT_TRUE(stopped.ended);
    const int left = FilesLeft();
    EXPECT_GT(left, 0);
    EXPECT_LT(left, kFiles);
    EXPECT_TRUE(JournalLeft());

    endrequest::Withdraw();
    const shell::StartSettling next = Settle({});
    EXPECT_FALSE(next.ended);
    EXPECT_EQ(next.problems, QStringList());
    EXPECT_EQ(FilesLeft(), 0);
    EXPECT_FALSE(JournalLeft());
}

// A signal before the settling begins leaves everything for the next start.
TEST_F(StartSettlingTest, AnEndAskedBeforeItBeginsSettlesNothing)
{
    endrequest::Ask();
    bool shown = false;
    const shell::StartSettling settled = Settle([&]() -> std::unique_ptr<QWidget> {
        shown = true;
        return nullptr;
    });
    EXPECT_TRUE(settled.ended);
    EXPECT_FALSE(shown);
    EXPECT_EQ(FilesLeft(), kFiles);
    EXPECT_TRUE(JournalLeft());
}

// A start with no journal to settle shows no window: the progress window is for the work it names.
TEST_F(StartSettlingTest, AStartWithNothingToSettleShowsNoWindow)
{
    ASSERT_TRUE(QFile::remove(dir_.filePath("ZL4.mdb-files-1-0")));
    bool shown = false;
    const shell::StartSettling settled = Settle([&]() -> std::unique_ptr<QWidget> {
        shown = true;
        return nullptr;
    });
    EXPECT_FALSE(settled.ended);
    EXPECT_EQ(settled.problems, QStringList());
    EXPECT_FALSE(shown);
    EXPECT_EQ(FilesLeft(), kFiles);
}

namespace {

// A few files, each slow to settle: the database makes every statement wait before it runs, as a
// busy or slow disk does.
class StartSettlingSlowFiles : public StartSettlingTest {
protected:
    static constexpr int kSlowFiles = 5;
    int Files() const override { return kSlowFiles; }

    static int Wait(unsigned, void*, void*, void*)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return 0;
    }
};

}  // namespace

// Far fewer files than the count that turns the event loop, each slow: the loop still turns after
// every one of them, so the window paints and a signal is heard however slow the files are.
TEST_F(StartSettlingSlowFiles, EventsGoOnAfterEachSlowFile)
{
    QLabel* shown = nullptr;
    std::set<int> filesAtTurns;  // the files left at the turns of the event loop
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        if (shown != nullptr && shown->isVisible())
            filesAtTurns.insert(FilesLeft());
    });
    turns.start(0);
    db::Connection conn = db::Connection::Open(database_);
    ASSERT_EQ(sqlite3_trace_v2(conn.Handle(), SQLITE_TRACE_STMT, &StartSettlingSlowFiles::Wait, nullptr), SQLITE_OK);
    const support::Watchdog watchdog(60, "the settling of slow files");
    const shell::StartSettling settled = shell::SettleSampleFileJournals(conn, data_, [&]() -> std::unique_ptr<QWidget> {
        auto label = std::make_unique<QLabel>("Settling sample files");
        label->show();
        shown = label.get();
        return label;
    });
    EXPECT_FALSE(settled.ended);
    EXPECT_EQ(settled.problems, QStringList());
    EXPECT_EQ(FilesLeft(), 0);
    // A turn before each file, the first one included.
    std::set<int> expected;
    for (int left = kSlowFiles; left > 0; --left)
        expected.insert(left);
    EXPECT_EQ(filesAtTurns, expected);
}
