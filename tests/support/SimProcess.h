#pragma once
// Starts the simulated instrument (the built zl4sim executable) for a test, reads the
// pseudo-terminal it serves, sends it control commands and stops it.
//
//   SimProcess sim;
//   ASSERT_TRUE(sim.Start()) << sim.ErrorText();
//   link.SerialControl().setPortName(sim.PtyPath());   // or qputenv("ZL4_SERIAL_PORT", ...)
//   sim.Command("checksum 1");                           // the next answer has a wrong checksum
//   sim.Command("pull");                                 // the cable is pulled
#include <QProcess>
#include <QString>
#include <QStringList>

class SimProcess {
public:
    SimProcess() = default;
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The executable under ZL4_BINARY_DIR.
    static QString ExecutablePath();

    // Starts zl4sim with optional switches ("--model=ZL-4 X"); waits for its device path.
    bool Start(const QStringList& switches = {});
    QString PtyPath() const { return m_ptyPath; }
    QString ErrorText() const { return m_error; }

    // Sends one control command and returns the simulator's reply line ("ok", "ok 3", "error ...").
    QString Command(const QString& line);
    // The number of well-formed requests of one key ("RC,R") the simulator took, or all frames.
    int RequestCount(const QString& key = {});

    void Stop();

private:
    QString ReadLine(int timeoutMs);

    QProcess m_process;
    QString m_ptyPath;
    QString m_error;
    QByteArray m_pending;
};
