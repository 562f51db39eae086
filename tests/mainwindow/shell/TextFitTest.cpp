// Fitting the design's places to a larger display font: with the design font nothing moves;
// with a larger one the text gets its room and only what needs it grows.
#include "core/ui/TextWrap.h"
#include "mainwindow/shell/TextFit.h"
#include "mainwindow/shell/Twips.h"

#include "support/TextFit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

using namespace layout;

namespace {

// A fake font: every character is `size` twips wide, a line 1.5 × size high.
float FakeWidth(const QString& text, float size) { return float(text.size()) * size; }
float FakeLine(float size) { return 1.5F * size; }

TEST(TextFit, TitleShiftAndTextHeightsAreTheDesignsAtTheDesignFont)
{
    EXPECT_FLOAT_EQ(CaptionShift(210, 210), 0);
    EXPECT_FLOAT_EQ(CaptionShift(195, 210), 0) << "a smaller font moves nothing up";
    EXPECT_FLOAT_EQ(CaptionShift(330, 210), 120);

    EXPECT_FLOAT_EQ(TextHeight(255, 1, 210, 210), 255);
    EXPECT_FLOAT_EQ(TextHeight(420, 2, 210, 210), 420) << "a label designed for two lines";
    EXPECT_FLOAT_EQ(TextHeight(255, 1, 330, 210), 375);
    EXPECT_FLOAT_EQ(TextHeight(255, 2, 330, 210), 705);
    EXPECT_FLOAT_EQ(TextHeight(420, 3, 330, 210), 420 + 990 - 420);
}

// Controls placed side by side in twips (the browse windows' command buttons) stand side by side
// in pixels wherever the twips fall: neither a pixel over one another nor a pixel apart.
TEST(TwipsPlace, BoxesThatShareAnEdgeInTwipsShareItInPixels)
{
    QWidget parent;
    QWidget first(&parent);
    QWidget second(&parent);
    for (const float width : {97.0F, 100.0F, 112.5F, 1165.0F}) {
        for (float left = 0; left < 45; left += 1) {
            twips::Place(&first, {left, 0, width, 252});
            twips::Place(&second, {left + width, 0, width, 252});
            EXPECT_EQ(first.geometry().right() + 1, second.x()) << "left " << left << ", width " << width;
        }
    }
}

TEST(TextFit, RowsFlowDownOnlyAsFarAsTheyGrew)
{
    // The design's form: rows at 0, 360, 720 and, after the room of hidden rows, 1920.
    std::vector<FlowRow> rows = {{0, 330, 330}, {360, 345, 345}, {720, 345, 345}, {1920, 255, 255}};
    EXPECT_EQ(FlowTops(rows), (std::vector<float>{0, 360, 720, 1920}));
    EXPECT_FLOAT_EQ(FlowHeight(rows, FlowTops(rows), 4980), 4980);

    // Every row 120 taller: each pushes the next by its growth; the room of the hidden rows
    // above the last one takes up the growth (the gap kept is at most kFlowGap).
    for (FlowRow& r : rows)
        r.Height = r.DesignHeight + 120;
    const std::vector<float> tops = FlowTops(rows);
    EXPECT_EQ(tops, (std::vector<float>{0, 480, 960, 1920}));

    // Rows that overlap by design (boxes sharing a border) keep their overlap when they grow.
    const std::vector<FlowRow> shared = {{180, 255, 375}, {420, 255, 375}};
    EXPECT_EQ(FlowTops(shared), (std::vector<float>{180, 540}));
    EXPECT_FLOAT_EQ(FlowHeight(shared, FlowTops(shared), 975), 975 + 120 + 120);
}

TEST(TextFit, FormColumnsMoveApartThenGiveWayInANarrowFrame)
{
    FormInput in;
    in.DesignLabelLeft = 240;
    in.DesignFieldLeft = 2400;
    in.DesignFieldWidth = 2415;
    in.DesignWidth = 5055;
    in.Available = 9000;
    in.LabelWidth = 1800;
    FormColumns c = FitFormColumns(in);
    EXPECT_FLOAT_EQ(c.FieldLeft, 2400) << "labels that fit leave the design";
    EXPECT_FLOAT_EQ(c.Width, 5055);
    EXPECT_FLOAT_EQ(c.LabelWidth, 2100);

    in.LabelWidth = 3600;  // a larger font
    c = FitFormColumns(in);
    EXPECT_FLOAT_EQ(c.FieldLeft, 3900);
    EXPECT_FLOAT_EQ(c.FieldWidth, 2415);
    EXPECT_FLOAT_EQ(c.Width, 5055 + 1500);

    in.Available = 5900;  // the field gives up width first, down to its minimum
    c = FitFormColumns(in);
    EXPECT_FLOAT_EQ(c.FieldLeft, 3900);
    EXPECT_FLOAT_EQ(c.FieldWidth, 1760);
    EXPECT_FLOAT_EQ(c.Width, 5900);

    in.Available = 5000;  // then the label column narrows and its labels wrap
    c = FitFormColumns(in);
    EXPECT_FLOAT_EQ(c.FieldWidth, 1500);
    EXPECT_FLOAT_EQ(c.Width, 5055) << "never narrower than designed";
    EXPECT_FLOAT_EQ(c.FieldLeft, 5055 - 240 - 1500);
    EXPECT_FLOAT_EQ(c.LabelWidth, c.FieldLeft - 60 - 240);
}

// A field whose text must show whole (a serial number) keeps it: the labels beside it wrap first,
// down to the narrowest column they allow, and only then does the field give up width.
TEST(TextFit, FormColumnsWithALabelMinimumWrapTheLabelsBeforeTheFieldGivesWay)
{
    FormInput in;
    in.DesignLabelLeft = 240;
    in.DesignFieldLeft = 2400;
    in.DesignFieldWidth = 2415;
    in.DesignWidth = 5055;
    in.LabelWidth = 3600;
    in.FieldWidth = 3500;
    in.MinLabelWidth = 1500;
    in.Available = 6000;
    FormColumns c = FitFormColumns(in);
    EXPECT_FLOAT_EQ(c.FieldWidth, 3500) << "the field keeps its need";
    EXPECT_FLOAT_EQ(c.Width, 6000);
    EXPECT_FLOAT_EQ(c.FieldLeft, 6000 - 240 - 3500);
    EXPECT_FLOAT_EQ(c.LabelWidth, c.FieldLeft - 60 - 240);

    in.Available = 5200;  // the labels at their narrowest: the field gives up the rest
    c = FitFormColumns(in);
    EXPECT_FLOAT_EQ(c.FieldLeft, 240 + 1500 + 60);
    EXPECT_FLOAT_EQ(c.LabelWidth, 1500);
    EXPECT_FLOAT_EQ(c.Width, 5200);
    EXPECT_FLOAT_EQ(c.FieldWidth, 5200 - 240 - c.FieldLeft);

    in.MinLabelWidth = -1;  // without it the field gives way first, as before
    in.Available = 6000;
    c = FitFormColumns(in);
    EXPECT_LT(c.FieldWidth, 3500);
}

// The pieces a caption is never broken inside: its words, and in Japanese the runs of one kind
// of writing (brackets and stops kept with their text, a number with its unit); a bracket may
// open a line after a stop, as a label's text layout lets it.
TEST(TextFit, UnbreakablePartsAreWordsAndJapaneseRuns)
{
    EXPECT_EQ(coreui::UnbreakableParts(QStringLiteral("Serial No.(20 Characters)")),
              (QStringList{"Serial", "No.", "(20", "Characters)"}));
    EXPECT_EQ(coreui::UnbreakableParts(QStringLiteral("ステーションID (16文字)")),
              (QStringList{QStringLiteral("ステーション"), "ID", QStringLiteral("(16文字)")}));
    EXPECT_TRUE(coreui::UnbreakableParts(QString()).isEmpty());
    // A no-break space joins a count to its unit: the caption is never narrower than both.
    EXPECT_EQ(coreui::UnbreakableParts(QStringLiteral("Serial No. (20\u00A0Characters)")),
              (QStringList{"Serial", "No.", QStringLiteral("(20\u00A0Characters)")}));
}

// Lines are filled as a label's text layout fills them: a word's start that ends where a line
// may break goes on the line begun when it fits there, and a count never parts from its unit.
TEST(TextFit, WrappedLinesAreFilledAsALabelFillsThem)
{
    const struct {
        const char* caption;
        float width;
        QStringList lines;
    } cases[] = {
        {"Serial No.(20\u00A0Characters)", 15, {"Serial No.", "(20\u00A0Characters)"}},
        {"Serial No.(20\u00A0Characters)", 25, {"Serial No.(20\u00A0Characters)"}},
        {"Station ID (16\u00A0Characters)", 15, {"Station ID", "(16\u00A0Characters)"}},
        // シリアル番号 (20文字): "(20" would fit after the first word, but not without its unit.
        {"\u30B7\u30EA\u30A2\u30EB\u756A\u53F7 (20\u6587\u5B57)", 10,
         {"\u30B7\u30EA\u30A2\u30EB\u756A\u53F7", "(20\u6587\u5B57)"}},
        // 計器 ダウンロード完了: the katakana run fills the first line.
        {"\u8A08\u5668 \u30C0\u30A6\u30F3\u30ED\u30FC\u30C9\u5B8C\u4E86", 9,
         {"\u8A08\u5668 \u30C0\u30A6\u30F3\u30ED\u30FC\u30C9", "\u5B8C\u4E86"}},
        {"ab cdefghij", 4, {"ab", "cdef", "ghij"}},
    };
    for (const auto& c : cases) {
        const QString caption = QString::fromUtf8(c.caption);
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(coreui::WrapWords(caption, c.width, [](const QString& t) { return float(t.size()); }), c.lines);
    }
}

TEST(TextFit, PageButtonCaptionsShrinkRatherThanSplitAWord)
{
    // 9 pt fits: unchanged.
    CaptionFit fit = FitCaption("Instrument Information", 100, 40, 9, 7, FakeWidth, FakeLine);
    EXPECT_FLOAT_EQ(fit.PointSize, 9);
    EXPECT_EQ(fit.Text, "Instrument\nInformation");

    // 14 pt: "Information" (11 characters) needs 154 > 100; the size falls until whole words fit
    // and both lines fit the height.
    fit = FitCaption("Instrument Information", 100, 40, 14, 7, FakeWidth, FakeLine);
    EXPECT_FLOAT_EQ(fit.PointSize, 9);
    EXPECT_EQ(fit.Text, "Instrument\nInformation");

    // A word wider than the button even at the smallest size is broken where its writing changes.
    fit = FitCaption(QStringLiteral("ダウンロードします"), 50, 100, 14, 7, FakeWidth, FakeLine);
    EXPECT_FLOAT_EQ(fit.PointSize, 7);
    EXPECT_EQ(fit.Text, QStringLiteral("ダウンロード\nします"));
    for (const QString& line : fit.Text.split('\n'))
        EXPECT_LE(FakeWidth(line, 7), 50);

    EXPECT_EQ(coreui::WrapWords("Last Calibration", 120, [](const QString& t) { return FakeWidth(t, 10); }),
              (QStringList{"Last", "Calibration"}));
    EXPECT_EQ(coreui::WrapWords("Set", 200, [](const QString& t) { return FakeWidth(t, 10); }), QStringList{"Set"});
}

// A column of page buttons shows its captions in one size: the largest at which all of them fit,
// each wrapped at that size; a short caption is not left larger than its neighbours.
TEST(TextFit, PageButtonCaptionsShareOneSize)
{
    const struct {
        QStringList captions;
        float width;
        float size;
        QStringList texts;
    } cases[] = {
        {{"Set", "Exit"}, 100, 14, {"Set", "Exit"}},                        // all fit: the size asked
        {{"Set", "Instrument Information", "Data"}, 100, 14,                // 9 pt for "Information"
         {"Set", "Instrument\nInformation", "Data"}},
        {{"Set", QStringLiteral("ダウンロードします")}, 50, 14,               // broken at the smallest
         {"Set", QStringLiteral("ダウンロード\nします")}},
        {{}, 100, 14, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.captions.join('|')));
        const std::vector<CaptionFit> fits = FitCaptions(c.captions, c.width, 40, c.size, 7, FakeWidth, FakeLine);
        ASSERT_EQ(fits.size(), size_t(c.captions.size()));
        QStringList texts;
        for (const CaptionFit& fit : fits) {
            texts << fit.Text;
            EXPECT_FLOAT_EQ(fit.PointSize, fits.front().PointSize) << qPrintable(fit.Text);
        }
        EXPECT_EQ(texts, c.texts);
    }
    EXPECT_FLOAT_EQ(FitCaptions({"Set", "Instrument Information"}, 100, 40, 14, 7, FakeWidth, FakeLine)[0].PointSize, 9);
}

// Japanese captions break only between words: never inside 自動開始, 時間, 必要 or 文字, nor
// between a count and its unit (20文字), nor before the particle that ends a word (成功後に,
// バンプテストが), at any width that holds the word, in the display font at 9 and 14 pt.
TEST(TextFit, JapaneseCaptionsBreakBetweenWords)
{
    struct Case {
        QString caption, word;
    };
    const Case cases[] = {{QStringLiteral("バンプテスト成功後に自動開始"), QStringLiteral("自動開始")},
                          {QStringLiteral("バンプテスト成功後に自動開始"), QStringLiteral("成功後に")},
                          {QStringLiteral("インターバル時間 (秒)"), QStringLiteral("時間")},
                          {QStringLiteral("バンプテストが必要"), QStringLiteral("必要")},
                          {QStringLiteral("バンプテストが必要"), QStringLiteral("バンプテストが")},
                          {QStringLiteral("シリアル番号 (20文字)"), QStringLiteral("(20文字")}};
    for (qreal size : {9.0, 14.0}) {
        QFont font = support::DisplayFontForTest(size);
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("IPAGothic")});
        const QFontMetrics fm(font);
        auto width = [&](const QString& t) { return float(fm.horizontalAdvance(t)); };
        for (const Case& c : cases) {
            for (int room = fm.horizontalAdvance(c.word + QStringLiteral(")")); room <= fm.horizontalAdvance(c.caption);
                 room += 3) {
                const QStringList lines = coreui::WrapWords(c.caption, float(room), width);
                EXPECT_TRUE(lines.join('|').contains(c.word))
                    << size << " pt, " << room << " px: " << lines.join('|').toStdString();
                EXPECT_EQ(lines.join(QString()).remove(' '), QString(c.caption).remove(' '));
            }
        }
    }
}

TEST(TextFit, OnlyColumnsTooNarrowForTheirTextGrow)
{
    // The alarm-point grid: six columns, the last set to 100 twips (TWA, about 7 pixels).
    const ColumnWidths set = {{0, 1725}, {1, 1035}, {2, 1035}, {3, 1035}, {4, 1035}, {5, 1035}, {5, 100}};
    const std::vector<int> current = {960, 960, 960, 960, 960, 960};
    const std::vector<int> needed = {1500, 700, 700, 800, 600, 650};
    const ColumnWidths r = WidenColumns(set, current, needed);
    ASSERT_EQ(r.size(), set.size() + 1);
    EXPECT_EQ(r.back(), (std::pair<int, int>{5, 650})) << "the TWA column is widened to its text";

    // A column the layout leaves alone (its current width) grows when its heading needs more.
    const ColumnWidths inst = {{0, 760}, {1, 1000}, {2, 480}, {3, 480}};
    const ColumnWidths widened = WidenColumns(inst, {960, 960, 960, 960, 960}, {700, 900, 400, 480, 1400});
    EXPECT_EQ(widened, (ColumnWidths{{0, 760}, {1, 1000}, {2, 480}, {3, 480}, {4, 1400}}));

    EXPECT_EQ(WidenColumns(inst, {}, {}), inst) << "nothing measured, nothing changes";
}

TEST(TextFit, FitColumnsMakesRoomForEachTextWithinTheGrid)
{
    struct Case {
        const char* what;
        std::vector<int> widths, needed;
        std::vector<bool> hidden;
        int room;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"room to spare: only the narrow column grows", {600, 1800, 900}, {500, 1000, 1300}, {}, 9000, {600, 1800, 1300}},
        {"the surplus pays for the widening", {600, 1800, 1800}, {500, 1200, 1900}, {}, 4200, {585, 1714, 1900}},
        {"hidden columns take no room", {1000, 1000, 5000}, {900, 900, 0}, {false, false, true}, 1900, {950, 950, 5000}},
        {"a room too small leaves every column at its need", {600, 600}, {1000, 900}, {}, 1000, {1000, 900}},
        {"columns wider than the room shrink to it", {2000, 2000}, {0, 0}, {}, 3000, {1500, 1500}},
    };
    for (const Case& c : cases) {
        const std::vector<int> fitted = FitColumns(c.widths, c.needed, c.hidden, c.room);
        EXPECT_EQ(fitted, c.expected) << c.what;
        int total = 0;
        for (size_t i = 0; i < fitted.size(); ++i) {
            EXPECT_GE(fitted[i], c.needed[i]) << c.what << " column " << i;
            total += i < c.hidden.size() && c.hidden[i] ? 0 : fitted[i];
        }
        int needs = 0;
        for (int n : c.needed)
            needs += n;
        EXPECT_LE(total, std::max(c.room, needs)) << c.what;
    }
}

}  // namespace

// The check of a window finds a list's header section too narrow for its caption, counting the
// style's margins and the sort indicator's room on its section; hidden and empty sections and a
// hidden header are left alone.
TEST(TextFitCheck, HeaderSectionsNarrowerThanTheirCaptionsAreFound)
{
    QWidget window;
    auto* list = new QTreeWidget(&window);
    list->setGeometry(0, 0, 400, 200);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Serial Number"), QStringLiteral("Station")});
    const QFontMetrics fm(list->header()->font());
    const int margin = list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, list->header());
    const int snug = fm.horizontalAdvance(QStringLiteral("Serial Number")) + 2 * margin;
    list->setColumnWidth(0, 120);
    list->setColumnWidth(1, snug);
    list->setColumnWidth(2, 120);
    window.show();
    EXPECT_TRUE(support::TextsThatDoNotFit(window).isEmpty()) << support::TextsThatDoNotFit(window).join('\n').toStdString();

    list->setColumnWidth(1, snug - 3);
    QStringList faults = support::TextsThatDoNotFit(window);
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults[0].contains(QStringLiteral("Serial Number"))) << faults[0].toStdString();

    list->setColumnWidth(1, snug);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(1, Qt::AscendingOrder);
    EXPECT_EQ(support::TextsThatDoNotFit(window).size(), 1) << "the indicator takes room on its section";
    list->header()->setSortIndicator(0, Qt::AscendingOrder);
    EXPECT_TRUE(support::TextsThatDoNotFit(window).isEmpty()) << "only on its own section";

    list->setColumnWidth(1, 5);
    list->setColumnHidden(1, true);
    EXPECT_TRUE(support::TextsThatDoNotFit(window).isEmpty()) << "a hidden section";
    list->setColumnHidden(1, false);
    list->header()->setMinimumSectionSize(0);
    list->header()->resizeSection(1, 0);
    EXPECT_TRUE(support::TextsThatDoNotFit(window).isEmpty()) << "a section of width 0";
    list->header()->resizeSection(1, 5);
    list->setHeaderHidden(true);
    EXPECT_TRUE(support::TextsThatDoNotFit(window).isEmpty()) << "a hidden header";
}

// The check of a window holds every push button to the room beside its caption that a large
// display font needs: the style's margin alone (a caption touching the frame) is found, an
// average character on either side passes. A check box of the same width is held only to its
// own indicator's room.
TEST(TextFitCheck, APushButtonKeepsAnAverageCharacterBesideItsCaption)
{
    QWidget window;
    QFont font = window.font();
    font.setPointSizeF(14);
    window.setFont(font);
    auto* button = new QPushButton(QStringLiteral("Date/Time Set"), &window);
    auto* box = new QCheckBox(QStringLiteral("Date/Time Set"), &window);
    window.resize(600, 200);
    window.show();
    const QFontMetrics fm(button->font());
    QStyleOptionButton option;
    option.initFrom(button);
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    const int text = fm.horizontalAdvance(button->text());
    ASSERT_GT(fm.averageCharWidth(), margin / 2) << "at 14 pt the character is the wider room";
    const int height = fm.height() + 2 * frame + 4;
    struct Case {
        const char* what;
        int width;
        int faults;
    };
    for (const Case c : {Case{"the style's margin alone", text + 2 * (frame + margin / 2), 1},
                         Case{"a character short by a pixel", text + 2 * (frame + fm.averageCharWidth()) - 1, 1},
                         Case{"an average character on either side", text + 2 * (frame + fm.averageCharWidth()), 0}}) {
        button->setGeometry(0, 0, c.width, height);
        box->setGeometry(0, 100, box->sizeHint().width(), box->sizeHint().height());
        const QStringList faults = support::TextsThatDoNotFit(window);
        EXPECT_EQ(faults.size(), c.faults) << c.what << "\n" << faults.join('\n').toStdString();
    }
}
