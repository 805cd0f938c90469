// A saved query's keys, copy, input fields, statements and report-attachment settings.

#include "query/RemindSub_Cls.h"
#include "query/QueryServices_p.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/ReportAttachConfig.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/AdoErrors.h"
#include "query/RemindSub_ClsRows_p.h"
#include "query/reminds_cls.h"

namespace catalogue = ledger::catalogue;

namespace {

// The join that brings a picture field's stored bytes (TSysFiles, keyed by the field's table, its
// name and the record's key as text) under its own alias, written in the engine's own SQL.
QString pictureJoin(const QString &alias, const TField &field, const QString &keyColumn)
{
    // The left join keeps a record that has no stored picture; its picture column then reads Null.
    // The key is the table name, field name and record number run together: for field Photo of
    // table Goods, record 12 matches GoodsPhoto12.
    return QStringLiteral(" left join TSysFiles ") + alias + QStringLiteral(" on ") + alias
           + QStringLiteral(".FILE_TYPE = (") + catalogue::sqlText(field.FatherTable + field.Name_Str())
           + QStringLiteral(" || CAST(") + keyColumn + QStringLiteral(" AS TEXT)) ");
}

// The autonumber column of the field's table, "table.name", as the user-table catalogue holds it.
QString keyColumnOf(const TField &field)
{
    const std::shared_ptr<TTable_Cls> table =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(field.FatherTable) : nullptr;
    const std::shared_ptr<TField> key = table ? table->AutoField() : nullptr;
    // Without a key column the picture join cannot be written, so the error passes through
    // GetSQLPic and no statement comes back at all, rather than one that lacks the picture.
    if (!key)
        throw TrappedError::objectNotSet();
    return field.FatherTable + QLatin1Char('.') + key->Name_Str();
}

} // namespace

// The copy's RemindID stays empty, so SavetoDB on it finds no row and adds a new one instead of
// overwriting this query's. A field added to the definition has to be added here by hand as well
// as in readDefinition and writeDefinition.
std::shared_ptr<RemindSub_Cls> RemindSub_Cls::Clone() const
{
    auto copy = std::make_shared<RemindSub_Cls>();
    copy->RemindName = RemindName;
    copy->RSQLRela = RSQLRela;
    copy->RSQLTxt = RSQLTxt;
    copy->rMainTable = rMainTable;
    copy->RSQlWhere = RSQlWhere;
    copy->RSQlSort = RSQlSort;
    copy->RInfo = RInfo;
    copy->rApply = rApply;
    copy->RSQlUser = RSQlUser;
    copy->InputField = InputField;
    copy->SortIndex = SortIndex;
    copy->CanWrite = CanWrite;
    copy->GroupStr = GroupStr;
    return copy;
}

QStringList RemindSub_Cls::InputFields() const
{
    // Splitting an empty text would give a list of one empty name, not an empty list.
    if (InputField.isEmpty())
        return {};
    // "Goods.Name,Code" gives Name and Code. Empty items are kept: "A,,B" gives three names, the
    // middle one empty.
    QStringList names = InputField.split(QLatin1Char(','));
    for (QString &name : names) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            name = name.mid(dot + 1);
    }
    return names;
}

QString RemindSub_Cls::GetSQL(const QString &pWhere) const
{
    if (RSQLTxt.isEmpty())
        return QString();
    // An empty pWhere falls back to the stored condition, so a caller cannot lift that condition
    // by passing an empty text.
    return query::analyser().BuildSelect1(QStringLiteral("Select ") + RSQLTxt + QStringLiteral(" From  ") + rMainTable,
                                   rMainTable, pWhere.isEmpty() ? RSQlWhere : pWhere, RSQLRela);
}

ado::RecordsetPtr RemindSub_Cls::ReadData(const QString &pWhere) const
{
    if (!gSQLAction)
        throw TrappedError::objectNotSet();
    return gSQLAction->SQLBakReSet(GetSQL(pWhere), true);
}

// Rebuilds the select list field by field, then lets the analyser insert the extra condition, the
// picture joins and the order into the finished statement. Each of these steps is skipped when its
// text is empty.
QString RemindSub_Cls::GetSQLPic(const QString &pWhere, const QString &pOrder, const QString &pAddWhere) const
{
    if (RSQLTxt.isEmpty())
        return QString();
    SQLAnalyse_cls &sql = query::analyser();
    QStringList items;
    QString joins;
    if (const std::shared_ptr<TTable_Cls> resolved = sql.GetTableBySQL(RSQLTxt, QString())) {
        int pictures = 0;
        for (const std::shared_ptr<TField> &field : resolved->Fields_()) {
            if (field->Type_int() == -4) {
                // Each picture field reads its own stored picture, through a join of its own.
                const QString alias = QStringLiteral("TSysFilesP%1").arg(++pictures);
                // TSysFiles is joined once per picture field, so each join needs its own alias:
                // TSysFilesP1, TSysFilesP2 and so on, counted over picture fields only. The column
                // still comes out under the field's own name.
                items << alias + QStringLiteral(".File_Object  as ") + field->Name_Str();
                joins += pictureJoin(alias, *field, keyColumnOf(*field));
            } else {
                // The table prefix keeps columns of the same name in joined tables apart; a field
                // with no table is written bare.
                items << (field->FatherTable.isEmpty() ? QString() : field->FatherTable + QLatin1Char('.'))
                             + field->Name_Str();
            }
        }
    }
    // Nothing resolved: the query's own select list, so the statement still reads the query.
    const QString list = items.isEmpty() ? RSQLTxt : items.join(QLatin1Char(','));
    // With picture fields the list already names aliases that the From part does not have yet, so
    // the statement is complete only once the joins are inserted below.
    QString statement = sql.BuildSelect1(QStringLiteral("Select ") + list + QStringLiteral(" From  ") + rMainTable,
                                         rMainTable, pWhere.isEmpty() ? RSQlWhere : pWhere, RSQLRela);
    // pAddWhere is applied after the condition has been chosen, so unlike pWhere it does not
    // displace the stored one.
    if (!pAddWhere.isEmpty())
        statement = sql.InsertWhere(statement, pAddWhere);
    if (!joins.isEmpty())
        statement = sql.InertLeftjoin(statement, QStringLiteral("TSysFiles"), joins);
    // Only pOrder sorts the statement; the stored RSQlSort is not consulted here.
    if (!pOrder.isEmpty())
        statement = sql.InsertOrdrtBy(statement, pOrder);
    return statement;
}

// --- report attachments ---------------------------------------------------------------------------

void RemindSub_Cls::SetConFigList(std::shared_ptr<KeyedCollection<QString>> pColl)
{
    // The list is shared with the caller, so later setConfig calls change the caller's list too.
    // Passing null makes the next GetConfigList read the row again.
    m_config = std::move(pColl);
}

std::shared_ptr<KeyedCollection<QString>> RemindSub_Cls::GetConfigList()
{
    // The list is read once and then kept, so a later change of the row shows only after another
    // ReadConfig. While RemindID is 0 the list stays null and each call tries again.
    if (!m_config)
        ReadConfig();
    return m_config;
}

void RemindSub_Cls::ReadConfig()
{
    const qint64 number = query::rows::number(RemindID);
    // A list already in place stays as it is.
    if (number == 0)
        return;
    const ado::RecordsetPtr rows = catalogue::queryBound(
        QStringLiteral("Select Sextend2 from TSysDBSelect Where SType='11' and SEL_XH=?1"), {number}, true,
        QStringLiteral("in [RemindSub_Cls:ReadConfig]"));
    // No recordset, a missing row and a Null column all come down to the empty text, so they parse
    // like a query whose settings were never stored. The parsed list replaces the one held, along
    // with changes not yet written.
    const QString text = rows && !rows->Eof() ? query::rows::text(*rows, QStringLiteral("Sextend2")) : QString();
    m_config = ReportAttachConfig::Parse(text);
}

bool RemindSub_Cls::WriteConfig()
{
    try {
        // An absent list is read first, inside the try, so a conversion error from a bad RemindID
        // is also logged and answered with false.
        const std::shared_ptr<KeyedCollection<QString>> list = GetConfigList();
        if (!list)
            throw TrappedError::objectNotSet();
        qint64 written = 0;
        catalogue::connection()->ExecuteBound(
            QStringLiteral("UPDATE TSysDBSelect SET Sextend2 = ?1 WHERE SType='11' AND SEL_XH = ?2"),
            {ReportAttachConfig::Compose(*list), query::rows::number(RemindID)}, &written);
        catalogue::closeConnection();
        // An UPDATE that matches no row is no error to the database, for instance when the query
        // has been deleted meanwhile. The count turns it into one, so the caller does not get true
        // for settings that were not stored.
        if (written == 0)
            throw ado::objectError(ado::ObjectFault::NoCurrentRecord, ado::recordsetSource());
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Write SelConfig]"), 1);
        return false;
    }
}

QString RemindSub_Cls::Config(const QString &PKEy)
{
    const std::shared_ptr<KeyedCollection<QString>> list = GetConfigList();
    if (!list)
        throw TrappedError::objectNotSet();
    // The answer is a copy of the item; changing it does not reach the list, which is what
    // setConfig is for.
    return *list->Item(PKEy);
}

void RemindSub_Cls::setConfig(const QString &PKEy, const QString &value)
{
    const std::shared_ptr<KeyedCollection<QString>> list = GetConfigList();
    if (!list)
        throw TrappedError::objectNotSet();
    // An existing item is overwritten in place, as adding is only for a key not yet listed. Either
    // way only the list in memory changes until WriteConfig runs.
    if (list->Exists(PKEy)) {
        *list->Item(PKEy) = value;
        return;
    }
    list->Add(std::make_shared<QString>(value), PKEy);
}

std::shared_ptr<reminds_cls> RemindSub_Cls::GetReminds()
{
    // Later calls hand out this same list, so callers share what they put in it. After SetReminds
    // with null a fresh empty list is made.
    if (!m_reminds)
        m_reminds = std::make_shared<reminds_cls>();
    return m_reminds;
}
