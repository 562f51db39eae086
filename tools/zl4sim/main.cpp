// zl4sim: a simulated instrument on a pseudo-terminal. Its usage, printed by --help, says what
// it does and which commands it takes.
#include "SimEngine.h"
#include "SimPty.h"
#include "support/ImageBuilder.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr char kUsage[] = R"(Usage: zl4sim [--link=PATH] [--image=FILE | --standard-image] [--COMMAND=VALUE ...]

A simulated ZL-4 on a pseudo-terminal. Its first output line is the device path of the
pseudo-terminal (with --link=PATH: PATH, a symbolic link to it that is there while the cable is
plugged in); give that path to zl4 in ZL4_SERIAL_PORT. Then it reads control commands on its
standard input, one per line, and answers each with one line starting "ok" or "error":
  image FILE     serve FILE (a memory image of 131072 bytes) as the instrument's log memory
  checksum N     the next N frames carry a wrong checksum (a raw memory block: last byte changed)
  garble N       the next N frames have one data byte changed (a raw memory block likewise)
  drop N         the next N answers are not sent (a raw memory block: sent one byte short)
  delay MS       every answer goes out MS ms late (0: at once)
  flash FILE     serve FILE as its flash memory; blank: log memory erased
  stall B [N]    memory block B is left unanswered (N times, once if N is not given)
  served         how many memory blocks were served
  setting K=V    one of its settings (poweroff=stay keeps it on after acknowledging "RO,W",
                 poweroff=refuse answers NAK); state FILE loads them from FILE
  silence on|off nothing is answered
  power on|off   the instrument switched on or off by its button (off: it hears nothing);
                 "RO,W" switches it off too, unless its setting poweroff says otherwise
  model TEXT     the connect answer's model name; version TEXT the "VN,R" text
  set KEY TEXT   the data of a plain read answer ("set ZQ,R 12")
  split KEY N    answers of KEY come in N blocks (ETB between them)
  send HEX       raw bytes now (stray characters, partial frames)
  count [KEY]    requests taken (of one key); unheard: frames that came while switched off;
                 last: the last frame received; reset
  pull           the cable pulled: the pseudo-terminal closed (and the link removed)
  plug           the cable plugged in again: a new pseudo-terminal (behind the same link)
  quit           end (so does the end of its input)
Switches on the command line mirror the commands: --checksum=1, --model=ZL-4 X, --image=FILE.
--standard-image serves a built memory image with logs of every kind the program stores
(interval and alarm trends, alarm, trouble and power events, calibration and bump-test history,
setting changes).
)";

// "--setting=poweroff=stay" is the command "setting poweroff=stay": only the first "=" parts.
QString SwitchCommand(const QString& arg)
{
    // Drops the leading "--" and turns the "=" into a blank, so "--checksum=1" becomes "checksum
    // 1". A switch without "=" passes on as the bare word.
    QString command = arg.mid(2);
    const qsizetype equals = command.indexOf(QLatin1Char('='));
    if (equals >= 0)
        command[equals] = QLatin1Char(' ');
    return command;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Skips the program name so that only switches are checked.
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    zl4sim::SimPty pty;
    // The link must be known before open, which creates it, so --link is taken in its own pass
    // ahead of the other switches.
    for (const QString& arg : args)
        if (arg.startsWith(QLatin1String("--link=")))
            pty.setLinkPath(arg.mid(7));
    QString error;
    if (!pty.open(&error)) {
        std::fprintf(stderr, "zl4sim: %s\n", qPrintable(error));
        return 1;
    }
    zl4sim::SimEngine engine;
    // Everything the engine answers goes out through the master end, and bytes read from the
    // master go to the engine's receive. Together they form the instrument's serial line.
    engine.setSink([&pty](const QByteArray& bytes) { pty.write(bytes); });
    QObject::connect(&pty, &zl4sim::SimPty::received, &engine, &zl4sim::SimEngine::receive);

    for (const QString& arg : args) { // "--model=ZL-4 X" style switches mirror the commands
        if (arg == QLatin1String("--standard-image"))
            engine.instrument().state().dump.image = imagetest::StandardImage().image;
        else if (!arg.startsWith(QLatin1String("--link="))) {
            const QString answer = arg.startsWith(QLatin1String("--"))
                                       ? engine.control(SwitchCommand(arg))
                                       : QStringLiteral("error not a switch");
            // A switch the simulator does not take would otherwise leave it running as it was not asked.
            if (answer.startsWith(QLatin1String("error"))) {
                std::fprintf(stderr, "zl4sim: %s: %s\n%s", qPrintable(arg), qPrintable(answer), kUsage);
                return 2;
            }
        }
    }

    // This line is printed only after every switch succeeded, so a controller reading it knows the
    // simulator is ready. The flush is needed because standard output to a pipe is buffered, and
    // the reader would otherwise wait.
    std::printf("%s\n", qPrintable(pty.linkPath().isEmpty() ? pty.devicePath() : pty.linkPath()));
    std::fflush(stdout);

    // Holds the bytes after the last newline until the rest of that line arrives.
    QByteArray pendingInput;
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, [&] {
        char buf[1024];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // End of input or a read error ends the event loop, as the quit command does.
        if (n <= 0) { // the controlling side went away
            app.quit();
            return;
        }
        pendingInput.append(buf, n);
        // One read may bring several lines or part of one. Each complete line is taken off the
        // front and answered in order.
        for (qsizetype nl = pendingInput.indexOf('\n'); nl >= 0; nl = pendingInput.indexOf('\n')) {
            const QString line = QString::fromUtf8(pendingInput.left(nl)).trimmed();
            pendingInput.remove(0, nl + 1);
            QString reply;
            // pull, plug and quit act on the pty and the application, which the engine does not
            // hold, so they are handled here. Every other line goes to the engine.
            if (line == QLatin1String("quit")) {
                // quit only asks the loop to stop once this handler returns, so its "ok" is still
                // printed.
                app.quit();
                reply = QStringLiteral("ok");
            } else if (line == QLatin1String("pull")) {
                pty.close();
                reply = QStringLiteral("ok");
            } else if (line == QLatin1String("plug")) {
                QString why;
                // A plug while the port is open is refused. After a pull, open makes a new
                // pseudo-terminal, and with --link the same link name points to it.
                if (pty.isOpen())
                    reply = QStringLiteral("error plugged in already");
                else
                    reply = pty.open(&why) ? QStringLiteral("ok") : QStringLiteral("error ") + why;
            } else if (!line.isEmpty()) {
                reply = engine.control(line);
            }
            // An empty control line gives no reply, so nothing is printed for it.
            if (!reply.isEmpty()) {
                std::printf("%s\n", qPrintable(reply));
                std::fflush(stdout);
            }
        }
    });
    return app.exec();
}
