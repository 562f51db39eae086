#pragma once
// Starts the simulated instrument (the built zl4sim executable) for a test, reads the
// pseudo-terminal it serves, sends it control commands and stops it.
//
//   SimProcess sim;
//   ASSERT_TRUE(sim.Start()) << sim.ErrorText();
//   link.SerialControl().setPortName(sim.PtyPath());   // or qputenv("ZL4_SERIAL_PORT", ...)
//   sim.Apply("checksum 1");                             // the next answer has a wrong checksum
//   sim.Apply("pull");                                   // the cable is pulled
//   sim.Apply("plug");                                   // and plugged in again
//
// The device path is a symbolic link to the pseudo-terminal, in a folder of this object's own:
// it vanishes with "pull" and comes back with "plug", as a converter's device node does, and a
// port opened again after a pull never reaches another simulator that got the old number.
//
// Apply and Query fail the running test on any reply but "ok": a command the simulator refused
// (a mistyped "delay 30") would otherwise leave a test passing that never saw its fault.
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The executable under ZL4_BINARY_DIR, or the one ZL4_TEST_SIMULATOR names (the check that
    // a simulator that cannot start fails the looks tests under CI names one that is not there).
    static QString ExecutablePath();

    // Starts zl4sim with optional switches ("--model=ZL-4 X"); waits for its device path.
    bool Start(const QStringList& switches = {});
    QString PtyPath() const { return ptyPath_; }
    QString ErrorText() const { return error_; }

    // Sends one control command and returns the simulator's reply line ("ok", "ok 3", "error ...").
    // For tests of the simulator's own replies; everything else uses Apply or Query.
    QString Command(const QString& line);
    // A control command the simulator must accept (reply "ok"); true when it did, and a failure
    // of the running test when it did not.
    bool Apply(const QString& line);
    // The value of an "ok <value>" reply; any other reply fails the running test and gives "".
    QString Query(const QString& line);
    // The number of well-formed requests of one key ("RC,R") the simulator took, or all frames.
    int RequestCount(const QString& key = {});

    void Stop();

private:
    QString ReadLine(int timeoutMs);

    QProcess process_;
    QTemporaryDir linkFolder_{QDir::tempPath() + QStringLiteral("/zl4sim-XXXXXX")};
    QString ptyPath_;
    QString error_;
    QByteArray pending_;
};
