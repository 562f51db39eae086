#pragma once
// Splits one line into tokens at delimiter characters; quote characters protect delimiters and
// comment characters end the line. One object per reader, its characters set once, then
// SetSource() per line.
#include <QString>
#include <array>
#include <cstdint>

class clsToken {
public:
    static constexpr int kTokenSlots = 51;   // entries 0..50
    static constexpr int kListSlots = 11;    // entries 0..10, at most 10 in use
    static constexpr int kMaxListEntries = 10;
    static constexpr int kMaxLineLength = 32767;

    void AddDelimiters(const QString& character);
    void AddStrings(const QString& character);
    void AddComments(const QString& character);
    void ClearDelimiters();
    void ClearStrings();
    void ClearComments();

    QString Delimiters(int index) const;
    void SetDelimiters(int index, const QString& text);
    QString StringRanges(int index) const;
    void SetStringRanges(int index, const QString& text);
    QString Comments(int index) const;
    void SetComments(int index, const QString& text);

    int16_t TokenCount() const { return tokenCount_; }
    void SetTokenCount(int16_t count) { tokenCount_ = count; }

    // Slots 0..49 whatever the count; the empty text otherwise (slot 50 included).
    QString Tokens(int index) const;
    // Throws std::out_of_range for an index outside 0..50.
    void SetTokens(int index, const QString& text);

    QString Source() const { return source_; }
    // Stores the line and splits it. A line longer than 32767 characters throws std::overflow_error
    // before anything is split (TokenCount 0); a 52nd token throws std::out_of_range with the first
    // 51 kept and TokenCount 51. A comment after 51 tokens is dropped (no slot is left for it).
    void SetSource(const QString& line);

private:
    struct CharList {
        std::array<QString, kListSlots> entries;
        int16_t count = 0;
        void Add(const QString& character);
        void Clear();
        QString Get(int index) const;
        void Set(int index, const QString& text);
        bool Matches(QChar c) const;
    };

    int Classify(QChar c) const;
    void Store(const QString& token);
    // Two copies of the line with TABs replaced; kept for completeness, used by no caller.
    static QString TabToComma(const QString& text);
    static QString TabToBlank(const QString& text);

    QString source_;
    std::array<QString, kTokenSlots> tokens_;
    int16_t tokenCount_ = 0;
    CharList delimiters_;
    CharList strings_;
    CharList comments_;
};
