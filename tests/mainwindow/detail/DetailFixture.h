#pragma once
// The detail grid's tests: a stored-log data folder (StoredLogFixture), a grid model to fill, and
// helpers that write the exact rows a case needs and read the grid back as text.
#include "core/VbDate.h"
#include "mainwindow/detail/LogDetail.h"
#include "support/StoredLogFixture.h"

#include <gtest/gtest.h>

#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class DetailFixture : public StoredLogFixture {
protected:
    grid::GridModel g;

    detail::DetailOutcome Fill(const QString& key, const QString& model = QStringLiteral("ZL-4"), bool serviceMode = false)
    {
        return detail::FillLogDetail(g, {key, model, dataFolder_, serviceMode}, dbPath_);
    }
    static QString Key(int64_t seqNo, const char* letter) { return QString::number(seqNo) + u' ' + QLatin1String(letter); }
    static OleDate At(int day, int hour, int minute = 0, int second = 0)
    {
        return OleDateFromParts(2020, 3, day, hour, minute, second);
    }
    static QString Gd(OleDate when) { return vb::GeneralDateText(when); }

    // Runs a statement with its values bound in order (dates as the stores write them).
    void Sql(const QString& sql, const QVariantList& values = {})
    {
        db::Connection conn = Open();
        db::Statement s = conn.Prepare(sql);
        int i = 1;
        for (const QVariant& v : values) {
            if (v.isNull())
                s.BindNull(i);
            else if (v.typeId() == QMetaType::Double)
                s.Bind(i, v.toDouble());
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                s.Bind(i, static_cast<int64_t>(v.toLongLong()));
            else
                s.Bind(i, v.toString());
            ++i;
        }
        s.Run();
    }
    static QString DbDate(OleDate when) { return OleDateToDbText(when); }
    // The general date of the log's Dates.
    QString StartOf(int64_t seq)
    {
        db::Connection conn = Open();
        db::Statement q = conn.Prepare("SELECT Dates FROM Log_Head WHERE SeqNo = ?");
        q.Bind(1, seq);
        return q.Step() ? Gd(OleDateFromDbText(q.ColumnText(0))) : QString();
    }

    std::vector<QStringList> Texts() const
    {
        std::vector<QStringList> rows;
        for (int r = 0; r < g.Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < g.Cols(); ++c)
                row << g.TextMatrix(r, c);
            rows.push_back(row);
        }
        return rows;
    }
    // Every cell of the grid, row by row, with the row and column counts.
    void ExpectTexts(const std::vector<QStringList>& expected) const
    {
        const std::vector<QStringList> actual = Texts();
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t r = 0; r < expected.size(); ++r)
            EXPECT_EQ(actual[r], expected[r]) << "row " << r;
    }
    // The row's alignment, one letter a column: L left, C centred, R right, G general.
    QString Aligns(int row) const
    {
        QString out;
        for (int c = 0; c < g.Cols(); ++c)
            out += QLatin1String("GLCR").at(static_cast<int>(g.CellAlignment(row, c)));
        return out;
    }
    std::vector<int> HiddenRows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < g.Rows(); ++r)
            if (g.RowHidden(r))
                rows.push_back(r);
        return rows;
    }
    std::vector<int> MergedRows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < g.Rows(); ++r)
            if (g.MergeRow(r))
                rows.push_back(r);
        return rows;
    }
    std::vector<std::pair<int, int>> GreyCells() const
    {
        std::vector<std::pair<int, int>> cells;
        for (int r = 0; r < g.Rows(); ++r)
            for (int c = 0; c < g.Cols(); ++c)
                if (g.CellBackColor(r, c).isValid())
                    cells.emplace_back(r, c);
        return cells;
    }
};
