#include "support/TextFit.h"

#include "core/Settings.h"
#include "platform/ui/Ui.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QWidget>

namespace support {
namespace {

QString Name(const QWidget& w)
{
    const QString name = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
    return name;
}

// The size a text takes, line by line, in a font.
QSize TextSize(const QFontMetrics& fm, const QString& text)
{
    int width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    return {width, int(lines.size()) * fm.height()};
}

QString Fault(const QWidget& w, const QString& text, QSize need, QRect room)
{
    return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
        .arg(Name(w), text)
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

// The rectangle of a button that its text may take.
QRect ButtonTextRoom(const QAbstractButton& b)
{
    QStyleOptionButton option;
    option.initFrom(&b);
    option.text = b.text();
    if (qobject_cast<const QCheckBox*>(&b))
        return b.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &b);
    if (qobject_cast<const QRadioButton*>(&b))
        return b.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &b);
    // A push button's frame, and on either side of its caption the style's margin or an average
    // character, whichever is more: a caption that touches the frame reads as cut off.
    const int margin = b.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &b);
    const int frame = b.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &b);
    const bool push = qobject_cast<const QPushButton*>(&b) != nullptr;
    const int side = frame + std::max(margin / 2, push ? b.fontMetrics().averageCharWidth() : 0);
    return b.rect().adjusted(side, frame, -side, -frame);
}

// Each shown section of a header: its caption, in the header's font, inside the section less
// the style's margins and, on the section that shows it, the sort indicator.
void CheckHeader(const QHeaderView& h, QStringList& faults)
{
    const QAbstractItemModel* model = h.model();
    if (model == nullptr)
        return;
    const QFontMetrics fm(h.font());
    const int margin = h.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &h);
    const int mark = h.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &h);
    for (int s = 0; s < h.count(); ++s) {
        if (h.isSectionHidden(s) || h.sectionSize(s) <= 0)
            continue;
        const QString text = model->headerData(s, h.orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const bool indicator = h.isSortIndicatorShown() && h.sortIndicatorSection() == s;
        const QSize need = TextSize(fm, text);
        QRect room(0, 0, h.sectionSize(s) - 2 * margin - (indicator ? mark + margin : 0), h.height());
        if (h.orientation() == Qt::Vertical)
            room = QRect(0, 0, h.width() - 2 * margin, h.sectionSize(s));
        if (need.width() > room.width() || need.height() > room.height())
            faults << Fault(h, QStringLiteral("section %1: %2").arg(s).arg(text), need, room);
    }
}

void Check(const QWidget& w, QStringList& faults)
{
    const QFontMetrics fm(w.font());
    if (const auto* b = qobject_cast<const QAbstractButton*>(&w)) {
        const QString text = QString(b->text()).remove(QLatin1Char('&'));
        if (text.isEmpty())
            return;
        const QRect room = ButtonTextRoom(*b);
        const QSize need = TextSize(fm, text);
        if (need.width() > room.width() || need.height() > room.height())
            faults << Fault(w, text, need, room);
    } else if (const auto* l = qobject_cast<const QLabel*>(&w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return;
        QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        // A framed label without an indent of its own sets its text in by half an "x" (less
        // its margin) on the side it is aligned to.
        int indent = l->indent();
        if (indent < 0 && l->frameWidth() > 0)
            indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - l->margin();
        if (indent > 0) {
            const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
            room.adjust(align & Qt::AlignLeft ? indent : 0, align & Qt::AlignTop ? indent : 0,
                        align & Qt::AlignRight ? -indent : 0, align & Qt::AlignBottom ? -indent : 0);
        }
        QSize need;
        if (l->wordWrap())
            need = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, l->text()).size();
        else
            need = TextSize(fm, l->text());
        if (need.width() > room.width() || need.height() > room.height())
            faults << Fault(w, l->text(), need, room);
    } else if (const auto* e = qobject_cast<const QLineEdit*>(&w)) {
        // The entry's line: at least one line of the font inside its frame.
        const QRect room = e->contentsRect();
        if (fm.height() > room.height())
            faults << Fault(w, e->text(), {0, fm.height()}, room);
    } else if (const auto* c = qobject_cast<const QComboBox*>(&w)) {
        QStyleOptionComboBox option;
        option.initFrom(c);
        const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
        for (int i = 0; i < c->count(); ++i) {
            const QSize need = TextSize(fm, c->itemText(i));
            if (need.width() > room.width() || need.height() > room.height())
                faults << Fault(w, c->itemText(i), need, room);
        }
    } else if (const auto* h = qobject_cast<const QHeaderView*>(&w)) {
        CheckHeader(*h, faults);
    } else if (const auto* g = qobject_cast<const QGroupBox*>(&w)) {
        const QSize need = TextSize(fm, g->title());
        if (!g->title().isEmpty() && need.width() > g->width())
            faults << Fault(w, g->title(), need, g->rect());
    }
}

// A rectangle as "x,y wxh".
QString Where(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The rectangle inside a titled group box's frame lines, in the box's own coordinates: the style
// sets the box's contents the same margin inside the frame on every side, under the title.
QRect InsideFrame(const QGroupBox& g)
{
    if (g.isFlat() || g.title().isEmpty())
        return {};
    const QRect contents = g.contentsRect();
    const int margin = contents.left();
    return g.rect().adjusted(1, contents.top() - margin + 1, -1, -1);
}

bool HasText(const QWidget& w)
{
    if (const auto* l = qobject_cast<const QLabel*>(&w))
        return !l->text().isEmpty() && l->pixmap().isNull();
    if (const auto* b = qobject_cast<const QAbstractButton*>(&w))
        return !b->text().isEmpty();
    return false;
}

}  // namespace

QStringList TextsThatDoNotFit(const QWidget& window)
{
    QStringList faults;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow())
            continue;
        Check(*w, faults);
        // A control that runs past its parent is cut at the parent's edge.
        const QWidget* parent = w->parentWidget();
        if (parent && !parent->rect().contains(w->geometry()) && !qobject_cast<const QAbstractButton*>(parent))
            faults << QStringLiteral("%1 at %2 runs past %3 (%4x%5)")
                          .arg(Name(*w), Where(w->geometry()), Name(*parent))
                          .arg(parent->width())
                          .arg(parent->height());
        // A text in a titled group box stays inside the box's frame: a frame line drawn across
        // it, or a text standing in the box's title band, reads as a fault.
        const auto* box = qobject_cast<const QGroupBox*>(parent);
        if (box != nullptr && HasText(*w)) {
            const QRect inside = InsideFrame(*box);
            if (!inside.isEmpty() && !inside.contains(w->geometry()))
                faults << QStringLiteral("%1 at %2 crosses the frame of %3 (inside %4)")
                              .arg(Name(*w), Where(w->geometry()), Name(*box), Where(inside));
        }
    }
    return faults;
}

QStringList CellsThatDoNotFit(const QTableView& table, int col)
{
    QStringList faults;
    const QAbstractItemModel* model = table.model();
    if (model == nullptr || table.isColumnHidden(col))
        return faults;
    // The view draws a cell's text inside a margin on either side and a grid line on its right.
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    const int room = table.columnWidth(col) - 2 * margin - (table.showGrid() ? 1 : 0);
    const QFontMetrics fm(table.font());
    for (int r = 0; r < model->rowCount(); ++r) {
        if (table.isRowHidden(r))
            continue;
        const QString text = model->index(r, col).data(Qt::DisplayRole).toString();
        if (fm.horizontalAdvance(text) > room)
            faults << QStringLiteral("row %1 column %2: \"%3\" needs %4 px, has %5")
                          .arg(r).arg(col).arg(text).arg(fm.horizontalAdvance(text)).arg(room);
    }
    return faults;
}

QFont DisplayFontForTest(qreal points)
{
    return ui::NamedFace(QStringLiteral("Arial"), points);
}

ScopedDisplayFont::ScopedDisplayFont(qreal points)
    : name_(modMain::CurrentSettings.DisplayFont.Name), size_(modMain::CurrentSettings.DisplayFont.Size)
{
    modMain::CurrentSettings.DisplayFont.Name = QStringLiteral("Arial");
    modMain::CurrentSettings.DisplayFont.Size = float(points);
}

ScopedDisplayFont::~ScopedDisplayFont()
{
    modMain::CurrentSettings.DisplayFont.Name = name_;
    modMain::CurrentSettings.DisplayFont.Size = float(size_);
}

}  // namespace support
