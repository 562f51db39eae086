#pragma once
// The answer parser's dispatch: one rule per code key ("RC,R"), each a small function over an
// AnswerContext that offers the answer (its tokens and the conversions the rules share) and
// what a rule may touch besides: the instrument being filled, the frame the answer replies to,
// the communication log and the results the link reads back. A conversion that fails throws
// AnswerFailure; the parser then returns the result as the rule left it (values stored before
// stay stored).
#include "core/Vb.h"
#include "core/clsToken.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class clsInstrument;
class DumpListing;
class SerialLog;

// What answers report to the link besides the values they store in the instrument. The engine
// owns one; the link's parts read what concerns them.
struct AnswerResults {
    // Kept until the next answer of their kind.
    bool completionAck = false; // the last completion poll: the instrument has finished
    QString zeroResult;         // the zero calibration's result, one character per gas
    QString spanResult;         // the span calibration's result, one character per gas
    // Of the answer just parsed only: the model name of a connect answer, the live readings.
    std::optional<QString> connectedModel;
    std::optional<std::array<float, 5>> readings;
    // The flash listing the "EF,R" answers add to (set by the image transfer).
    DumpListing* listing = nullptr;
};

// Ends a rule at a failed conversion or a missing instrument.
struct AnswerFailure {};

class AnswerContext {
public:
    AnswerContext(QString& frame, clsInstrument* instrument, const QString& sentFrame, const SerialLog& log,
                  AnswerResults& results)
        : frame_(frame), instrument_(instrument), sentFrame_(sentFrame), log_(log), results_(results)
    {
    }

    // The frame as the parser left it (every CR replaced by ","; control characters kept).
    const QString& Frame() const { return frame_; }
    QChar FirstDataChar() const { return firstDataChar_; }
    bool FirstIsAck() const;
    const QString& Payload() const { return payload_; }
    int TokenCount() const { return tokens_.TokenCount(); }
    // Token i, the empty text beyond the last one.
    QString Token(int i) const;

    // The result so far; a rule that stores several values marks the answer accepted before
    // a later conversion may fail.
    bool result = false;

    // --- conversions (throw AnswerFailure) ---
    bool IsNumeric(int i) const;
    // Decimal integer: rounded half to even, -32768..32767.
    int16_t Decimal(int i) const;
    // "&H" + token, up to four hex digits, 8000..FFFF giving -32768..-1.
    int16_t Hexadecimal(int i) const;
    // Eight hex digits as the bytes of an IEEE-754 single, most significant first.
    float HexSingle(int i) const;
    // A number with "." under any locale.
    float LocaleSingle(int i) const;
    // The token without leading and trailing blanks.
    QString Trimmed(int i) const;
    // "********" or a number.
    bool IsStarsOrNumber(int i) const;

    // --- what the rules store into ---
    clsInstrument& Instrument() const; // throws AnswerFailure when none is set
    AnswerResults& Results() const { return results_; }
    // The frame this answer replies to.
    const QString& SentFrame() const { return sentFrame_; }
    void Log(const QString& text) const;
    // ACK answer: True when FirstDataChar is ACK, else logs "<<< Response error >>>".
    bool AckAnswer() const;

    // The parser's part: the cleaned answer cut into tokens (more than 51 throw).
    void SetAnswer(QChar firstDataChar, const QString& payload);

private:
    QString& frame_;
    clsInstrument* instrument_;
    const QString& sentFrame_;
    const SerialLog& log_;
    AnswerResults& results_;
    QChar firstDataChar_;
    QString payload_;
    clsToken tokens_;
};

using AnswerRule = bool (*)(AnswerContext&);

class AnswerRuleTable {
public:
    void Add(const QString& key, AnswerRule rule) { rules_.insert(key, rule); }
    // Exact, case-sensitive; nullptr for an unknown key.
    AnswerRule Find(const QString& key) const { return rules_.value(key, nullptr); }
    int Count() const { return int(rules_.size()); }

    // The parser's table, built once from every group of rules.
    static const AnswerRuleTable& Instance();

private:
    QHash<QString, AnswerRule> rules_;
};

// Groups of rules, one per family of answers; each adds its rows to the table.
void AddConnectAnswers(AnswerRuleTable& table);
void AddIdentityAnswers(AnswerRuleTable& table);
void AddCalibrationAnswers(AnswerRuleTable& table);
void AddSettingAnswers(AnswerRuleTable& table);
void AddOptionAnswers(AnswerRuleTable& table);
void AddLiveAnswers(AnswerRuleTable& table);
void AddDumpAnswers(AnswerRuleTable& table);

// Blanks (only) removed at both ends, as the instrument's texts are trimmed.
inline QString TrimBlanks(const QString& text) { return vb::Trim(text); }
