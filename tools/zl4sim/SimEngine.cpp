/*
 * Runs the simulated instrument's side of the serial exchange. receive gathers bytes into complete
 * frames, and handle counts each one and asks the Instrument for an answer. sendFrame or sendRaw
 * then apply the fault switches, and emitBytes hands the bytes to the sink at once or after the
 * set delay. A multi-block answer is held in pending_ and released one frame per ACK from the
 * program, while lastSent_ lets a NAK repeat the latest frame. control parses test commands and
 * passes those it does not know to DumpControl, then to SettingsControl.
 */
#include "SimEngine.h"

#include <QStringList>
#include <QTimer>

namespace zl4sim {

// For example STX "0001" becomes "<02>0001", so control replies stay on one printable line.
QByteArray Spell(const QByteArray& bytes)
{
    QByteArray out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127)
            out.append(c);
        else
            out.append('<').append(HexByte(u)).append('>');
    }
    return out;
}

SimEngine::SimEngine(QObject* parent) : QObject(parent) {}

void SimEngine::receive(const QByteArray& bytes)
{
    buffer_.append(bytes);
    // A chunk may hold several frames or end mid-frame. Each complete frame, up to and including
    // its EOT or ETB, is cut off, and the rest waits in buffer_ for more bytes.
    for (qsizetype end = FindTerminator(buffer_); end >= 0; end = FindTerminator(buffer_)) {
        QByteArray frame = buffer_.left(end + 1);
        buffer_.remove(0, end + 1);
        // Anything before the STX is line noise.
        const qsizetype stx = frame.indexOf(STX);
        if (stx > 0)
            frame.remove(0, stx);
        handle(ParseRequest(frame));
    }
}

void SimEngine::handle(const Request& request)
{
    // While the instrument is switched off, frames count only as unheard, not in total_ or per
    // key.
    if (instrument_.state().poweredOff) {
        ++unheard_;
        return;
    }
    ++total_;
    last_ = request.frame;
    if (!request.wellFormed || !request.checksumOk)
        return; // the instrument ignores a frame it cannot read; the program times out
    counts_[request.key] += 1;
    // A data field of one ACK asks for the next block of the current answer, and one NAK asks for
    // a repeat of the latest frame; neither reaches the Instrument's table.
    if (request.data == QByteArray(1, ACK)) {
        if (!pending_.isEmpty())
            sendFrame(pending_.takeFirst());
        return;
    }
    if (request.data == QByteArray(1, NAK)) {
        if (!lastSent_.isEmpty())
            sendFrame(lastSent_);
        return;
    }
    const Reply reply = instrument_.answer(request);
    // A new request drops whatever blocks of an earlier answer were still waiting.
    pending_.clear();
    if (reply.none)
        return;
    if (!reply.raw.isEmpty()) {
        sendRaw(reply.raw);
        return;
    }
    for (qsizetype i = 0; i < reply.blocks.size(); ++i) {
        const bool last = i + 1 == reply.blocks.size();
        pending_.append(MakeFrame(request.key + ',' + reply.blocks[i], last ? EOT : ETB));
    }
    if (!pending_.isEmpty())
        sendFrame(pending_.takeFirst());
}

void SimEngine::sendFrame(const QByteArray& frame)
{
    // Recorded before any fault acts, so a NAK after a dropped or spoiled frame gets the intact
    // frame.
    lastSent_ = frame;
    if (faults_.silent)
        return;
    if (faults_.drop > 0) {
        --faults_.drop;
        return;
    }
    QByteArray out = frame;
    if (faults_.badChecksum > 0) {
        --faults_.badChecksum;
        // The two checksum digits sit just before the terminator, and the value is raised by one,
        // so "3F" goes out as "40" and "FF" as "00".
        const qsizetype at = out.size() - 3;
        const quint8 wrong = quint8(QByteArray(out.mid(at, 2)).toUInt(nullptr, 16) + 1);
        out.replace(at, 2, HexByte(wrong));
    }
    if (faults_.garble > 0) {
        --faults_.garble;
        // Index 10 is the first data byte after "0001RC,R,". A frame of 14 bytes or fewer has no
        // data, so the first code letter at index 5 is changed instead.
        const qsizetype at = out.size() > 14 ? 10 : 5;
        out[at] = char(out[at] ^ 0x40);
    }
    emitBytes(out);
}

void SimEngine::sendRaw(const QByteArray& block)
{
    // A raw memory block has no frame around it: each switch spoils its bytes the way it spoils a
    // frame, so that the program's handling of a damaged or short block can be tried too.
    if (faults_.silent)
        return;
    QByteArray out = block;
    if (faults_.drop > 0) {
        --faults_.drop;
        out.remove(out.size() / 2, 1); // one byte lost on the line: the block arrives short
    }
    if (faults_.badChecksum > 0 && !out.isEmpty()) {
        --faults_.badChecksum;
        const qsizetype at = out.size() - 1; // where a frame carries its checksum
        out[at] = char(out[at] ^ 0x01);
    }
    if (faults_.garble > 0 && out.size() > 10) {
        --faults_.garble;
        out[10] = char(out[10] ^ 0x40);
    }
    emitBytes(out);
}

void SimEngine::emitBytes(const QByteArray& bytes)
{
    if (!sink_)
        return;
    if (faults_.delayMs > 0) {
        // The timer is tied to this object, and the sink is checked again when it fires, since it
        // may have been cleared during the delay.
        QTimer::singleShot(faults_.delayMs, this, [this, bytes] {
            if (sink_)
                sink_(bytes);
        });
        return;
    }
    sink_(bytes);
}

QString SimEngine::control(const QString& line)
{
    const QString trimmed = line.trimmed();
    const QString command = trimmed.section(QLatin1Char(' '), 0, 0);
    const QString rest = trimmed.section(QLatin1Char(' '), 1);
    bool ok = true;
    // Sets ok as a side effect; the shared check at the end turns a bad number into an error
    // reply.
    const auto number = [&] { return rest.toInt(&ok); };
    if (command == QLatin1String("checksum"))
        faults_.badChecksum = number();
    else if (command == QLatin1String("drop"))
        faults_.drop = number();
    else if (command == QLatin1String("garble"))
        faults_.garble = number();
    else if (command == QLatin1String("delay"))
        faults_.delayMs = number();
    else if (command == QLatin1String("silence"))
        faults_.silent = rest == QLatin1String("on");
    else if (command == QLatin1String("power")) {
        if (rest != QLatin1String("on") && rest != QLatin1String("off"))
            return QStringLiteral("error power on|off: ") + rest;
        instrument_.state().poweredOff = rest == QLatin1String("off");
    }
    else if (command == QLatin1String("model"))
        instrument_.state().modelName = rest.toLatin1();
    else if (command == QLatin1String("version"))
        instrument_.state().version = rest.toLatin1();
    else if (command == QLatin1String("set")) {
        // set KEY TEXT: the data of a plain read answer
        instrument_.state().values[rest.section(QLatin1Char(' '), 0, 0).toLatin1()] =
            rest.section(QLatin1Char(' '), 1).toLatin1();
    } else if (command == QLatin1String("split")) {
        const QByteArray key = rest.section(QLatin1Char(' '), 0, 0).toLatin1();
        instrument_.state().blocksPerAnswer[key] = rest.section(QLatin1Char(' '), 1).toInt(&ok);
    } else if (command == QLatin1String("send")) {
        // send HEX: raw bytes now, for stray characters and partial frames
        const QByteArray bytes = QByteArray::fromHex(rest.toLatin1());
        if (sink_)
            sink_(bytes);
    } else if (command == QLatin1String("count")) {
        return QStringLiteral("ok %1").arg(requestCount(rest.toLatin1()));
    } else if (command == QLatin1String("unheard")) {
        return QStringLiteral("ok %1").arg(unheard_);
    } else if (command == QLatin1String("last")) {
        return QStringLiteral("ok ") + QString::fromLatin1(Spell(last_));
    } else if (command == QLatin1String("reset")) {
        // Clears the fault switches and counters only; the instrument state, the waiting blocks
        // and the last request stay.
        faults_ = Faults{};
        counts_.clear();
        total_ = unheard_ = 0;
    } else if (QString reply; DumpControl(instrument_, command, rest, reply)) {
        return reply;
    } else if (QString reply = SettingsControl(instrument_, command, rest); !reply.isEmpty()) {
        return reply;
    } else {
        return QStringLiteral("error unknown command: ") + command;
    }
    return ok ? QStringLiteral("ok") : QStringLiteral("error bad number: ") + rest;
}

} // namespace zl4sim
