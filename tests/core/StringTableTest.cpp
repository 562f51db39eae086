// Checks the two language versions of the string table against each other and against the
// numbers the program uses.
#include "core/modMain.h"

#include "QtPrinters.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The numbers of the table the program started from (with 9100 in its Japanese version only).
// They stay as they were, whether the program shows them or not.
QSet<int> OriginalNumbers()
{
    const int ranges[][2] = {
        {99, 99},     {101, 102},   {300, 301},   {1000, 1000}, {2000, 2001}, {3000, 3001}, {4000, 4001},
        {5000, 5009}, {5012, 5012}, {5020, 5048}, {5050, 5063}, {5100, 5108}, {5150, 5164}, {5200, 5204},
        {5208, 5224}, {5226, 5228}, {5234, 5234}, {5250, 5258}, {5300, 5373}, {5380, 5383}, {5400, 5445},
        {5447, 5471}, {5475, 5480}, {5487, 5491}, {5500, 5591}, {5593, 5598}, {5600, 5658}, {5661, 5692},
        {5700, 5704}, {5710, 5712}, {5720, 5723}, {5750, 5750}, {6000, 6020}, {6024, 6024}, {6028, 6028},
        {6032, 6032}, {6036, 6037}, {6050, 6058}, {7000, 7011}, {7100, 7105}, {8000, 8041}, {8045, 8045},
        {8056, 8056}, {8071, 8071}, {8073, 8075}, {8139, 8140}, {9001, 9003}, {9101, 9101}, {20000, 20012},
        {20014, 20016}};
    QSet<int> out;
    for (const auto& r : ranges)
        for (int n = r[0]; n <= r[1]; ++n)
            out.insert(n);
    return out;
}

// The text constants of the program's sources ("constexpr int kText<Name> = <number>;"), read
// from the sources themselves, so that no list kept by hand can drift from them: each one's
// number, and the names no code names beyond their definitions.
struct TextConstants {
    int files = 0;
    QMap<QString, QSet<int>> numbers;  // a name may stand in several folders for one text
    QSet<QString> unnamed;
};

TextConstants ReadTextConstants()
{
    static const QRegularExpression definition(QStringLiteral("constexpr\\s+int\\s+(kText\\w+)\\s*=\\s*(\\d+)\\s*;"));
    static const QRegularExpression name(QStringLiteral("\\bkText\\w+"));
    static const QRegularExpression usingLine(QStringLiteral("^\\s*using\\s[^\\n]*$"),
                                              QRegularExpression::MultilineOption);
    TextConstants out;
    QSet<QString> named;
    QDirIterator it(QStringLiteral(ZL4_SOURCE_DIR "/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++out.files;
        QString code = QString::fromUtf8(file.readAll());
        for (auto m = definition.globalMatch(code); m.hasNext();) {
            const auto found = m.next();
            out.numbers[found.captured(1)].insert(found.captured(2).toInt());
        }
        // What is left once the definitions and the using-declarations are taken out names a
        // constant where code uses it.
        code.remove(definition).remove(usingLine);
        for (auto m = name.globalMatch(code); m.hasNext();)
            named.insert(m.next().captured());
    }
    for (auto i = out.numbers.cbegin(); i != out.numbers.cend(); ++i)
        if (!named.contains(i.key()))
            out.unnamed.insert(i.key());
    return out;
}

// The numbers in order, for a message.
std::string Listed(const QSet<int>& numbers)
{
    QList<int> sorted = numbers.values();
    std::sort(sorted.begin(), sorted.end());
    QStringList texts;
    for (int n : sorted)
        texts << QString::number(n);
    return texts.join(QStringLiteral(", ")).toStdString();
}

QSet<int> ToSet(const QList<int>& l) { return QSet<int>(l.begin(), l.end()); }

QSet<QString> Arguments(const QString& text)
{
    QSet<QString> out;
    static const QRegularExpression re(QStringLiteral("~[1-9]"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        out.insert(it.next().captured());
    return out;
}

}  // namespace

// The texts in use are the original table's and those the program's text constants name. A
// text the program added that no constant names, a constant without its text in either language
// and a constant no code names all fail; so does a run that found no sources to read.
TEST(StringTable, BothVersionsHoldTheNumbersInUse)
{
    const TextConstants constants = ReadTextConstants();
    ASSERT_GT(constants.files, 100) << "the sources under " ZL4_SOURCE_DIR "/src could not be read";
    ASSERT_GT(constants.numbers.size(), 500);
    const QSet<int> original = OriginalNumbers();
    QSet<int> named;
    for (const QSet<int>& numbers : constants.numbers)
        named.unite(numbers);
    for (const QString lang : {"EN", "JP"}) {
        const QSet<int> table = ToSet(modMain::MessageNumbers(lang));
        QSet<int> inUse = original | named;
        if (lang == QLatin1String("JP"))
            inUse.insert(9100);
        EXPECT_EQ(Listed(table - inUse), "") << lang.toStdString() << ": texts no constant names";
        EXPECT_EQ(Listed(inUse - table), "") << lang.toStdString() << ": numbers without their text";
    }
    QStringList unused = constants.unnamed.values();
    unused.sort();
    EXPECT_TRUE(unused.isEmpty()) << "text constants no code names: " << unused.join(", ").toStdString();
}

TEST(StringTable, QuotedEnglishTexts)
{
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {99, "It has already started."},
        {101, "EN"},
        {102, "ZL-4"},
        {300, "A data base is being used for ~2 on ~1."},
        {5062, "Terminate after download.~cReady?"},
        {5432, "ZL-4 ...Connection Successful."},
        {5676, " to "},
        {5712, "Bitmap bmp (*.bmp)|*.bmp| "},
        {6020, "~1~t~2~t~t ... FAIL."},
        {9101, "Return"},
        {20016, "--- Disconnected  ~1"},
        {20017, "no USB serial converter is connected"},  // the program's own texts from here
        {20018, "PDF file"},
        {20019, "Now Printing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modMain::StoredMessage(c.number, "EN"), QString::fromUtf8(c.text)) << c.number;
    EXPECT_EQ(modMain::StoredMessage(101, "JP"), "JP");
    EXPECT_EQ(modMain::StoredMessage(102, "JP"), "ZL-4");
}

TEST(StringTable, SequencesAreWellFormed)
{
    static const QRegularExpression bad(QStringLiteral("~(?![1-4ct_])"));
    for (const QString lang : {"EN", "JP"}) {
        for (int n : modMain::MessageNumbers(lang)) {
            const QString t = modMain::StoredMessage(n, lang);
            EXPECT_FALSE(bad.match(t).hasMatch()) << lang.toStdString() << " " << n;
            EXPECT_FALSE(t.isEmpty()) << lang.toStdString() << " " << n;
        }
    }
}

// A box breaks its lines where the text allows: a number and its unit ("60 s", "512 bytes",
// "20 Characters", 「60 秒」) must not end up on two lines. No text of either table, captions
// included, puts a plain space between them; where a text joins them with its no-break sequence,
// the shown text gives a line no place to break between them. Japanese keeps the number and its
// unit as it writes them: a no-break space where it writes a space, none where it writes none.
TEST(StringTable, ANumberStaysOnOneLineWithItsUnit)
{
    const struct {
        const char* language;
        QRegularExpression breakable;
    } languages[] = {
        {"EN", QRegularExpression(QStringLiteral("(~[1-9]|\\d) +(s|seconds?|bytes?|[Cc]haracters?)\\b"))},
        {"JP", QRegularExpression(QStringLiteral("(~[1-9]|\\d) +(秒|バイト|文字)"))},
    };
    int joined = 0;
    for (const auto& l : languages) {
        const QString lang = QString::fromLatin1(l.language);
        for (int n : modMain::MessageNumbers(lang)) {
            const QString stored = modMain::StoredMessage(n, lang);
            EXPECT_FALSE(l.breakable.match(stored).hasMatch()) << l.language << " " << n << ": " << stored.toStdString();
            if (!stored.contains(QStringLiteral("~_")))
                continue;
            ++joined;
            const QString shown =
                modMain::ExpandMessageText(stored, QStringLiteral("ZL-4"), {60, 60, 60, 60, 60, 60, 60, 60, 60});
            EXPECT_EQ(shown.count(QChar(0x00A0)), stored.count(QStringLiteral("~_"))) << l.language << " " << n;
            QTextBoundaryFinder lines(QTextBoundaryFinder::Line, shown);
            for (qsizetype at = shown.indexOf(QChar(0x00A0)); at >= 0; at = shown.indexOf(QChar(0x00A0), at + 1)) {
                ASSERT_GE(at, 1);
                EXPECT_TRUE(shown.at(at - 1).isDigit()) << l.language << " " << n << ": " << shown.toStdString();
                for (qsizetype p : {at, at + 1}) {
                    lines.setPosition(p);
                    EXPECT_FALSE(lines.isAtBoundary()) << l.language << " " << n << ": " << shown.toStdString() << " at " << p;
                }
            }
        }
    }
    // Both languages' time-outs, sizes and intervals, and the English captions' counts.
    EXPECT_GE(joined, 2 * 12 + 6);

    // As written: the Japanese that joins a number to its unit with no space at all keeps it so.
    const struct {
        int number;
        const char* language;
        const char* shown;
    } written[] = {
        {20101, "JP", "機器が60秒間応答しませんでした。"},
        {20103, "JP", "機器は60\u00A0秒経っても処理中のままで、コマンドを完了しませんでした。もう一度実行してください。"},
        {20101, "EN", "The instrument did not answer for 60\u00A0s."},
        {5209, "EN", "Serial No. (20\u00A0Characters)"},
        {5209, "JP", "シリアル番号 (20文字)"},
    };
    for (const auto& w : written) {
        const QString lang = QString::fromLatin1(w.language);
        EXPECT_EQ(modMain::ExpandMessageText(modMain::StoredMessage(w.number, lang), QStringLiteral("ZL-4"), {60}),
                  QString::fromUtf8(w.shown))
            << w.language << " " << w.number;
    }
}

TEST(StringTable, VersionsDifferOnlyWhereIntended)
{
    const QSet<int> breakOnlyJapanese{5309, 5371, 5428, 5430};
    const QSet<int> breakOnlyEnglish{5356, 5466, 8001};
    const QSet<int> modelOnlyJapanese{5303, 8001};
    const QSet<int> modelOnlyEnglish{3001, 5341, 5347, 5363};
    for (int n : modMain::MessageNumbers("EN")) {
        const QString en = modMain::StoredMessage(n, "EN");
        const QString jp = modMain::StoredMessage(n, "JP");
        const bool breakEn = en.contains("~c"), breakJp = jp.contains("~c");
        const bool modelEn = en.contains("ZL-4"), modelJp = jp.contains("ZL-4");
        EXPECT_EQ(breakEn, breakOnlyEnglish.contains(n) || (breakJp && !breakOnlyJapanese.contains(n))) << n;
        EXPECT_EQ(breakJp, breakOnlyJapanese.contains(n) || (breakEn && !breakOnlyEnglish.contains(n))) << n;
        EXPECT_EQ(modelEn, modelOnlyEnglish.contains(n) || (modelJp && !modelOnlyJapanese.contains(n))) << n;
        EXPECT_EQ(modelJp, modelOnlyJapanese.contains(n) || (modelEn && !modelOnlyEnglish.contains(n))) << n;
        EXPECT_EQ(Arguments(en), Arguments(jp)) << n;
        EXPECT_EQ(en.count('|'), jp.count('|')) << n;  // grid headings and file filters split on it
    }
    const QString jp300 = modMain::StoredMessage(300, "JP");
    EXPECT_LT(jp300.indexOf("~1"), jp300.indexOf("~2"));
}

// The texts of reasons (from 20100 on) close as their English does: a sentence that ends with
// "." in English ends with 「。」 in Japanese, and one whose reason is put in at its end closes
// after it, so that the reason read under a red line is a whole sentence in either language.
// Japanese says 「フォルダー」 where other programs say 「ディレクトリ」.
TEST(StringTable, ReasonsCloseAsTheirEnglishDoesAndNameFoldersAsTheProgramDoes)
{
    static const QRegularExpression closedByItsReason(QStringLiteral("^The memory image|^Cannot read the "));
    for (int n : modMain::MessageNumbers("EN")) {
        const QString en = QString(modMain::StoredMessage(n, "EN")).remove(QStringLiteral("~c")).trimmed();
        const QString jp = QString(modMain::StoredMessage(n, "JP")).remove(QStringLiteral("~c")).trimmed();
        EXPECT_FALSE(jp.contains(QStringLiteral("ディレクトリ"))) << n;
        if (n < 20100)  // captions
            continue;
        EXPECT_EQ(en.endsWith(QLatin1Char('.')), jp.endsWith(QStringLiteral("。"))) << n;
        if (closedByItsReason.match(en).hasMatch()) {
            EXPECT_TRUE(en.endsWith(QLatin1Char('.'))) << n << " " << en.toStdString();
        }
    }
}
