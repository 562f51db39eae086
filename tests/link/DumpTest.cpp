// The memory-image transfer, its dispatch to a log reader, the partial transfer and the flash
// listing, against the simulated instrument on a pseudo-terminal.
#include "LinkTestSupport.h"
#include "support/DumpTestSupport.h"

#include "core/OleDate.h"
#include "link/DumpListing.h"
#include "support/FakeInfraredControl.h"
#include "support/FileSizeLimit.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// 0x20000 is 131072 bytes, or 512 blocks of 256 bytes.
constexpr qint64 kImageSize = 0x20000;

// Counts the log entries that begin with the prefix.
int CountEntries(const QStringList& entries, const QString& prefix)
{
    int n = 0;
    for (const QString& e : entries)
        n += e.startsWith(prefix) ? 1 : 0;
    return n;
}
} // namespace

class DumpTest : public DumpSimFixture {};

TEST_F(DumpTest, FetchesAll512BlocksIntoAFreshImage)
{
    // The simulator is given the pattern image, and its served-block count is then compared with
    // the request.
    ASSERT_NO_FATAL_FAILURE(ServeImage(PatternImage()));
    OpenAndConnect();
    // An old image of another size is replaced whole.
    WriteFile(imagePath, QByteArray(0x30000, char(0x11)));
    SignalRecorder messages(&link, &uclZmif::DumpMessage);
    SignalRecorder progress(&link, &uclZmif::Progress);

    // The block range is inclusive, so 0 to 511 asks for all 512 blocks.
    ASSERT_TRUE(transfer.GetBinDump(imagePath, 0, 511));
    EXPECT_EQ(link.Status(), LinkEngine::StDone);
    EXPECT_EQ(ReadFile(imagePath), PatternImage());
    EXPECT_EQ(ServedBlocks(), 512);

    // Two opening messages come first, then one per block, named by its four-digit hexadecimal
    // number: 0000 for the first block and 01FF for block 511.
    ASSERT_EQ(messages.count(), 2 + 512);
    EXPECT_EQ(messages.at(0).first().toString(), QStringLiteral("Initialize Local Image"));
    EXPECT_EQ(messages.at(1).first().toString(), QStringLiteral("Get log data "));
    EXPECT_EQ(messages.at(2).first().toString(), QStringLiteral("Get log data 0000"));
    EXPECT_EQ(messages.at(513).first().toString(), QStringLiteral("Get log data 01FF"));
    // The steps: none of 512 before the first block, then each block.
    ASSERT_EQ(progress.count(), 1 + 512);
    for (int i : {0, 1, 256, 512})
        EXPECT_EQ(progress.at(i), (QVariantList{i, 512})) << i;

    const QStringList entries = LogEntries(link);
    // Each request is logged after " > " as its framed bytes, with the control characters made
    // visible.
    for (const char* request : {"EP,R,0000", "EP,R,00FF", "EP,R,0100", "EP,R,01FF"})
        EXPECT_TRUE(entries.contains(QStringLiteral(" > ") + ZmFrame::ShowControlChars(Frame(request)))) << request;
    // One Started line is written per transfer and one Finished line per block.
    EXPECT_EQ(CountEntries(entries, QStringLiteral("--- Dump List Download Started. ---(")), 1);
    EXPECT_EQ(CountEntries(entries, QStringLiteral("--- Dump List Download Finished. ---(")), 512);
    // The time is left empty in every finished line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^--- Dump List Download Finished\\. ---\\(.+\\[Time = \\]\\)$"))
                    .match(entries.last())
                    .hasMatch())
        << entries.last().toStdString();
}

TEST(DumpSwitchTest, TheSimulatorServesTheImageNamedOnItsCommandLine)
{
    QTemporaryDir source;
    const QString served = source.filePath(QStringLiteral("image.bin"));
    ASSERT_NO_FATAL_FAILURE(WriteFile(served, PatternImage()));
    DumpRig rig;
    // The simulator reads the image to serve from its --image argument instead of from ServeImage.
    ASSERT_NO_FATAL_FAILURE(rig.StartSim({QStringLiteral("--image=") + served}));
    ASSERT_NO_FATAL_FAILURE(rig.OpenAndConnect());
    EXPECT_TRUE(rig.transfer.GetBinDump(rig.imagePath, 0, 511));
    EXPECT_EQ(ReadFile(rig.imagePath), PatternImage());
}

TEST_F(DumpTest, APartialRangeRewritesOnlyItsBlocks)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(PatternImage()));
    OpenAndConnect();
    struct Case {
        int16_t sb, eb;
        // When true, the file is 131072 zero bytes before the transfer. When false, the file is
        // removed first.
        bool existing;   // an image of zeros is there before
        qint64 from, to; // bytes that come from the instrument
        int requests;
    };
    // Blocks 10 to 20 cover bytes 2560 (10*256) up to 5376 (21*256) with 11 requests. For 5 to 3,
    // only block 5 is fetched: bytes 1280 to 1536 with one request.
    const Case cases[] = {
        {10, 20, true, 2560, 5376, 11},
        {5, 3, true, 1280, 1536, 1}, // the first block is asked for even past the last
        {10, 20, false, 2560, 5376, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sb << ".." << c.eb << (c.existing ? " existing" : " missing"));
        QFile::remove(imagePath);
        // A missing file is expected to come back as a fresh image filled with 0xFF around the
        // fetched blocks.
        const char before = c.existing ? 0x00 : char(0xFF);
        if (c.existing)
            WriteFile(imagePath, QByteArray(kImageSize, before));
        // Resetting the simulator lets RequestCount count this case's requests only.
        sim.Apply(QStringLiteral("reset"));
            EXPECT_TRUE(transfer.GetBinDump(imagePath, c.sb, c.eb));
        QByteArray expected(kImageSize, before);
        // The expected file is the fill byte everywhere, with the fetched range copied from the
        // pattern.
        expected.replace(c.from, c.to - c.from, PatternImage().mid(c.from, c.to - c.from));
        EXPECT_EQ(ReadFile(imagePath), expected);
        EXPECT_EQ(sim.RequestCount(QStringLiteral("EP,R")), c.requests);
    }
}

TEST_F(DumpTest, ATimeOutLeavesTheBlocksBeforeAndAsksForARepeat)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(PatternImage()));
    OpenAndConnect();
    // The simulator leaves block 100 unanswered, so the file is expected to hold only blocks 0 to
    // 99.
    sim.Apply(QStringLiteral("stall 100"));
    EXPECT_FALSE(transfer.GetBinDump(imagePath, 0, 511));
    // The time-out asks for a repeat through BinaryRetry and returns the link to connected idle
    // instead of done.
    EXPECT_TRUE(link.Engine().BinaryRetry());
    EXPECT_EQ(transfer.LastDumpOutcome(), DumpOutcome::TimedOut);
    EXPECT_EQ(link.Status(), LinkEngine::StConnectedIdle);
    // Bytes from block 100 onward keep the 0xFF of the fresh image.
    QByteArray expected(kImageSize, char(0xFF));
    expected.replace(0, 100 * 256, PatternImage().left(100 * 256));
    EXPECT_EQ(ReadFile(imagePath), expected);
    const QStringList entries = LogEntries(link);
    EXPECT_TRUE(entries.contains(QStringLiteral("= timeout =")));
    // The log holds 101 Finished lines, although only the first 100 blocks reach the file.
    EXPECT_EQ(CountEntries(entries, QStringLiteral("--- Dump List Download Finished. ---(")), 101);
}

TEST_F(DumpTest, ATimeOutInTheMiddleRepeatsTheTransferOnce)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(PatternImage()));
    OpenAndConnect();
    struct Case {
        const char* stall;
        DumpOutcome outcome;
        int served;
        int repeats;
    };
    // With one stall, FetchBinDump repeats once and the second transfer completes: 100 + 512
    // blocks are served. With the stall repeated, both transfers stop at block 100 (100 + 100) and
    // there is still only one repeat.
    const Case cases[] = {
        {"stall 100", DumpOutcome::Done, 100 + 512, 1},
        {"stall 100 2", DumpOutcome::TimedOut, 100 + 100, 1}, // one repeat, no more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stall);
        // ServedBlocks accumulates across cases, so only the difference counts.
        const int servedBefore = ServedBlocks();
        ASSERT_TRUE(sim.Apply(QString::fromLatin1(c.stall)));
        int repeats = 0;
        // Counts the repeat notices. The connection is dropped afterwards, so the next case starts
        // from zero.
        const auto counter = QObject::connect(&link, &uclZmif::DumpMessage, [&](const QString& text) {
            repeats += text == QLatin1String("One more time !") ? 1 : 0;
        });
        EXPECT_EQ(transfer.FetchBinDump(imagePath), c.outcome);
        QObject::disconnect(counter);
        EXPECT_EQ(repeats, c.repeats);
        EXPECT_EQ(ServedBlocks() - servedBefore, c.served);
        if (c.outcome == DumpOutcome::Done) {
            EXPECT_EQ(ReadFile(imagePath), PatternImage());
        }
        // Removing the image makes the next case start without a file.
        QFile::remove(imagePath);
    }
}

TEST_F(DumpTest, ACancelEndsTheTransferWithoutARepeat)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(PatternImage()));
    OpenAndConnect();
    int repeats = 0;
    // Hexadecimal 0064 is block 100, so the cancel comes after 101 blocks (0 to 100) and no repeat
    // or retry request may follow.
    QObject::connect(&link, &uclZmif::DumpMessage, &link, [&](const QString& text) {
        if (text == QLatin1String("Get log data 0064")) // block 100 has just arrived
            link.SetCancel(true);
        repeats += text == QLatin1String("One more time !") ? 1 : 0;
    });
    EXPECT_EQ(transfer.FetchBinDump(imagePath), DumpOutcome::Cancelled);
    EXPECT_EQ(repeats, 0);
    EXPECT_FALSE(link.Engine().BinaryRetry());
    EXPECT_EQ(link.Status(), LinkEngine::StConnectedIdle);
    EXPECT_EQ(ServedBlocks(), 101);
}

// However an operation ends, the cancel request it was given (the progress window's Cancel, a
// block's time-out) ends with it: the next connect poll is heard and the next exchange answered.
TEST_F(DumpTest, EveryRoadOutOfAnOperationLeavesTheLinkHearing)
{
    ASSERT_NO_FATAL_FAILURE(ServeImage(PatternImage()));
    // Cancels the operation once, when `text` is reported.
    const auto cancelAt = [this](const QString& text) {
        // The connection is held in a shared_ptr so the lambda can reach its own connection and
        // drop it after the first match. This keeps the cancel to a single request.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(&link, &uclZmif::DumpMessage, &link, [this, text, once](const QString& t) {
            if (t == text) {
                QObject::disconnect(*once);
                link.SetCancel(true);
            }
        });
    };
    struct Road {
        const char* name;
        // Each road runs one operation and reports whether it ended the way its name says.
        std::function<bool()> run; // true when the operation ended as the road says
    };
    const Road roads[] = {
        {"a block unanswered in both transfers",
         [&] {
             sim.Apply(QStringLiteral("stall 100 2"));
             return transfer.FetchBinDump(imagePath) == DumpOutcome::TimedOut;
         }},
        {"the transfer cancelled",
         [&] {
             cancelAt(QStringLiteral("Get log data 0010"));
             return transfer.FetchBinDump(imagePath) == DumpOutcome::Cancelled;
         }},
        {"a block of the partial transfer unanswered",
         [&] {
             sim.Apply(QStringLiteral("stall 5"));
             // After a stall in the partial transfer, the call fails and asks for a repeat.
             return !transfer.GetFastBinDump(imagePath) && link.Engine().BinaryRetry();
         }},
        {"the flash listing cancelled",
         [&] {
             // This message marks the first flash block, 0x000000 to 0x0000FF.
             cancelAt(QStringLiteral("Get Dump 000000-0000FF"));
             return !transfer.GetRomDump2(dir.filePath(QStringLiteral("DumpEF.dat")))
                    && transfer.LastDumpOutcome() == DumpOutcome::Cancelled;
         }},
        {"the instrument read cancelled",
         [&] {
             bool sent = false;
             // std::exchange sets the flag and returns its old value, so only the first transmit
             // sets the cancel.
             const auto c = QObject::connect(&link, &uclZmif::StsTransmit, &link, [&] {
                 if (!std::exchange(sent, true))
                     link.SetCancel(true);
             });
             const bool read = link.GetInstrument(inst);
             QObject::disconnect(c);
             return !read && link.Status() == LinkEngine::StCancelled;
         }},
        {"a single command cancelled",
         [&] {
             const auto c = QObject::connect(&link, &uclZmif::StsTransmit, &link, [&] { link.SetCancel(true); });
             const bool set = link.SetDateTime(OleDateFromParts(2030, 1, 1));
             QObject::disconnect(c);
             return !set && link.Status() == LinkEngine::StCancelled;
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // If Ready() is false, the road before left the link unusable. It is reopened so that this
        // road's result does not depend on that one.
        if (!Ready()) {
            // The road before has failed already; the link is put right so that this one is
            // tried on its own.
            link.SetCancel(false);
            link.SetPortOpen(false);
            ASSERT_NO_FATAL_FAILURE(OpenAndConnect());
        }
        ASSERT_TRUE(road.run());
        // The cancel request must not outlive the operation it ended.
        EXPECT_FALSE(link.Cancel());
        // The port opened again: the connect poll is answered, and so is the next request.
        link.SetPortOpen(false);
        // The poll count is taken before reopening, so the wait below needs a new connect poll.
        const int polls = sim.RequestCount(QStringLiteral("RC,R"));
        OpenPort();
        EXPECT_TRUE(PumpUntil([&] { return Ready() && sim.RequestCount(QStringLiteral("RC,R")) > polls; }))
            << ReadLog(link).right(2000).toStdString();
        // A fresh exchange must also finish, which shows that nothing from the cancelled operation
        // blocks the next request.
        EXPECT_EQ(link.Engine().Exchange(QStringLiteral("VN,R,"), LinkEngine::StReading), LinkEngine::StDone);
    }
}

TEST_F(DumpTest, ALostLinkEndsRawReceive)
{
    // Not connected: the request goes out, nothing is waited for, raw receive is not left on.
    OpenPort();
    // Right after opening the port, the connect poll has not been answered yet.
    ASSERT_FALSE(link.Connected());
    EXPECT_FALSE(transfer.GetBinDump(imagePath, 0, 511));
    EXPECT_EQ(transfer.LastDumpOutcome(), DumpOutcome::LinkLost);
    // The link must not be left in raw block receive, which would swallow later answers.
    EXPECT_NE(link.Status(), LinkEngine::StRawBlock);

    // Connected, and the cable is pulled while block 50 is awaited.
    ASSERT_TRUE(PumpUntil([&] { return link.Connected() && link.Status() == LinkEngine::StDone; }));
    link.SetTimeout(10);
    sim.Apply(QStringLiteral("stall 50"));
    QObject::connect(&link, &uclZmif::DumpMessage, &link, [&](const QString& text) {
        // Block 0031 is 49. Block 50 is stalled, and 30 ms after block 49 arrives the simulator is
        // told to pull the cable.
        if (text == QLatin1String("Get log data 0031"))
            QTimer::singleShot(30, [this] { sim.Apply(QStringLiteral("pull")); });
    });
    EXPECT_EQ(transfer.FetchBinDump(imagePath), DumpOutcome::LinkLost);
    EXPECT_NE(link.Status(), LinkEngine::StRawBlock);
    // The lost link is reported as no link at all, not only as an ended transfer.
    EXPECT_EQ(link.Engine().LinkState(), LinkEngine::LinkNone);
}

TEST_F(DumpTest, AnImageFileThatCannotBeUsedGivesAClearMessageAndSendsNothing)
{
    OpenAndConnect();
    sim.Apply(QStringLiteral("reset"));
    // A folder that does not exist.
    QString missingFolder = dir.filePath(QStringLiteral("nowhere/ZL4.DAT"));
    EXPECT_FALSE(transfer.GetBinDump(missingFolder, 0, 511));
    EXPECT_EQ(transfer.LastDumpOutcome(), DumpOutcome::FileError);
    // The error names the path and is also written to the log.
    EXPECT_TRUE(transfer.DumpError().contains(missingFolder)) << transfer.DumpError().toStdString();
    EXPECT_TRUE(LogEntries(link).contains(transfer.DumpError()));

    // A partial range into a file that is not an image: the file stays as it is.
    const QByteArray shortFile(1000, 'x');
    WriteFile(imagePath, shortFile);
    EXPECT_FALSE(transfer.GetBinDump(imagePath, 10, 20));
    EXPECT_EQ(transfer.LastDumpOutcome(), DumpOutcome::FileError);
    // The size check compares the file's 1000 bytes with the 131072 of an image. The message puts
    // a no-break space between the number and "bytes".
    EXPECT_TRUE(transfer.DumpError().contains(QStringLiteral("1000\u00a0bytes, not 131072")));
    EXPECT_EQ(ReadFile(imagePath), shortFile);
    // Both file errors are found before any block request goes out.
    EXPECT_EQ(sim.RequestCount(QStringLiteral("EP,R")), 0);
}

// A partial range writes its blocks in place, into the image at its name alone: a link to an
// image elsewhere, a second name of one, or a FIFO there is refused with the reason before any
// block is asked for, and the file elsewhere stays as it was.
TEST_F(DumpTest, APartialRangeWritesIntoNoFileButAnImageOfItsOwn)
{
    OpenAndConnect();
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString elsewhere = outside.filePath(QStringLiteral("image.DAT"));
    const QByteArray old(kImageSize, char(0x11));
    // encodeName gives the 8-bit native path that the POSIX calls below take.
    const auto native = [](const QString& path) { return QFile::encodeName(path); };
    struct Case {
        const char* name;
        std::function<bool()> plant;
        QString says;
    };
    // Three kinds of file are planted at the image's name: a symbolic link through QFile::link, a
    // second name through ::link, and a FIFO through mkfifo. The error text must name the kind.
    const Case cases[] = {
        {"link", [&] { return QFile::link(elsewhere, imagePath); }, QStringLiteral("it is a link")},
        {"hard link", [&] { return ::link(native(elsewhere).constData(), native(imagePath).constData()) == 0; },
         QStringLiteral("hard link")},
        {"FIFO", [&] { return ::mkfifo(native(imagePath).constData(), 0600) == 0; }, QStringLiteral("FIFO")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(imagePath);
        ASSERT_NO_FATAL_FAILURE(WriteFile(elsewhere, old));
        ASSERT_TRUE(sim.Apply(QStringLiteral("reset")));
        ASSERT_TRUE(c.plant());
        {
            // The watchdog bounds the call, because opening a FIFO with no writer can block.
            const support::Watchdog watchdog(60, "a partial range into a FIFO");
            EXPECT_FALSE(transfer.GetBinDump(imagePath, 10, 20));
        }
        EXPECT_EQ(transfer.LastDumpOutcome(), DumpOutcome::FileError);
        EXPECT_TRUE(transfer.DumpError().contains(imagePath) && transfer.DumpError().contains(c.says))
            << transfer.DumpError().toStdString();
        // The file the links point to keeps its old bytes.
        EXPECT_EQ(ReadFile(elsewhere), old);
        EXPECT_EQ(sim.RequestCount(QStringLiteral("EP,R")), 0);
    }
}

TEST_F(DumpTest, ReadBinDumpHandsTheFileToTheReaderOfAKnownKindOnly)
{
    // 777 bytes is not the image size, so the size notice is expected below.
    WriteFile(imagePath, QByteArray(777, char(0xFF)));
    QStringList readPaths;
    BinaryLogReader known;
    known.kind = BinaryLogKind::Intervals;
    known.read = [&](const QString& p) {
        readPaths.append(p);
        // The reader reports failure, yet ReadBinDump returns true, so its result does not depend
        // on the reader's.
        return false; // the reader's own result is not ReadBinDump's
    };
    known.failLine = [] { return QStringLiteral("first problem\nsecond problem"); };
    // This reader is a copy of the known reader with only the kind changed.
    BinaryLogReader other = known;
    other.kind = BinaryLogKind::Other;

    EXPECT_TRUE(transfer.ReadBinDump(imagePath, known));
    EXPECT_TRUE(transfer.ReadBinDump(imagePath, other));
    // Only the reader of a known kind read the file, exactly once. The Other kind was logged but
    // not read.
    EXPECT_EQ(readPaths, QStringList{imagePath});
    const QStringList entries = LogEntries(link);
    EXPECT_EQ(CountEntries(entries, QStringLiteral("--- Dump List Download Started. ---(")), 2);
    EXPECT_EQ(CountEntries(entries, QStringLiteral("--- Dump List Download Finished. ---(")), 2);
    // A multi-line failLine becomes one log entry per line.
    EXPECT_TRUE(entries.contains(QStringLiteral("first problem")));
    EXPECT_TRUE(entries.contains(QStringLiteral("second problem")));
    // Two calls give one size notice, so the reader of kind Other got none.
    EXPECT_EQ(CountEntries(entries, QStringLiteral("The memory image ")), 1); // 777 bytes

    // The snapshot reader takes files larger than the image and tells itself what they lack.
    BinaryLogReader snapshots = known;
    snapshots.kind = BinaryLogKind::SnapShots;
    // The reader has no failLine function.
    snapshots.failLine = {};
    EXPECT_TRUE(transfer.ReadBinDump(imagePath, snapshots));
    EXPECT_EQ(readPaths.size(), 2);
    // The snapshot reader reads the file and adds no further size notice.
    EXPECT_EQ(CountEntries(LogEntries(link), QStringLiteral("The memory image ")), 1);

    // A class that is no log collection is passed to nothing, even with a reader of that name.
    struct NotALogCollection {
        // The assignment sets called and returns true.
        bool ReadBinaryLog(const QString&) { return called = true; }
        bool called = false;
    } notALog;
    // ReadBinDump returns true for such a class but never calls its ReadBinaryLog.
    EXPECT_TRUE(transfer.ReadBinDump(imagePath, notALog));
    EXPECT_FALSE(notALog.called);
}

TEST(DumpInfraredTest, TheInfraredControlTakesTheFileTheBlankImageAndTheBlockLength)
{
    QTemporaryDir dir;
    auto* ir = new serial::FakeInfraredControl;
    uclZmif link(nullptr, nullptr, ir);
    ImageTransfer& transfer = link.Transfer();
    clsInstrument inst;
    link.SetLogFolder(dir.path());
    link.SetTimerEnabled(false);
    link.SetRetry(2);
    link.SetTimeout(1);
    link.Engine().SetInstrument(&inst);
    ir->setOpen(true);
    // The link-up event, the tick that sends the connect poll, and the fed RC answer connect the
    // link without a real port.
    ir->raise(serial::IrEvLinkUp);
    link.Engine().EngineTick(); // the connect poll
    ir->receive(Bytes(Frame("RC,R,ZL-4 IR")));
    ASSERT_TRUE(link.Connected());

    const QString path = dir.filePath(QStringLiteral("ZL4.DAT"));
    const QByteArray block(256, 'q');
    // The block arrives in two notifications while the transfer waits.
    QTimer::singleShot(0, [&] { ir->receive(block.left(100)); });
    QTimer::singleShot(5, [&] { ir->receive(block.mid(100)); });
    // Only block 3 is fetched.
    EXPECT_TRUE(transfer.GetBinDump(path, 3, 3));
    // The infrared control is handed the image path and a block length of 256.
    EXPECT_EQ(ir->binaryFilePath(), path);
    EXPECT_EQ(ir->binaryBlockLength(), 256);
    const QByteArray image = ReadFile(path);
    // Block 3 occupies bytes 768 to 1023. Block 0 was never asked for and keeps the blank zeros.
    ASSERT_EQ(image.size(), kImageSize); // made blank by the infrared control (zeros in the fake)
    EXPECT_EQ(image.mid(3 * 256, 256), block);
    EXPECT_EQ(image.mid(0, 256), QByteArray(256, '\0'));
    // The last frame sent asks for block 0003.
    EXPECT_TRUE(ir->sent.last().contains("EP,R,0003"));
}

// --- partial transfer --------------------------------------------------------------------------

TEST(InRecordTest, JudgesTheRecordsOfTheBytesRead)
{
    QTemporaryDir dir;
    uclZmif link;
    ImageTransfer& transfer = link.Transfer();
    link.SetLogFolder(dir.path());
    link.SetTimerEnabled(false);
    const QString path = dir.filePath(QStringLiteral("ZL4.DAT"));
    transfer.SetBinDumpPath(path);
    QByteArray image(4 * 256, char(0xFF));
    // The image holds four blocks. Block 3 is left all 0xFF.
    image.replace(0, 16, QByteArray(16, 'a'));          // block 0: a used record, then empty ones
    image.replace(256, 256, QByteArray(256, 'b'));       // block 1: all used
    image.replace(512 + 250, 6, QByteArray(6, 'c'));     // block 2: record 1 of 160 cut at 256
    WriteFile(path, image);
    struct Case {
        int32_t address;
        int16_t recsize;
        bool stopAtEmpty;
        int16_t expected;
    };
    // By these cases, an all-0xFF block gives 1, a block of used records only gives 2, a mix gives
    // 3, and an address past the file gives 0. For 512 with records of 160, record 0 (512 to 671)
    // is empty and record 1 has only 96 bytes read, ending in 'c', so it counts as used.
    const Case cases[] = {
        {0, 16, false, 3},   {0, 16, true, 3},  {768, 16, false, 1}, {256, 16, false, 2},
        {512, 160, false, 3}, // the second record is judged by its 96 bytes that were read
        {512, 160, true, 1},  // the first (empty) record ends the walk
        {4096, 16, false, 0}, // nothing there
    };
    for (const Case& c : cases) {
        // inRecord takes a modifiable bool, so a local copy is passed instead of the case's field.
        bool stop = c.stopAtEmpty;
        EXPECT_EQ(transfer.inRecord(c.address, c.recsize, stop), c.expected)
            << c.address << " " << c.recsize << " " << c.stopAtEmpty;
    }
}

TEST_F(DumpTest, TheFastTransferFetchesEveryUsedPartOfEachRegion)
{
    // Used bytes at both ends of every region, in the headers of alarm-trend slots 0, 3 and 7,
    // and in the ring's status block.
    QByteArray source(kImageSize, char(0xFF));
    // Each offset gets 8 bytes of 0x5A: bytes on both sides of region boundaries, headers of
    // alarm-trend slots 0, 3 and 7 (slots 3392 bytes apart from 1600), and the ring's status
    // block.
    const qint64 used[] = {0,      1590,   1600,   1600 + 3392 * 3, 1600 + 3392 * 7, 28736,  72390, 72400,
                           88390,  88400,  104390, 104400,          120390,          120400, 126790, 126800,
                           126810};
    for (qint64 at : used)
        source.replace(at, 8, QByteArray(8, char(0x5A)));
    ASSERT_NO_FATAL_FAILURE(ServeImage(source));
    OpenAndConnect();
    ASSERT_TRUE(transfer.GetFastBinDump(imagePath));
    const QByteArray fetched = ReadFile(imagePath);
    for (qint64 at : used)
        EXPECT_EQ(fetched.mid(at, 8), source.mid(at, 8)) << "offset " << at;
    // The empty alarm-trend slots and the blocks past the regions were left out.
    EXPECT_LT(ServedBlocks(), 480);
}

// --- flash listing -----------------------------------------------------------------------------

TEST(DumpListingTest, FormatsLinesAndCollectsPieces)
{
    // Thirty-two hex digits make 16 bytes. They are shown as two groups of 8 separated by two
    // spaces, then three spaces, then one character per byte, with '.' for unprintable bytes.
    EXPECT_EQ(DumpListing::FormatHexLine(QString(32, QLatin1Char('0'))),
              QStringLiteral("00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00   ................"));
    // Lower-case hex input is shown in upper case.
    EXPECT_EQ(DumpListing::FormatHexLine(QStringLiteral("4142434445464748494a4b4c4d4e4f50")),
              QStringLiteral("41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP"));
    // A data line is a 7-character address like "000130 " plus 48 characters of hex, 3 spaces and
    // 16 characters: 7 + 48 + 3 + 16 = 74, the heading's width.
    EXPECT_EQ(DumpListing::Heading().size(), 74);
    EXPECT_EQ(DumpListing::Rule(), QString(74, QLatin1Char('-')));

    struct Case {
        QString piece;
        QString digits;
        bool accepted;
        std::vector<int64_t> addresses;
    };
    // A piece covers 128 bytes and piece n starts at n*128. Piece 3 with 256 digits therefore
    // gives 8 lines from 384 in steps of 16. Forty digits (20 bytes) give 2 lines, no digits give
    // none, and "zz" is refused.
    const Case cases[] = {
        {QStringLiteral("3"), QString(256, QLatin1Char('A')), true, {384, 400, 416, 432, 448, 464, 480, 496}},
        {QStringLiteral("0"), QString(40, QLatin1Char('1')), true, {0, 16}},
        {QStringLiteral("0"), QString(), true, {}},
        {QStringLiteral("zz"), QString(64, QLatin1Char('1')), false, {}},
    };
    for (const Case& c : cases) {
        DumpListing listing;
        EXPECT_EQ(listing.AddPiece(c.piece, c.digits), c.accepted);
        ASSERT_EQ(listing.Count(), int(c.addresses.size())) << c.piece.toStdString();
        for (int i = 0; i < listing.Count(); ++i)
            EXPECT_EQ(listing.Address(i), c.addresses[size_t(i)]);
    }
    DumpListing two;
    two.AddPiece(QStringLiteral("0"), QString(40, QLatin1Char('1')));
    // The second line holds the 4 remaining bytes, then 24 'F' digits that pad it to 32.
    EXPECT_EQ(two.Line(1), QString(8, QLatin1Char('1')) + QString(24, QLatin1Char('F')));
}

TEST(DumpListingTest, WritesABlockAtTheSixteenthLineAndPadsTheLast)
{
    DumpListing listing;
    QStringList lines;
    QStringList messages;
    listing.writeLine = [&](const QString& l) { lines.append(l); };
    listing.message = [&](const QString& m) { messages.append(m); };
    // The two pieces make 8 + 12 = 20 lines. At the 16th line a block is written: 2 heading lines,
    // 16 data lines and 1 more, which is 19 lines, and 4 lines stay pending.
    listing.AddPiece(QStringLiteral("0"), QString(256, QLatin1Char('4'))); // 8 lines
    listing.AddPiece(QStringLiteral("1"), QString(384, QLatin1Char('4'))); // 12 more: a block at the 16th
    EXPECT_EQ(lines.size(), 2 + 16 + 1);
    EXPECT_EQ(listing.Count(), 4);
    // One message is reported per written block, naming its address range.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Get Dump 000000-0000FF")});
    // Flushing writes the 4 pending lines and pads the block to 16 lines with 0xFF, giving a
    // second 19-line block.
    listing.FlushPadded();
    ASSERT_EQ(lines.size(), 2 * (2 + 16 + 1));
    EXPECT_EQ(listing.Count(), 0);
    EXPECT_EQ(lines.at(19 + 2 + 3), QStringLiteral("000130 ") + DumpListing::FormatHexLine(QString(32, QLatin1Char('4'))));
    EXPECT_EQ(lines.at(19 + 2 + 4), QStringLiteral("000140 FF FF FF FF FF FF FF FF  FF FF FF FF FF FF FF FF   ................"));
    EXPECT_EQ(lines.at(19 + 2 + 15), QStringLiteral("0001F0 FF FF FF FF FF FF FF FF  FF FF FF FF FF FF FF FF   ................"));
    EXPECT_EQ(messages.last(), QStringLiteral("Get Dump 000100-0001FF"));
}

TEST_F(DumpTest, TheFlashListingIsWrittenFromAllPieces)
{
    OpenAndConnect();
    const QString listingPath = dir.filePath(QStringLiteral("DumpEF.dat"));
    // 256 requests of 128 bytes cover 32768 bytes. That makes 128 blocks of 16 lines, so the last
    // line is at 0x7FF0.
    ASSERT_TRUE(transfer.GetRomDump2(listingPath));
    EXPECT_EQ(sim.RequestCount(QStringLiteral("EF,R")), 256);
    const QStringList lines = QString::fromUtf8(ReadFile(listingPath)).split(QStringLiteral("\r\n"));
    // 4 opening lines, 128 blocks of 19 lines, an empty line, the time line and the final line end.
    ASSERT_EQ(lines.size(), 4 + 128 * 19 + 2 + 1);
    EXPECT_EQ(lines.at(0), QStringLiteral(";\tZL-4 Data Logger Program"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral(";\tFlush ROM Dump (EF) List ")));
    EXPECT_EQ(lines.at(2), QStringLiteral(";\tVelnor Co.,Ltd."));
    EXPECT_EQ(lines.at(4), DumpListing::Heading());
    // The simulator's flash holds byte i = i & 0xFF.
    EXPECT_EQ(lines.at(6), QStringLiteral("000000 00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F   ................"));
    EXPECT_EQ(lines.at(10), QStringLiteral("000040 40 41 42 43 44 45 46 47  48 49 4A 4B 4C 4D 4E 4F   @ABCDEFGHIJKLMNO"));
    EXPECT_EQ(lines.at(4 + 127 * 19 + 2 + 15).left(6), QStringLiteral("007FF0"));
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral(";\tTotal Download Time = 00:00:")));
}

TEST(DumpListingTest, WithoutAnInstrumentTheListingEndsAtOnce)
{
    QTemporaryDir dir;
    uclZmif link;
    link.SetLogFolder(dir.path());
    const QString listingPath = dir.filePath(QStringLiteral("DumpEF.dat"));
    // Without an instrument the listing fails, but the file still gets its 4 opening lines and the
    // 2 closing lines.
    EXPECT_FALSE(link.Transfer().GetRomDump2(listingPath));
    const QStringList lines = QString::fromUtf8(ReadFile(listingPath)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4 + 2 + 1);
    // The time line comes right after the opening lines, and the time is near zero.
    EXPECT_TRUE(lines.at(5).startsWith(QStringLiteral(";\tTotal Download Time = 00:00:0")));
}

TEST_F(DumpTest, ACancelledFlashListingIsClosedWithWhatCameAndReportsFailure)
{
    OpenAndConnect();
    const QString listingPath = dir.filePath(QStringLiteral("DumpEF.dat"));
    QObject::connect(&link, &uclZmif::DumpMessage, &link, [&](const QString& text) {
        // The cancel arrives with the second block's message, so at least two full blocks are in
        // the file.
        if (text == QLatin1String("Get Dump 000100-0001FF"))
            link.SetCancel(true); // as the progress window's Cancel does
    });
    EXPECT_FALSE(transfer.GetRomDump2(listingPath));
    EXPECT_EQ(transfer.LastDumpOutcome(), DumpOutcome::Cancelled);
    const QStringList lines = QString::fromUtf8(ReadFile(listingPath)).split(QStringLiteral("\r\n"));
    // The file keeps the opening lines, the blocks written so far and the closing lines.
    ASSERT_GE(lines.size(), 4 + 2 * 19 + 3);
    EXPECT_LT(lines.size(), 4 + 128 * 19);
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith(QStringLiteral(";\tTotal Download Time = ")));

    QString unwritable = dir.filePath(QStringLiteral("nowhere/DumpEF.dat"));
    sim.Apply(QStringLiteral("reset"));
    EXPECT_FALSE(transfer.GetRomDump2(unwritable));
    EXPECT_EQ(transfer.LastDumpOutcome(), DumpOutcome::FileError);
    // A file that cannot be created is reported before any flash request goes out.
    EXPECT_EQ(sim.RequestCount(QStringLiteral("EF,R")), 0);
}

// On a full disk the memory image and the flash listing keep their old files and the transfer
// fails with the system's reason (the disk fills up after a few dozen bytes of the new file).
TEST(DumpFullDiskTest, TheOldFilesStayAndTheTransferSaysWhy)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("ZL4.DAT"));
    const QString listing = dir.filePath(QStringLiteral("DumpEF.dat"));
    const QByteArray oldImage(kImageSize, char(0x11));
    const QByteArray oldListing("the listing of the last run\r\n");
    ASSERT_NO_FATAL_FAILURE(WriteFile(image, oldImage));
    ASSERT_NO_FATAL_FAILURE(WriteFile(listing, oldListing));
    struct Case {
        const char* name;
        QString path;
        std::function<bool(ImageTransfer&)> transfer;
    };
    const Case cases[] = {
        {"memory image", image, [&](ImageTransfer& t) { return t.GetBinDump(image, 0, 511); }},
        {"flash listing", listing, [&](ImageTransfer& t) { return t.GetRomDump2(listing); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The transfer runs under a file size limit of 60, and its three results come back joined
        // into one string.
        const QString reply = testsupport::WithFileSizeLimit(60, [&] {
            // No port is opened. The expected result is still a file error, so the write fails
            // before the missing link can end the transfer.
            uclZmif link;
            link.SetLogFolder(dir.path());
            const bool done = c.transfer(link.Transfer());
            const bool fileError = link.Transfer().LastDumpOutcome() == DumpOutcome::FileError;
            return QStringLiteral("%1|%2|%3").arg(int(done)).arg(int(fileError)).arg(link.Transfer().DumpError());
        });
        const QStringList parts = reply.split(QLatin1Char('|'));
        ASSERT_EQ(parts.size(), 3) << reply.toStdString();
        EXPECT_EQ(parts.at(0), QStringLiteral("0"));
        EXPECT_EQ(parts.at(1), QStringLiteral("1"));
        EXPECT_TRUE(parts.at(2).contains(c.path)) << parts.at(2).toStdString();
        // EFBIG is the error for writing past the file size limit, and the error text must carry
        // the system's wording for it.
        EXPECT_TRUE(parts.at(2).contains(qt_error_string(EFBIG))) << parts.at(2).toStdString();
    }
    EXPECT_EQ(ReadFile(image), oldImage);
    EXPECT_EQ(ReadFile(listing), oldListing);
    // Only the two old files and the serial log are left, so no partial new file remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 3); // and SerialLog.log
}
