/*
 * Gives IDs their stored or SQL-quoted form, finds the power-on span around a moment from
 * Power_Event rows joined to their Log_Head rows, and makes GUID text. The connection-less
 * FindPowerEventDates opens the program's database and passes it to the other overload, which runs
 * both queries.
 */
#include "core/DatabaseQuery.h"

#include "core/Database.h"
#include "core/Vb.h"

#include <QUuid>

namespace modMain {

QString IdForStorage(const QString& text, int16_t blankLength)
{
    if (!vb::Trim(text).isEmpty())
        return text;
    // qMax clamps a negative blankLength to 0, so a blank text then becomes the empty text; with 1
    // it becomes one space.
    return QString(qMax<int16_t>(blankLength, 0), QLatin1Char(' '));
}

QString SqlQuote(const QString& text, int16_t blankLength)
{
    QString result = IdForStorage(text, blankLength);
    // The doubling runs after IdForStorage, so "O'Neil" becomes "O''Neil", while a blank text
    // yields only blanks, which have nothing to double.
    result.replace(QLatin1Char('\''), QStringLiteral("''"));
    return result;
}

QString EmptyIdPlaceholder(const QString& text, int32_t kind)
{
    const QString trimmed = vb::Trim(text);
    // Unlike IdForStorage, a non-blank text comes back trimmed: "  AB " gives "AB".
    if (!trimmed.isEmpty())
        return trimmed;
    switch (kind) {
    case 0:
    case 1:
        return QString(16, QLatin1Char('-'));
    case 2:
    case 3:
        return QString(20, QLatin1Char('-'));
    default:
        return QStringLiteral("*");
    }
}

void FindPowerEventDates(const QString& model, const QString& serial, OleDate moment, OleDate& before, OleDate& after)
{
    db::Connection conn = OpenDatabase();
    FindPowerEventDates(conn, model, serial, moment, before, after);
}

void FindPowerEventDates(db::Connection& conn, const QString& model, const QString& serial, OleDate moment,
                         OleDate& before, OleDate& after)
{
    // The shared head ends in a space so each statement can append its own "AND ..." conditions;
    // only heads of Types 7 are searched.
    const QString head = QStringLiteral(
        "SELECT p.Dates FROM Log_Head h, Power_Event p WHERE h.SeqNo = p.RelNo AND h.SerialNo = ? AND h.Types = 7 "
        "AND h.Model = ? ");
    const QString when = OleDateToDbText(moment);

    // Any nonzero Power_Type counts as a power-on; descending order makes the first row the latest
    // one before moment.
    db::Statement on = conn.Prepare(head + QStringLiteral("AND p.Dates < ? AND p.Power_Type <> 0 ORDER BY p.Dates DESC"));
    // The serial is bound in its placeholder form because that is how a blank serial is stored;
    // the binds follow the three "?" in order: serial, model, moment.
    on.Bind(1, EmptyIdPlaceholder(serial, 2)).Bind(2, model).Bind(3, when);
    // With no power-on before moment both outputs become moment and the power-off query is never
    // run.
    if (!on.Step()) {
        before = moment;
        after = moment;
        return;
    }
    before = OleDateFromDbText(on.ColumnText(0));

    // Ascending order makes the first row the earliest power-off after moment; with none, after
    // falls back to moment.
    db::Statement off = conn.Prepare(head + QStringLiteral("AND p.Dates > ? AND p.Power_Type = 0 ORDER BY p.Dates"));
    off.Bind(1, EmptyIdPlaceholder(serial, 2)).Bind(2, model).Bind(3, when);
    after = off.Step() ? OleDateFromDbText(off.ColumnText(0)) : moment;
}

QString NewGuidText()
{
    const QUuid id = QUuid::createUuid();
    // A null UUID is reported as the empty text rather than as all-zero digits.
    if (id.isNull())
        return {};
    return id.toString(QUuid::WithoutBraces).toLower();
}

}  // namespace modMain
