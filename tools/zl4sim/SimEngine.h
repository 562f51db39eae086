#pragma once
// The simulated instrument's side of the exchange: cuts requests out of the received bytes,
// answers through the Instrument's table, serves multi-block answers block by block on ACK,
// repeats on NAK, and injects the faults that the control commands switch on.
#include "SimInstrument.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

namespace zl4sim {

// A raw memory block ("EP,R") has no frame; there the switches act on its bytes: a wrong
// checksum changes its last byte, a drop loses one byte of it, a garble changes one byte.
struct Faults {
    int badChecksum = 0; // next N frames carry a wrong checksum
    int drop = 0;        // next N answers are not sent (a raw block: sent one byte short)
    int garble = 0;      // next N frames have one data byte changed (checksum left as it was)
    int delayMs = 0;     // every answer is sent this much later
    bool silent = false; // nothing is answered
};

class SimEngine : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(const QByteArray&)>;

    explicit SimEngine(QObject* parent = nullptr);

    void setSink(Sink sink) { sink_ = std::move(sink); }
    Instrument& instrument() { return instrument_; }
    Faults& faults() { return faults_; }

    // Bytes from the program.
    void receive(const QByteArray& bytes);

    // One control command ("checksum 1", "split VN,R 3", ...); returns the reply line.
    // Commands that act on the port itself ("pull", "quit") are handled by the caller.
    QString control(const QString& line);

    int requestCount(const QByteArray& key = {}) const
    {
        return key.isEmpty() ? total_ : counts_.value(key);
    }
    QByteArray lastRequest() const { return last_; }

private:
    void handle(const Request& request);
    void sendFrame(const QByteArray& frame);
    void sendRaw(const QByteArray& block);
    void emitBytes(const QByteArray& bytes);

    Instrument instrument_;
    Faults faults_;
    Sink sink_;
    QByteArray buffer_;
    QList<QByteArray> pending_; // further blocks of the current answer
    QByteArray lastSent_;
    QMap<QByteArray, int> counts_;
    int total_ = 0;
    int unheard_ = 0; // frames that came while the instrument was switched off
    QByteArray last_;
};

// Spelled form for control replies: printable bytes as they are, others as <hh>.
QByteArray Spell(const QByteArray& bytes);

} // namespace zl4sim
