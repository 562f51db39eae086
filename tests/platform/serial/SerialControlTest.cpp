// The serial control over a real pseudo-terminal opened here, the port-number mapping and
// the converter finder's override.
#include "platform/serial/PortNames.h"
#include "platform/serial/QSerialControl.h"
#include "platform/serial/UsbConverterFinder.h"

#include "platform/files/Reasons.h"
#include "support/MustRun.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

using namespace serial;

TEST(LineSettings, ParsesTheSettingsText)
{
    LineSettings s;
    // The text is baud, parity, data bits and stop bits.
    ASSERT_TRUE(ParseLineSettings(QStringLiteral("921600,n,8,1"), s));
    EXPECT_EQ(s.baud, 921600);
    EXPECT_EQ(s.parity, 'n');
    EXPECT_EQ(s.dataBits, 8);
    // Stop bits are kept in tenths, so 1 becomes 10 and 2 becomes 20.
    EXPECT_EQ(s.stopBits, 10);
    ASSERT_TRUE(ParseLineSettings(QStringLiteral("9600,E,7,2"), s));
    // Parity letters are stored lowercase whatever case was given.
    EXPECT_EQ(s.parity, 'e');
    EXPECT_EQ(s.stopBits, 20);
    // Refused in turn: an empty text, a missing field, a non-numeric baud, an unknown parity, 9
    // data bits, 3 stop bits and a negative baud.
    for (const char* bad : {"", "9600", "x,n,8,1", "9600,q,8,1", "9600,n,9,1", "9600,n,8,3", "-1,n,8,1"})
        EXPECT_FALSE(ParseLineSettings(QString::fromLatin1(bad), s)) << bad;
}

TEST(PortNames, BuiltInPortsAndRegisteredDevices)
{
    // Port numbers from 1 name the built-in ports, so 4 is /dev/ttyS3.
    EXPECT_EQ(PortNames::PathForNumber(4), QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(PortNames::NumberForPath(QStringLiteral("/dev/ttyS3")), 4);
    // Any other path is given a number at or above FirstRegisteredNumber when first asked, keeps
    // that same number and maps back to its path.
    const int usb = PortNames::NumberForPath(QStringLiteral("/dev/ttyUSB7"));
    EXPECT_GE(usb, PortNames::FirstRegisteredNumber);
    EXPECT_EQ(PortNames::NumberForPath(QStringLiteral("/dev/ttyUSB7")), usb);
    EXPECT_EQ(PortNames::PathForNumber(usb), QStringLiteral("/dev/ttyUSB7"));
    // Number 0 and numbers never registered map to an empty path.
    EXPECT_EQ(PortNames::PathForNumber(0), QString());
    EXPECT_EQ(PortNames::PathForNumber(99999), QString());
}

TEST(UsbConverterFinder, IdentifierAndOverride)
{
    UsbId id;
    // The vendor and product are read as hexadecimal from the VID_ and PID_ fields, and both
    // fields are needed.
    ASSERT_TRUE(ParseUsbId(QStringLiteral("VID_10C4&PID_EA60"), id));
    EXPECT_EQ(id.vendor, 0x10C4);
    EXPECT_EQ(id.product, 0xEA60);
    EXPECT_FALSE(ParseUsbId(QStringLiteral("VID_10C4"), id));
    // With ZL4_SERIAL_PORT set, the finder returns just that path's port, whose name after its
    // first three characters is the registered number. The variable is removed before the asserts
    // so that a failure cannot leave it set for later tests.
    qputenv("ZL4_SERIAL_PORT", "/dev/pts/77");
    const QStringList ports = FindUsbConverterPorts(QStringLiteral("VID_10C4&PID_EA60"));
    qunsetenv("ZL4_SERIAL_PORT");
    ASSERT_EQ(ports.size(), 1);
    EXPECT_EQ(PortNames::PathForNumber(ports.first().mid(3).toInt()), QStringLiteral("/dev/pts/77"));
}

// A pseudo-terminal whose master end plays the instrument.
class PtyPair {
public:
    PtyPair()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // If the master cannot be opened, granted or unlocked, path stays empty and each test
        // asserts on that.
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        path = QString::fromLocal8Bit(::ptsname(master));
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPair() { Close(); }
    void Close()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    // The master is non-blocking, so a read with nothing waiting returns an empty array at once.
    QByteArray Read()
    {
        char buf[256];
        const ssize_t n = ::read(master, buf, sizeof buf);
        return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
    }
    int master = -1;
    QString path;
};

// Runs the event loop in 10 ms slices until done holds or 3 seconds pass, then reports done once
// more.
static bool Pump(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(QSerialControl, PseudoTerminalCarriesBytesAndCountsItsLinesAsOn)
{
    PtyPair pty;
    ASSERT_FALSE(pty.path.isEmpty());
    QSerialControl port;
    QList<int> events;
    QObject::connect(&port, &SerialControl::commEvent, [&](int code) { events.append(code); });
    port.setPortName(pty.path);
    ASSERT_TRUE(port.setSettings(QStringLiteral("921600,n,8,1")));
    // A text that does not parse is refused, and the earlier settings stay in force.
    EXPECT_FALSE(port.setSettings(QStringLiteral("fast")));
    EXPECT_EQ(port.settings(), QStringLiteral("921600,n,8,1"));
    port.setHandshaking(HandshakeRtsCts);
    port.setDtr(true);
    port.setRts(true);
    port.setOpen(true);
    ASSERT_TRUE(port.isOpen());
    // Modem lines read as off until the first poll.
    EXPECT_EQ(port.modemStatus(), 0);
    port.pollModemLines();
    // On a pseudo-terminal the first poll finds CTS and DSR on, yet only one event is told:
    // EvCtsChange.
    EXPECT_EQ(port.modemStatus(), ModemCts | ModemDsr);
    EXPECT_EQ(events, QList<int>{EvCtsChange});
    port.pollModemLines();
    EXPECT_EQ(events.size(), 1); // no change, no event

    // Every byte both ways, control characters and high bytes included.
    const QByteArray all = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
        return b;
    }();
    port.output(all);
    QByteArray got;
    // Reads from the master are gathered until all 256 bytes that were output have arrived.
    ASSERT_TRUE(Pump([&] { got += pty.Read(); return got.size() >= all.size(); }));
    EXPECT_EQ(got, all);
    // Bytes written into the master must come back out of input() unchanged, and they raise
    // EvReceive.
    ASSERT_EQ(::write(pty.master, all.constData(), size_t(all.size())), all.size());
    QByteArray in;
    ASSERT_TRUE(Pump([&] { in += port.input(); return in.size() >= all.size(); }));
    EXPECT_EQ(in, all);
    EXPECT_TRUE(events.contains(EvReceive));
}

TEST(QSerialControl, VanishedDeviceDropsBothLinesOnceAndCloses)
{
    PtyPair pty;
    QSerialControl port;
    QList<int> events;
    QList<int> modemAtEvent;
    QObject::connect(&port, &SerialControl::commEvent, [&](int code) {
        events.append(code);
        modemAtEvent.append(port.modemStatus());
    });
    port.setPortName(pty.path);
    port.setOpen(true);
    ASSERT_TRUE(port.isOpen());
    port.pollModemLines();
    events.clear();
    modemAtEvent.clear();
    // Closing the master makes the device vanish under the open port.
    pty.Close();
    ASSERT_TRUE(Pump([&] { return !port.isOpen(); }));
    ASSERT_EQ(events, QList<int>{EvCtsChange});
    // When the single event is told, both lines already read as off.
    EXPECT_EQ(modemAtEvent.first(), 0);
    // Nothing more arrives from a closed port.
    Pump([] { return false; });
    EXPECT_EQ(events.size(), 1);
    // Polling a closed port tells nothing.
    port.pollModemLines();
    EXPECT_EQ(events.size(), 1);
}

TEST(QSerialControl, OpeningAMissingDeviceFailsQuietly)
{
    QSerialControl port;
    port.setPortName(QStringLiteral("/dev/zl4-no-such-port"));
    port.setOpen(true);
    EXPECT_FALSE(port.isOpen());
    // Choosing port number 4 sets the name to its built-in path.
    port.setCommPort(4);
    EXPECT_EQ(port.portName(), QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(port.commPort(), 4);
}

// The reason a missing device was not opened is the program's own, not the port's text as Qt's
// Japanese translation words it (which names a folder as none of the program's texts does).
TEST(QSerialControl, AMissingDeviceIsToldInTheProgramsOwnWords)
{
    QTranslator translator;
    if (!translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        ZL4_CANNOT_RUN_HERE("Qt's Japanese translation is not installed");
    QCoreApplication::installTranslator(&translator);
    QSerialControl port;
    port.setPortName(QStringLiteral("/dev/zl4-no-such-port"));
    port.setOpen(true);
    // The translator is in place only around the open, whose error text is the thing under test.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_FALSE(port.isOpen());
    // The reason given is the program's own wording for a missing file.
    EXPECT_EQ(port.openError(), reasons::SystemReason(ENOENT));
    EXPECT_FALSE(port.openError().contains(QStringLiteral("ディレクトリ"))) << port.openError().toStdString();
}

// A converter's driver counts framing, parity and overrun errors and breaks; the port's own
// error signal carries none of them, so each poll reads the counts and tells what grew.
TEST(QSerialControl, ErrorsTheDriverCountsOnTheLineAreToldOnceEach)
{
    PtyPair pty;
    ASSERT_FALSE(pty.path.isEmpty());
    QSerialControl port;
    // The fields run framing, parity, overrun, receive buffer overflow and break, as the steps
    // below show.
    QSerialControl::LineErrorCounts driver{3, 1, 0, 0, 0};  // counted before this program opened it
    bool readable = true;
    // The hook stands in for the driver read; returning false means the counts could not be read.
    port.readLineErrorCounts = [&](int fd, QSerialControl::LineErrorCounts& out) {
        EXPECT_GE(fd, 0);
        if (readable)
            out = driver;
        return readable;
    };
    // A vector: Qt's list made from an empty list hands a null pointer to memcpy.
    std::vector<int> events;
    // Modem and receive events are left out, so only line-error events are collected.
    QObject::connect(&port, &SerialControl::commEvent, [&](int code) {
        if (code != EvCtsChange && code != EvDsrChange && code != EvReceive)
            events.push_back(code);
    });
    port.setPortName(pty.path);
    port.setOpen(true);
    ASSERT_TRUE(port.isOpen());
    port.pollModemLines();
    // The counts read at the open only set the baseline against which growth is measured.
    EXPECT_TRUE(events.empty()) << "the counts found at the open are not this link's";

    struct Step {
        const char* what;
        QSerialControl::LineErrorCounts counts;
        std::vector<int> told;
    } steps[] = {
        {"a framing error", {4, 1, 0, 0, 0}, {EvFraming}},
        {"nothing new", {4, 1, 0, 0, 0}, {}},
        {"parity and overrun together", {4, 3, 1, 0, 0}, {EvParity, EvOverrun}},
        {"the receive buffer and a break", {4, 3, 1, 2, 1}, {EvRxOverflow, EvBreak}},
    };
    for (const Step& s : steps) {
        events.clear();
        driver = s.counts;
        port.pollModemLines();
        EXPECT_EQ(events, s.told) << s.what;
    }

    // A port whose counts cannot be read any longer is not asked again.
    readable = false;
    port.pollModemLines();
    readable = true;
    driver.frame += 5;
    events.clear();
    port.pollModemLines();
    EXPECT_TRUE(events.empty());

    // A pseudo-terminal keeps no counts: the real driver read says so.
    QSerialControl::LineErrorCounts none;
    // A second descriptor on the terminal's device lets the real driver read be tried directly.
    const int fd = ::open(pty.path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(QSerialControl::ReadDriverLineErrorCounts(fd, none));
    ::close(fd);
}
