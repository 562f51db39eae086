#pragma once
// The hexadecimal listing of the instrument's flash memory (DumpEF.dat): "EF,R" answers are cut
// into lines of 16 bytes, collected, and written sixteen lines at a time as one listing block.
// Pure text work; ImageTransfer::GetRomDump2 drives the requests and owns the file.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

class DumpListing {
public:
    static constexpr int kLinesPerBlock = 16;
    static constexpr int kDigitsPerLine = 32;
    static constexpr int kBytesPerPiece = 128;

    // 32 hex digits as "41 42 ... 48  49 ... 50   AB...P": the hex part (one blank after each
    // byte, one more after the eighth), two blanks and one character per byte (32..126 as
    // itself, anything else "."). Digits that are not hex count as 0.
    static QString FormatHexLine(const QString& digits);
    // The column heading and the rule of a listing block, 74 characters each.
    static QString Heading();
    static QString Rule();
    // The four opening lines and the closing time line of the file (without line ends).
    static QStringList OpeningLines(const QString& startText);
    static QString TotalTimeLine(qint64 elapsedSeconds);

    // Where written blocks go (one text per line, without its line end); none: nothing written.
    std::function<void(const QString& line)> writeLine;
    // Progress: "Get Dump 000000-0000FF" after every block, written or not.
    std::function<void(const QString& message)> message;

    // Starts a listing: nothing waiting.
    void Reset();
    // The lines of one answer: `piece` is token 0 (hex digits), `digits` token 1. A piece number
    // that is not hexadecimal adds nothing and returns false.
    bool AddPiece(const QString& piece, const QString& digits);
    // Pads the waiting lines to a full block with FF lines and writes it (nothing waiting: nothing).
    void FlushPadded();
    int Count() const { return count_; }
    const QString& Line(int i) const { return lines_.at(size_t(i)); }
    int64_t Address(int i) const { return addresses_.at(size_t(i)); }

private:
    void AddLine(const QString& line, int64_t address);
    void WriteBlock();

    std::array<QString, 17> lines_{};
    std::array<int64_t, 17> addresses_{};
    int count_ = 0;
};
