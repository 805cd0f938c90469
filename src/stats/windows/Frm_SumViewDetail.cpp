// The statistic window's detail rows: the ledger records behind the active cell of the cross
// table, shown in the window's one detail view.

#include "stats/windows/Frm_SumView.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "core/CallByName.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DataHelpers.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/spread/SheetView.h"
#include "query/DB_TableData.h"
#include "stats/AnalyzeData_Cls.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

namespace {

// The catalogue type of a "table.field" the statistic reads; 0 when the catalogue has no such field.
qint32 sumDetailFieldType(const QString &reference)
{
    const qsizetype dot = reference.indexOf(QLatin1Char('.'));
    if (dot < 0 || !gDBBase || !gDBBase->UserTable)
        return 0;
    const std::shared_ptr<TTable_Cls> table = gDBBase->UserTable->Item(reference.left(dot).trimmed());
    const QString field = reference.mid(dot + 1).trimmed();
    if (!table || !table->HasFields(field))
        return 0;
    return table->Fields_().Item(field)->Type_int();
}

// "name = value" for a cell's text. A date column's cell shows the stored date (with its time of
// day when it has one), which the column holds as a date and time: it is compared as a date.
QString sumDetailEquals(const QString &name, const QString &text)
{
    const QString value = text.trimmed();
    if (gDBEdit && sumDetailFieldType(name) == -5 && vb::IsDate(value)) {
        const QString stored = vb::dateToStorageText(vb::CDate(value));
        if (!stored.isEmpty())
            return name + QStringLiteral(" =") + gDBEdit->toSQLstrByType(stored, -5);
    }
    return name + QStringLiteral(" =") + PublicFunction_Bas::SqlTextLiteral(value);
}

// The condition on the records behind the active cell: its row's group values and its column's
// value (or month), then the statistic's fixed condition and the filter of the last refresh.
// Cell and header texts reach the statement as quoted literals.
QString sumDetailWhere(const AnalyzeData_Cls &statistic, const spread::SheetView &grid)
{
    const spread::SheetModel &sheet = *grid.sheet();
    const QString none = QStringLiteral("[无]");
    const QString groupNames = statistic.GroupColNames;
    const QStringList names = groupNames.isEmpty() ? QStringList() : groupNames.split(QLatin1Char(','));
    const int groups = int(names.size());
    const int row = grid.activeRow();
    const int col = grid.activeCol();
    QString where;
    for (int i = 0; i < groups; ++i) {
        const QString &name = names.at(i);
        const QString text = sheet.text(i + 1, row);
        if (text != none)
            where += QLatin1Char('(') + sumDetailEquals(name, text) + QLatin1Char(')') + QStringLiteral(" AnD ");
        else
            where += QLatin1Char('(') + name + QStringLiteral(" ='' OR ") + name + QStringLiteral(" is null )")
                     + QStringLiteral(" AnD ");
    }
    if (col > groups) {
        const QString header = sheet.text(col, 0);
        const QString to = statistic.ToColName();
        const bool date = statistic.GetTOColType() == -5;
        if (header != none) {
            if (date)
                where += QStringLiteral("( month(") + to + QStringLiteral(") =") + QString::number(col - groups)
                         + QLatin1Char(')') + QStringLiteral(" AnD ");
            else
                where += QLatin1Char('(') + sumDetailEquals(to, header) + QLatin1Char(')') + QStringLiteral(" AnD ");
        } else if (date) {
            where += QLatin1Char('(') + to + QStringLiteral(" is null )") + QStringLiteral(" AnD ");
        } else {
            where += QLatin1Char('(') + to + QStringLiteral(" ='' Or ") + to + QStringLiteral(" is null )")
                     + QStringLiteral(" AnD ");
        }
    }
    if (!where.isEmpty())
        where.chop(4);
    if (!statistic.SqlWhere.isEmpty())
        where = where.isEmpty() ? QStringLiteral(" (") + statistic.SqlWhere + QLatin1Char(')')
                                : where + QStringLiteral(" AND (") + statistic.SqlWhere + QLatin1Char(')');
    if (!statistic.UserWhere.isEmpty()) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        where += QLatin1Char('(') + statistic.UserWhere + QLatin1Char(')');
    }
    // The user's rights condition of the last refresh: the records behind a cell are his alone.
    if (!statistic.RightsWhere.isEmpty()) {
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        where += QLatin1Char('(') + statistic.RightsWhere + QLatin1Char(')');
    }
    return where;
}

} // namespace

void Frm_SumView::ShowDetailRows()
{
    if (!m_statistic)
        return;
    QString refusal;
    const QString select = detailSelectList(&refusal);
    if (!refusal.isEmpty()) {
        MessageHandler::current().showTip(refusal, 2, QString());
        return;
    }
    auto data = std::make_shared<DB_TableData>();
    data->setMainTable(m_statistic->MainTable);
    data->SqlSel = select;
    data->ElseTables = m_statistic->ElseTable;
    data->SqlWhere = sumDetailWhere(*m_statistic, *fpSpd_grid);
    if (!m_detailView)
        m_detailView = WindowRegistry::Create(QStringLiteral("Frm_GridView"), this);
    if (!m_detailView)
        return;
    CallByName(m_detailView, "SetConfig", {QVariant::fromValue(data)});
    execModal(m_detailView);
}
