#include "platform/grid/GridView.h"

#include "platform/units/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QPainter>
#include <QStyledItemDelegate>

namespace grid {

namespace {

// A line editor that passes every typed character through the model's KeyPressEdit hook.
class HookedLineEdit : public QLineEdit {
public:
    HookedLineEdit(GridModel& model, int row, int col, QWidget* parent)
        : QLineEdit(parent), model_(model), row_(row), col_(col)
    {
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (model_.ChangeEdit)
                model_.ChangeEdit(row_, col_, text);
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString typed = event->text();
        const bool backspace = event->key() == Qt::Key_Backspace;
        if (model_.KeyPressEdit && (backspace || (typed.size() == 1 && typed.at(0).isPrint()))) {
            QChar key = backspace ? QChar(8) : typed.at(0);
            if (!model_.KeyPressEdit(row_, col_, text(), key))
                return;
            if (!backspace && key != typed.at(0)) {
                QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(key));
                QLineEdit::keyPressEvent(&changed);
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    GridModel& model_;
    int row_;
    int col_;
};

// Draws a cell merged across columns with its text centred in the part of it that is in view:
// centred on the whole run, a heading over columns scrolled out of view (or wider than the view)
// would be cut at the view's edge or not be seen at all.
class SpanTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QTableView*>(option.widget);
        const QRect shown = view ? option.rect.intersected(view->viewport()->rect()) : option.rect;
        if (!view || view->columnSpan(index.row(), index.column()) < 2 || shown == option.rect || shown.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem whole = option;
        initStyleOption(&whole, index);
        QStyle* style = view->style();
        const QString text = whole.text;
        whole.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &whole, painter, view);
        QStyleOptionViewItem part = option;
        initStyleOption(&part, index);
        part.text = text;
        // A text wider than the part in view runs on into the part out of view rather than
        // being shortened: scrolling brings the rest.
        const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
        const int need = part.fontMetrics.horizontalAdvance(text) + margin;
        part.rect = shown;
        if (need > shown.width()) {
            part.rect.setWidth(std::min(need, option.rect.right() - shown.left() + 1));
            part.displayAlignment = (part.displayAlignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
        }
        part.backgroundBrush = QBrush();
        part.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        style->drawControl(QStyle::CE_ItemViewItem, &part, painter, view);
    }
};

class HookedDelegate : public SpanTextDelegate {
public:
    HookedDelegate(GridModel& model, QObject* parent) : SpanTextDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (!model_.CanStartEdit(index.row(), index.column()))
            return nullptr;
        const QString list = model_.ComboList();
        if (!list.isEmpty()) {
            auto* combo = new QComboBox(parent);
            combo->addItems(list.split(QLatin1Char('|'), Qt::SkipEmptyParts));
            return combo;
        }
        return new HookedLineEdit(model_, index.row(), index.column(), parent);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(text);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            text = line->text();
        model_.CommitEdit(index.row(), index.column(), text);
    }

private:
    GridModel& model_;
};

// The grid's fixed rows alone: the view that keeps them in place shows this rather than the
// whole grid, so it costs nothing per row of a long table.
class FixedRowsModel : public QAbstractTableModel {
public:
    FixedRowsModel(GridModel& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid)
    {
        connect(&grid, &QAbstractItemModel::modelReset, this, &FixedRowsModel::Reset);
        connect(&grid, &GridModel::LayoutChanged, this, [this] {
            if (rows_ != Fixed() || cols_ != grid_.Cols())
                Reset();
        });
        connect(&grid, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    if (topLeft.row() < rows_ && cols_ > 0)
                        emit dataChanged(index(topLeft.row(), std::min(topLeft.column(), cols_ - 1)),
                                         index(std::min(bottomRight.row(), rows_ - 1),
                                               std::min(bottomRight.column(), cols_ - 1)));
                });
        Reset();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : cols_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return grid_.data(grid_.index(index.row(), index.column()), role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    int Fixed() const { return std::min(grid_.FixedRows(), grid_.Rows()); }
    void Reset()
    {
        beginResetModel();
        rows_ = Fixed();
        cols_ = grid_.Cols();
        endResetModel();
    }

    GridModel& grid_;
    int rows_ = 0;
    int cols_ = 0;
};

}  // namespace

// Lies over the top of the grid's viewport. It takes no input of its own: a click on a heading
// must not act on the scrolled cell under it, and the wheel scrolls the grid.
class FixedRowsView : public QTableView {
public:
    explicit FixedRowsView(GridView& grid) : QTableView(&grid), grid_(grid)
    {
        setModel(new FixedRowsModel(grid.Model(), this));
        setItemDelegate(new SpanTextDelegate(this));
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setEditTriggers(NoEditTriggers);
        setSelectionMode(NoSelection);
        setAutoScroll(false);
        setHorizontalScrollMode(grid.horizontalScrollMode());
        horizontalHeader()->hide();
        verticalHeader()->hide();
        horizontalHeader()->setMinimumSectionSize(0);
        verticalHeader()->setMinimumSectionSize(0);
        hide();
    }

    // Scrolls the columns as far as the grid's.
    void FollowColumns()
    {
        const QScrollBar* from = grid_.horizontalScrollBar();
        horizontalScrollBar()->setRange(from->minimum(), from->maximum());
        horizontalScrollBar()->setValue(from->value());
        horizontalHeader()->setOffset(grid_.horizontalHeader()->offset());
        verticalScrollBar()->setValue(0);
    }

protected:
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        FollowColumns();
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(grid_.viewport(), event); }

private:
    GridView& grid_;
};

GridView::GridView(QWidget* parent)
    : QTableView(parent), model_(new GridModel(this)), fixedRows_(new FixedRowsView(*this))
{
    setModel(model_);
    setItemDelegate(new HookedDelegate(*model_, this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(DefaultRowPixels());
    horizontalHeader()->setMinimumSectionSize(0);
    // About the width the pages' grids were designed with before their columns are set.
    horizontalHeader()->setDefaultSectionSize(64);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    connect(model_, &GridModel::LayoutChanged, this, &GridView::ApplyLayout);
    connect(model_, &QAbstractItemModel::modelReset, this, &GridView::ApplyLayout);
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] {
        // Merged runs depend on texts.
        bool merging = false;
        for (int r = 0; r < model_->Rows() && !merging; ++r)
            merging = model_->MergeRow(r);
        for (int c = 0; c < model_->Cols() && !merging; ++c)
            merging = model_->MergeCol(c);
        if (merging)
            ApplyLayout();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        if (headingFrozen_ && topLeft.row() == 0)
            horizontalHeader()->viewport()->update();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { emit RowColChanged(current.row(), current.column()); });
    // The fixed rows follow what changes the view's columns and their own heights directly.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        fixedRows_->setColumnHidden(col, isColumnHidden(col));
        if (!isColumnHidden(col))
            fixedRows_->setColumnWidth(col, width);
        fixedRows_->FollowColumns();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int height) {
        if (row >= fixedRows_->model()->rowCount())
            return;
        fixedRows_->setRowHidden(row, isRowHidden(row));
        if (!isRowHidden(row))
            fixedRows_->setRowHeight(row, height);
        PlaceFixedRows();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, fixedRows_, &FixedRowsView::FollowColumns);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, fixedRows_, &FixedRowsView::FollowColumns);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &GridView::PlaceFixedRows);
}

int GridView::DefaultRowPixels() const
{
    return fontMetrics().height() + 6;
}

void GridView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // The header gives every row the new default; the rows the grid sizes get theirs back.
    verticalHeader()->setDefaultSectionSize(DefaultRowPixels());
    ApplyLayout();
}

int GridView::Row() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int GridView::Col() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void GridView::SetCurrentCell(int row, int col)
{
    setCurrentIndex(model_->index(row, col));
}

void GridView::ApplyLayout()
{
    const GridModel& m = *model_;
    clearSpans();
    fixedRows_->clearSpans();
    const int fixed = fixedRows_->model()->rowCount();
    auto span = [&](int row, int col, int rows, int cols) {
        setSpan(row, col, rows, cols);
        if (row < fixed)
            fixedRows_->setSpan(row, col, rows, cols);
    };
    for (int c = 0; c < m.Cols(); ++c) {
        setColumnHidden(c, m.ColHidden(c));
        const int width = m.ColWidth(c);
        if (width >= 0)
            setColumnWidth(c, twips::ToPixels(width));
    }
    // Only the rows whose state differs are touched: a long sourced table has tens of thousands.
    for (int r = 0; r < m.Rows(); ++r) {
        const bool hidden = m.RowHidden(r) || (headingFrozen_ && r == 0);
        if (hidden != isRowHidden(r))
            setRowHidden(r, hidden);
        const int height = m.RowHeight(r);
        if (height >= 0)
            setRowHeight(r, twips::ToPixels(height));
    }
    for (int r = 0; r < m.Rows(); ++r) {
        if (!m.MergeRow(r))
            continue;
        for (int c = 0; c < m.Cols();) {
            const auto [first, count] = m.MergedColumnRun(r, c);
            if (count > 1 && !m.TextMatrix(r, c).isEmpty())
                span(r, first, 1, count);
            c = first + count;
        }
    }
    for (int c = 0; c < m.Cols(); ++c) {
        if (!m.MergeCol(c))
            continue;
        for (int r = 0; r < m.Rows();) {
            const auto [first, count] = m.MergedRowRun(r, c);
            if (count > 1 && !m.TextMatrix(r, c).isEmpty() && !m.MergeRow(r))
                span(first, c, count, 1);
            r = first + count;
        }
    }
    MirrorFixedRows();
}

void GridView::MirrorFixedRows()
{
    for (int c = 0; c < model_->Cols(); ++c) {
        fixedRows_->setColumnHidden(c, isColumnHidden(c));
        if (!isColumnHidden(c))
            fixedRows_->setColumnWidth(c, columnWidth(c));
    }
    for (int r = 0; r < fixedRows_->model()->rowCount(); ++r) {
        fixedRows_->setRowHidden(r, isRowHidden(r));
        if (!isRowHidden(r))
            fixedRows_->setRowHeight(r, rowHeight(r));
    }
    PlaceFixedRows();
}

int GridView::FixedHeight() const
{
    int height = 0;
    for (int r = 0; r < fixedRows_->model()->rowCount(); ++r)
        height += isRowHidden(r) ? 0 : rowHeight(r);
    return height;
}

void GridView::PlaceFixedRows()
{
    // At the top the view draws its fixed rows itself; scrolled, the copy covers the rows
    // that went under them.
    const int height = std::min(FixedHeight(), viewport()->height());
    const QRect area = viewport()->geometry();
    fixedRows_->setGeometry(area.x(), area.y(), area.width(), height);
    fixedRows_->FollowColumns();
    const bool show = height > 0 && verticalOffset() > 0;
    if (show != fixedRows_->isVisible())
        fixedRows_->setVisible(show);
    if (show)
        fixedRows_->raise();
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    // A row made visible (the current cell's, as the keys move it) that ends up under the fixed
    // rows is brought out below them. A row asked to be at the top stays there, so that TopRow
    // answers the row SetTopRow was given.
    if (hint != EnsureVisible || !index.isValid() || index.row() < fixedRows_->model()->rowCount())
        return;
    const int covered = FixedHeight();
    QScrollBar* bar = verticalScrollBar();
    while (bar->value() > bar->minimum() && rowViewportPosition(index.row()) < covered)
        bar->setValue(bar->value() - 1);
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    PlaceFixedRows();
}

void GridView::SetHeadingRowFrozen(bool frozen)
{
    headingFrozen_ = frozen;
    horizontalHeader()->setVisible(frozen);
    ApplyLayout();
}

void GridView::SetTopRow(int row)
{
    if (model_->Rows() == 0)
        return;
    row = std::clamp(row, 0, model_->Rows() - 1);
    scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
}

int GridView::TopRow() const
{
    const int row = rowAt(0);
    return row < 0 ? 0 : row;
}

int GridView::BottomRow() const
{
    const int rows = model_->Rows();
    if (rows == 0)
        return 0;
    const int height = viewport()->height();
    int row = rowAt(height - 1);
    if (row < 0)
        return rows - 1;
    if (rowViewportPosition(row) + rowHeight(row) > height && row > TopRow())
        --row;
    return row;
}

int GridView::TextWidth(int col) const
{
    constexpr int kMeasuredRows = 64;
    const GridModel& m = *model_;
    if (col < 0 || col >= m.Cols())
        return 0;
    int widest = 0;
    for (int r = 0; r < m.Rows(); ++r) {
        // Of the rows a source makes, the first screens and those made already count: a
        // column's texts are alike from row to row, and making every row would cost the time
        // the source saves.
        if (m.RowHidden(r) || (!m.RowReady(r) && r >= m.SourcedFrom() + kMeasuredRows))
            continue;
        if (m.MergeRow(r) && m.MergedColumnRun(r, col).second > 1)
            continue;
        widest = std::max(widest, CellTextPixels(r, col));
    }
    return twips::FromPixels(widest);
}

int GridView::CellTextPixels(int row, int col) const
{
    const QString text = model_->TextMatrix(row, col);
    if (text.isEmpty())
        return 0;
    // The cell's text margins and the grid line on either side, as the view draws them, and a
    // pixel on each side for the rounding of text widths.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 2) + 1;
    QFont f = font();
    f.setBold(f.bold() || model_->CellBold(row, col));
    return QFontMetrics(f).horizontalAdvance(text) + margin;
}

int GridView::NumberTextWidth(int col) const
{
    const GridModel& m = *model_;
    if (col < 0 || col >= m.Cols())
        return 0;
    int needed = TextWidth(col);
    // The numbers grow down the rows: the last shown row holds the widest, also when a row
    // source has not made it yet.
    for (int r = m.Rows() - 1; r >= 0; --r) {
        if (!m.RowHidden(r)) {
            needed = std::max(needed, twips::FromPixels(CellTextPixels(r, col)));
            break;
        }
    }
    return needed;
}

void GridView::FitNumberColumn(int col)
{
    const GridModel& m = *model_;
    if (col < 0 || col >= m.Cols() || m.ColHidden(col))
        return;
    const int needed = NumberTextWidth(col);
    if (needed > CurrentWidth(col))
        model_->SetColWidth(col, needed);
}

void GridView::WidenMergedRuns()
{
    const GridModel& m = *model_;
    for (int r = 0; r < m.Rows(); ++r) {
        if (!m.MergeRow(r) || m.RowHidden(r) || (!m.RowReady(r) && r >= m.SourcedFrom()))
            continue;
        for (int c = 0; c < m.Cols();) {
            const auto [first, count] = m.MergedColumnRun(r, c);
            c = first + count;
            if (count < 2 || m.TextMatrix(r, first).isEmpty())
                continue;
            int have = 0;
            int last = -1;
            for (int k = first; k < first + count; ++k) {
                if (m.ColHidden(k))
                    continue;
                have += CurrentWidth(k);
                last = k;
            }
            const int need = twips::FromPixels(CellTextPixels(r, first));
            if (last >= 0 && need > have)
                model_->SetColWidth(last, CurrentWidth(last) + need - have);
        }
    }
}

void GridView::AutoSize(int firstCol, int lastCol)
{
    for (int col = std::max(firstCol, 0); col <= lastCol && col < model_->Cols(); ++col)
        model_->SetColWidth(col, TextWidth(col));
}

int GridView::CurrentWidth(int col) const
{
    const int width = model_->ColWidth(col);
    return width >= 0 ? width : twips::FromPixels(columnWidth(col));
}

void GridView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    emit GotFocus();
}

void GridView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    const QWidget* now = QApplication::focusWidget();
    if (now && isAncestorOf(now))
        return;  // the cell editor took the focus
    emit LostFocus();
}

}  // namespace grid
