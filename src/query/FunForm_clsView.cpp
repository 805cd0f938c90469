// The function object's stored view: the ledger's view row (TSysDBSelect, SType '9') or, for a
// saved query, the query's own row (SType '11'), read into the object and written back.

#include "query/FunForm_cls.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "query/RemindSub_ClsRows_p.h"
#include "query/reminds_cls.h"
#include "rights/CUser_cls.h"

namespace catalogue = ledger::catalogue;

namespace {

ado::RecordsetPtr ledgerViewRow(const QString &name)
{
    return catalogue::queryBound(
        QStringLiteral("Select * from TSysDBSelect where SName=?1 and SType='9' Order By Sel_XH"), {name}, true,
        QStringLiteral("in [FunForm_cls:GetSelectSQL]"));
}

QString signedInName()
{
    return gCurrUser ? gCurrUser->uName : QString();
}

// The saved query's object of the number reads its row again; a number without one is passed over.
void refreshSavedQuery(const QString &number)
{
    try {
        if (gReminds)
            gReminds->Item(number)->Refalsh();
    } catch (const TrappedError &) {
    }
}

// Runs the update of the row numbered by KeyStr (`sql` binds its values, the number last) and, when
// a row was written, lets the saved query's object read it again. Nothing written answers false.
bool updateSavedQueryRow(const QString &sql, const QVariantList &values, const QString &keyStr)
{
    qint64 written = 0;
    try {
        catalogue::connection()->ExecuteBound(sql, values, &written);
    } catch (const TrappedError &) {
        written = 0;
    }
    catalogue::closeConnection();
    if (written == 0)
        return false;
    refreshSavedQuery(keyStr);
    return true;
}

} // namespace

QString FunForm_cls::GetSelectSQL(const QString &pType)
{
    if (SaveToRemind)
        return SQLSelect;
    ado::RecordsetPtr row = ledgerViewRow(pType);
    if (row && row->Eof()) {
        // Every ledger has its view: one missing is made now, whoever reads first.
        const std::shared_ptr<TTable_Cls> table =
            gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(mvarMainTable) : nullptr;
        if (table && !table->WriteDefuleSQLToDB(QString()).isEmpty())
            row = ledgerViewRow(pType);
    }
    if (!row || row->Eof())
        return SQLSelect;
    sName = query::rows::text(*row, QStringLiteral("SName"));
    KeyStr = query::rows::text(*row, QStringLiteral("Sel_XH"));
    setMainTable(query::rows::text(*row, QStringLiteral("SMainTable")));
    ElseTables = query::rows::text(*row, QStringLiteral("SElseTable"));
    SQLSelect = query::rows::text(*row, QStringLiteral("SSQL"));
    SQLHasWhere = query::rows::text(*row, QStringLiteral("SSQLWhere"));
    SQLHasSort = query::rows::text(*row, QStringLiteral("SSQLSort"));
    HasNotViewField = query::rows::text(*row, QStringLiteral("SNotView"));
    SelSortIndex = query::rows::text(*row, QStringLiteral("SIndexField"));
    // What the view holds is the designer's.
    m_viewSelect = SQLSelect;
    m_whereWithUser = QString();
    return SQLSelect;
}

bool FunForm_cls::WriteSelectSQL()
{
    const QString select = designSelect();
    const QString where = designWhere();
    if (SaveToRemind) {
        const std::optional<qint64> number = query::rows::rowNumber(KeyStr);
        if (!number)
            return false;
        return updateSavedQueryRow(
            QStringLiteral("UPDATE TSysDBSelect SET SSQL=?1, SElseTable=?2, SSQLWhere=?3, SUser=?4, SSQLSort=?5 "
                           "WHERE SEL_XH=?6 AND SType='11'"),
            {select, ElseTables, where, signedInName(), SQLHasSort, *number}, KeyStr);
    }
    const ado::RecordsetPtr count = catalogue::queryBound(
        QStringLiteral("Select Count(*) AS N from TSysDBSelect where SName=?1 and SType='9'"), {sName}, false,
        QStringLiteral("in [FunForm_cls:WriteSelectSQL]"));
    const qint64 rows = count && !count->Eof() ? count->Field(0).Value().toLongLong() : -1;
    if (!gSQLAction)
        return false;
    if (rows < 1) {
        // A row made here carries the whole view, as the window holds it.
        return gSQLAction->SQLNotBakBound(
            QStringLiteral("Insert into TSysDBSelect(SName,SMainTable,SSQL,SElseTable,SSQLWhere,SUser,SSQLSort,SType) "
                           "Values(?1,?2,?3,?4,?5,?6,?7,'9')"),
            {sName, mvarMainTable, select, ElseTables, where, signedInName(), SQLHasSort}, true);
    }
    return gSQLAction->SQLNotBakBound(
        QStringLiteral("Update TSysDBSelect Set SSQL=?1, SElseTable=?2, SSQLWhere=?3, SUser=?4, SSQLSort=?5 "
                       "where SName=?6 and SType='9'"),
        {select, ElseTables, where, signedInName(), SQLHasSort, sName}, true);
}

bool FunForm_cls::WriteOnlyWhere()
{
    const std::optional<qint64> number = query::rows::rowNumber(KeyStr);
    if (!number)
        return false;
    return updateSavedQueryRow(QStringLiteral("UPDATE TSysDBSelect SET SSQLWhere=?1 WHERE SEL_XH=?2"),
                               {designWhere(), *number}, KeyStr);
}

bool FunForm_cls::WriteIndexSortSQL()
{
    if (!gSQLAction)
        return false;
    if (SaveToRemind) {
        const bool written = gSQLAction->SQLNotBakBound(
            QStringLiteral("Update TSysDBSelect Set SIndexField=?1 where SName=?2 and SType='11'"),
            {SelSortIndex, Caption()}, true);
        try {
            if (gReminds)
                gReminds->Item(KeyStr)->SortIndex = SelSortIndex;
        } catch (const TrappedError &) {
        }
        return written;
    }
    return gSQLAction->SQLNotBakBound(QStringLiteral("Update TSysDBSelect Set SIndexField=?1 where SName=?2 and SType='9'"),
                                      {SelSortIndex, sName}, true);
}
