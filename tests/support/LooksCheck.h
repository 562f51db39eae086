// Checks of what a window shows that its texts do not: the trend graph's measured texts and
// markers apart from each other and from the plot's frame, a row of controls that do not
// overlap, and every shown cell of a table (its title rows included) whole in its column.
#pragma once

#include "graph/uclVlnGraph.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QTextLayout>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QWidget>

#include <vector>

namespace support {

inline QString KindName(graph::DrawnText::Kind kind)
{
    static const char* names[] = {"x label", "y label", "name", "unit", "title", "event text", "event marker"};
    return QString::fromLatin1(names[int(kind)]);
}

inline QString Describe(const graph::DrawnText& t)
{
    return QStringLiteral("%1 %2 \"%3\" at %4,%5 %6x%7")
        .arg(KindName(t.kind))
        .arg(t.Series)
        .arg(t.Text)
        .arg(t.Box.left(), 0, 'f', 0)
        .arg(t.Box.top(), 0, 'f', 0)
        .arg(t.Box.width(), 0, 'f', 0)
        .arg(t.Box.height(), 0, 'f', 0);
}

// Where the graph's texts and markers overlap each other, cross the plot's frame or run past
// the picture. Everything in twips, as measured in the graph's font; two pixels are allowed (a
// line's box reaches below its letters). The graph notes its texts only once asked to
// (RecordDrawnTexts) before it draws; a shown graph that noted none is a fault too, as the check
// would otherwise prove nothing.
inline QStringList GraphTextsThatOverlap(const uclVlnGraph& g)
{
    constexpr double kSlack = 30;
    QStringList faults;
    const std::vector<graph::DrawnText>& texts = g.DrawnTexts();
    if (texts.empty())
        faults << QStringLiteral("the graph noted no texts to check");
    const graph::PlotRect& p = g.Data().plot;
    const QRectF plot(p.Left, p.Top, p.Width, p.Height);
    const QRectF picture(0, 0, g.Picture().width() * 15.0, g.Picture().height() * 15.0);
    auto overlap = [](const QRectF& a, const QRectF& b) {
        const QRectF i = a.intersected(b);
        return i.width() > kSlack && i.height() > kSlack;
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        const QRectF& a = texts[i].Box;
        const bool inside = texts[i].kind == graph::DrawnText::Kind::EventText ||
                            texts[i].kind == graph::DrawnText::Kind::EventMarker;
        const QRectF shrunk = a.adjusted(kSlack, kSlack, -kSlack, -kSlack);
        if (inside ? !plot.contains(shrunk) : overlap(a, plot))
            faults << Describe(texts[i]) + QStringLiteral(" crosses the plot's frame");
        if (!picture.contains(shrunk))
            faults << Describe(texts[i]) + QStringLiteral(" runs past the picture");
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (overlap(a, texts[j].Box))
                faults << Describe(texts[i]) + QStringLiteral(" overlaps ") + Describe(texts[j]);
    }
    return faults;
}

// Where two of the shown widgets overlap.
inline QStringList WidgetsThatOverlap(const std::vector<const QWidget*>& widgets)
{
    QStringList faults;
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            const QWidget* a = widgets[i];
            const QWidget* b = widgets[j];
            if (a->isVisible() && b->isVisible() && a->geometry().intersects(b->geometry()))
                faults << QStringLiteral("%1 %2 overlaps %3 %4")
                              .arg(a->property("text").toString(), a->metaObject()->className(),
                                   b->property("text").toString(), b->metaObject()->className());
        }
    return faults;
}

// The lines a label shows its text in: its own line ends, and where it wraps its words, the
// lines the text's layout breaks it into at the label's width, as the label draws it.
inline QStringList LabelLines(const QLabel& label)
{
    QStringList lines;
    for (const QString& paragraph : label.text().split(QLatin1Char('\n'))) {
        if (!label.wordWrap()) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, label.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label.contentsRect().width());
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

// The shown labels of a window that end a line with a number and start the next with its unit
// ("Serial No. (20" over "Characters)"): one line each.
inline QStringList NumbersPartedFromTheirUnits(const QWidget& window)
{
    static const QRegularExpression unit(QStringLiteral("^[\\p{L}]"));
    QStringList faults;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        const QStringList lines = LabelLines(*label);
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (!lines[i - 1].isEmpty() && lines[i - 1].back().isDigit() && unit.match(lines[i]).hasMatch())
                faults << QStringLiteral("\"%1\" shows as \"%2\"").arg(label->text(), lines.join(QStringLiteral(" / ")));
    }
    return faults;
}

// Every shown cell of every shown column of a shown table, measured in the font the cell is drawn
// in; with the title rows, which a table may show in a table of its own over its top (its rows
// and itself shown only once the table is drawn scrolled).
inline QStringList TableCellsThatDoNotFit(const QTableView& table, bool titles = false)
{
    QStringList faults;
    const QAbstractItemModel* model = table.model();
    if (model == nullptr || (!titles && !table.isVisible()))
        return faults;
    if (!titles)
        for (const QTableView* over : table.findChildren<QTableView*>(Qt::FindDirectChildrenOnly))
            for (const QString& f : TableCellsThatDoNotFit(*over, true))
                faults << QStringLiteral("title ") + f;
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (table.isColumnHidden(c) || table.columnWidth(c) == 0)
            continue;
        const int room = table.columnWidth(c) - 2 * margin - (table.showGrid() ? 1 : 0);
        for (int r = 0; r < model->rowCount() && r < 200; ++r) {
            if ((!titles && table.isRowHidden(r)) || table.columnSpan(r, c) > 1)
                continue;
            const QModelIndex index = model->index(r, c);
            const QVariant f = index.data(Qt::FontRole);
            // As the view draws it: the cell's font over the table's.
            const QFontMetrics fm(f.isValid() ? f.value<QFont>().resolve(table.font()) : table.font());
            const QString text = index.data(Qt::DisplayRole).toString();
            if (fm.horizontalAdvance(text) > room)
                faults << QStringLiteral("row %1 column %2: \"%3\" needs %4 px, has %5")
                              .arg(r).arg(c).arg(text).arg(fm.horizontalAdvance(text)).arg(room);
        }
    }
    return faults;
}

// The shown columns of a table that end past its visible width (the table then scrolls sideways
// to show them whole).
inline QStringList ColumnsPastTheEdge(const QTableView& table)
{
    QStringList faults;
    const QAbstractItemModel* model = table.model();
    if (model == nullptr || !table.isVisible())
        return faults;
    int right = 0;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!table.isColumnHidden(c))
            right += table.columnWidth(c);
    if (right > table.viewport()->width())
        faults << QStringLiteral("the columns take %1 px of %2").arg(right).arg(table.viewport()->width());
    return faults;
}

}  // namespace support
