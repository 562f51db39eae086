// The reading cells of the interval rows, one by one against the texts they must read: signs,
// rounding at the full scale, "OVER", "over", "-OVER", the markers, a channel without a full
// scale, in a point and a comma locale, with each separator and in the unit-separated form. The
// rows are written straight into their lines and a reading's text is reused when it comes again,
// so every reading comes twice, in both ranges where that matters, and the rows cross midnight.
#include "core/modMainText.h"
#include "logs/RecordBags.h"
#include "mainwindow/export/TrendExport.h"
#include "support/LocaleGuard.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

using namespace exporttext;

namespace {

// A reading of each channel, the low-range flags, and the cells they must give (point locale;
// the comma locale reads "," for "."). The unit follows after a blank; a marker has none.
struct Reading {
    float values[3];
    int16_t loFlags;
    const char* cells[3];
};

const float kNaN = std::nanf("");

// Channel 0: methane, 0 decimals, full scale 100 %LEL, upper limit 100 (below -10 is "-OVER"),
// low range 500 ppm. Channel 1: oxygen, 1 decimal, full scale 25 vol%. Channel 2: a channel
// without a full scale (-101), which shows "-----" for every reading that is not a marker.
const Reading kReadings[] = {
    {{12, 20.9f, 23}, 0, {"12 %LEL", "20.9 vol%", "----- "}},
    {{-5, 0.04f, 0}, 0, {"-5 %LEL", "0.0 vol%", "----- "}},
    {{-0.4f, -0.04f, -101}, 0, {"0 %LEL", "0.0 vol%", "----- "}},
    {{-10, -2.5f, -121}, 0, {"-10 %LEL", "-2.5 vol%", "***** "}},
    {{-10.5f, 25.04f, -118}, 0, {"-OVER ", "25.0 vol%", "----- "}},
    {{100.4f, 25.05f, kNaN}, 0, {"100 %LEL", "OVER vol%", "***** "}},
    {{100.5f, 24.96f, 23}, 0, {"OVER %LEL", "25.0 vol%", "----- "}},
    {{350, 20.9f, 23}, 1, {"350 ppm", "20.9 vol%", "----- "}},
    {{350, 20.9f, 23}, 0, {"OVER %LEL", "20.9 vol%", "----- "}},
    {{600, 1234.5f, 23}, 1, {"over ppm", "OVER vol%", "----- "}},
    {{-101, -101, -101}, 1, {"----- ", "----- ", "----- "}},
    {{-121, kNaN, 65535}, 0, {"***** ", "***** ", "----- "}},
    {{-20, -121, 23}, 1, {"-OVER ", "***** ", "----- "}},
};

constexpr int kRepeats = 3;  // the readings come again: their texts are reused
constexpr int kRows = static_cast<int>(std::size(kReadings)) * kRepeats;

TrendHead Head()
{
    TrendHead h;
    h.Names = "I200305A";
    h.Dates = OleDateFromParts(2020, 3, 5, 23, 55, 0);
    h.Interval = 30;
    const char* names[3] = {"CH4", "O2", "X"};
    const char* units[3] = {"%LEL", "vol%", ""};
    const float full[3] = {100, 25, -101};
    for (int g = 0; g < 3; ++g) {
        LogGas& gas = h.Gas[g];
        gas.Name = names[g];
        gas.Unit = units[g];
        gas.Full = full[g];
        gas.Point = g == 1 ? 1 : 0;
        gas.Enable = true;
    }
    h.Gas[0].UpperLimit = 100;
    h.Gas[0].Full_l = 500;
    h.Gas[0].Point_l = 0;
    h.Gas[0].Unit_l = "ppm";
    return h;
}

// The readings of kReadings, kRepeats times over, one every 30 s from 23:55 (over midnight).
class ReadingTrend : public IntervalSource {
public:
    QVariant GasBaseInfo(int index) const override { return logs::HeadBag(head_, index); }
    QVariant GasListInfo(int gas, int index) const override { return logs::GasListBag(head_.Gas, 3, gas, index); }
    int32_t DataCount() const override { return kRows; }
    OleDate DateTimes(int32_t n) const override { return head_.Dates + n * 30.0 / 86400; }
    float GasValue(int gas, int32_t n) const override { return Of(n).values[gas]; }
    int16_t LoFlag(int32_t n) const override { return Of(n).loFlags; }
    int32_t EventCount() const override { return 0; }
    void RestartOrder() override { next_ = 0; }
    int32_t NextInOrder() override { return next_ < kRows ? ++next_ : 0; }
    OleDate EventDateTimes(int32_t) const override { return kNoDate; }
    float GasEvent(int, int32_t) const override { return -101; }
    QString ComEvent(int32_t) const override { return {}; }

    static const Reading& Of(int32_t n) { return kReadings[static_cast<size_t>(n) % std::size(kReadings)]; }

private:
    TrendHead head_ = Head();
    int32_t next_ = 0;
};

// The rows of the export: the lines after the data header.
QStringList Rows(const ExportOptions& options)
{
    ReadingTrend trend;
    ExportContext cx{options};
    cx.text = [](int n) { return QString::number(n); };
    QString text;
    WriteIntervalTrend(trend, 1, cx, [&](QStringView piece) {
        text += piece;
        return true;
    });
    QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype header = lines.indexOf(QString()) + 1;  // the blank line, then the data header
    EXPECT_GT(header, 0);
    lines = lines.mid(header + 1);
    EXPECT_EQ(lines.takeLast(), QString());  // the text ends with CR LF
    return lines;
}

QString Quoted(const QString& cell, const QString& separator)
{
    return cell.contains(separator) ? QLatin1Char('"') + cell + QLatin1Char('"') : cell;
}

// The row the export must write for sample n, built from the table.
QString ExpectedRow(int n, const ExportOptions& options, const QString& decimal)
{
    const QString ds = modMain::DateSeparator();
    const QString ts = modMain::TimeSeparator();
    const int seconds = (23 * 3600 + 55 * 60 + n * 30) % 86400;
    const int day = n * 30 + 23 * 3600 + 55 * 60 >= 86400 ? 6 : 5;
    QStringList cells{QString::number(n + 1),
                      QStringLiteral("2020%1%2%3%4 %5%6%7%8%9")
                          .arg(ds, QStringLiteral("03"), ds, QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')))
                          .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                          .arg(ts)
                          .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                          .arg(ts)
                          .arg(seconds % 60, 2, 10, QLatin1Char('0'))};
    for (const char* c : ReadingTrend::Of(n).cells) {
        QString cell = QString::fromLatin1(c);
        cell.replace(QLatin1Char('.'), decimal);
        if (options.unitSeparated) {
            const qsizetype blank = cell.indexOf(QLatin1Char(' '));
            cells << cell.left(blank) << cell.mid(blank);
        } else {
            cells << cell;
        }
    }
    for (QString& cell : cells)
        cell = Quoted(cell, options.separator);
    return cells.join(options.separator);
}

TEST(ExportReadings, EveryReadingCellReadsItsTextInEachLocaleSeparatorAndForm)
{
    struct LocaleCase {
        QLocale locale;
        const char* decimal;
    };
    const LocaleCase locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "."},
        {QLocale(QLocale::German, QLocale::Germany), ","},
    };
    for (const LocaleCase& l : locales) {
        LocaleGuard guard(l.locale);
        // "," in the comma locale puts the separator into the readings: those cells are quoted.
        for (const char* separator : {",", ";", "\t"}) {
            for (const bool unitSeparated : {false, true}) {
                SCOPED_TRACE(::testing::Message() << l.locale.name().toStdString() << " separator '" << separator
                                                  << "' unit-separated " << unitSeparated);
                ExportOptions options;
                options.separator = QString::fromLatin1(separator);
                options.unitSeparated = unitSeparated;
                const QStringList rows = Rows(options);
                ASSERT_EQ(rows.size(), kRows);
                for (int n = 0; n < kRows; ++n)
                    EXPECT_EQ(rows[n].toStdString(),
                              ExpectedRow(n, options, QString::fromLatin1(l.decimal)).toStdString())
                        << "row " << n + 1;
            }
        }
    }
}

}  // namespace
