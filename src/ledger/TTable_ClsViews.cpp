// The table object's definitions kept in other system tables: computed columns, the default view
// row and its settings text, continuation rules, relations, and the user's default related table.

#include "ledger/TTable_Cls.h"
#include "ledger/ReportAttachConfig.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/SignedInUser.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <QStringList>

namespace catalogue = ledger::catalogue;

namespace {

// Builds the place text that goes with a failed query, so that a log entry names both the member
// and the table. For member GetRsql and table A1 it gives " in [TTable_Cls:GetRsql]
// TableName_str=[A1]".
QString position(const char *member, const QString &tableName)
{
    return QStringLiteral(" in [TTable_Cls:") + QLatin1String(member) + QStringLiteral("] TableName_str=[") + tableName
           + QLatin1Char(']');
}

// Goes through NzValue with an empty string as the fallback, so a Null column can be stored in a
// plain text member.
QString textOf(ado::Recordset &rows, const QString &column)
{
    return PublicFunction_Bas::NzValue(rows.Field(column).Value(), QString()).toString();
}

qint32 numberOf(ado::Recordset &rows, const QString &column)
{
    return vb::CLng(PublicFunction_Bas::NzValue(rows.Field(column).Value(), 0));
}

} // namespace

// Appends one field per TSysVFields row, in VFC_XH order, to the fields already held; nothing is
// cleared first. Rows are chosen by pKeyStr, while the log position uses this object's own name,
// so the two may differ. Returns the object itself so that calls can be chained.
TTable_Cls &TTable_Cls::GetVTableByKEy(const QString &pKeyStr)
{
    const ado::RecordsetPtr rows =
        catalogue::queryBound(QStringLiteral("SELECT * FROM TSysVFields WHERE VFC_Tablename = ?1 ORDER BY VFC_XH"),
                              {pKeyStr}, false, position("GetVTableByKEy", TableName_str));
    // A missing set is raised as an error here, unlike in GetRsql, where it counts as no rows. An
    // empty set is normal and simply adds nothing.
    if (!rows)
        throw TrappedError::objectNotSet();
    for (; !rows->Eof(); rows->MoveNext()) {
        auto field = std::make_shared<TField>();
        field->LoadVFieldRow(*rows);
        m_fields->AddField(field);
    }
    return *this;
}

// Makes an unconnected record set with columns but no rows, shaped after the fields. Null means
// there are no fields; a field that cannot be turned into a column is skipped, so the set may have
// fewer columns than the table has fields.
ado::RecordsetPtr TTable_Cls::GetVReset() const
{
    if (m_fields->Count() == 0)
        return nullptr;
    const ado::RecordsetPtr columns = ado::Recordset::create();
    for (const std::shared_ptr<TField> &field : std::as_const(*m_fields)) {
        try {
            QString name = field->cViewName_str();
            // A field taken from another table is prefixed with that table's caption, which keeps
            // equal captions apart: "Date" from a table captioned "Orders" becomes "Orders.Date".
            // If the owner is not loaded, the field is left out.
            if (!field->FatherTable.isEmpty()) {
                const std::shared_ptr<TTable_Cls> owner =
                    gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(field->FatherTable) : nullptr;
                if (!owner)
                    continue;
                name = owner->TableCaption() + QLatin1Char('.') + name;
            }
            if (!gDBEdit)
                continue;
            const auto type = ado::DataTypeEnum(gDBEdit->toDBtype(field->Type_int()));
            // A record set takes a column name once, and has no column of an unknown type.
            if (type == ado::adEmpty || columns->Fields().indexOf(name) >= 0)
                continue;
            columns->Fields().Append(name, type, 100, ado::adFldUnspecified);
        } catch (const TrappedError &) {
            // The column is left out; the others are still made.
        }
    }
    try {
        // The set has no connection, so its cursor must be on the client side. ADO accepts this
        // setting, like new columns, only while the set is closed, hence before Open.
        columns->setCursorLocation(ado::adUseClient);
        columns->Open(QString(), nullptr, ado::adOpenUnspecified, ado::adLockUnspecified, ado::adCmdUnspecified);
    } catch (const TrappedError &) {
        // Without a column the set stays closed.
    }
    return columns;
}

// Creates the table's default view row (SType '9') if it has none. The result has three values:
// empty when a row exists or the count failed, "True" when the insert gave a result, "False" when
// it did not. An empty pSQL is stored as " * ".
QString TTable_Cls::WriteDefuleSQLToDB(const QString &pSQL)
{
    const QString where = position("WriteDefuleSQLToDB", TableName_str);
    const ado::RecordsetPtr count = catalogue::queryBound(
        QStringLiteral("SELECT Count(*) FROM TSysDBSelect WHERE SType = '9' AND SMainTable = ?1"), {TableName_str},
        true, where);
    // A row that could not be counted may be there: never write a second one.
    if (!count || count->Eof() || count->Field(0).Value().toLongLong() != 0)
        return QString();
    const SignedInUser *const user = CurrentSignedInUser();
    if (!user)
        throw TrappedError::objectNotSet();
    const ado::RecordsetPtr inserted = catalogue::queryBound(
        QStringLiteral("INSERT INTO TSysDBSelect (SName, SMainTable, SSQL, SElseTable, SSQLWhere, SUser, SSQLSort, "
                       "SType) VALUES (?1, ?2, ?3, '', '', ?4, '', '9')"),
        {m_caption, TableName_str, pSQL.isEmpty() ? QStringLiteral(" * ") : pSQL, user->signedInName()}, true, where);
    return inserted ? QStringLiteral("True") : QStringLiteral("False");
}

// Returns the text of the first loaded rule with the given type, or an empty string. The rules are
// read from TSysGoOn on the first call and served from memory afterwards, so later changes to that
// table are not seen through a list already loaded.
QString TTable_Cls::GetRsql(qint32 pSqlType)
{
    if (!m_rules) {
        // Kept from the start, so that a read that finds nothing or fails is not repeated.
        m_rules = std::make_unique<KeyedCollection<TTableSQL_Cls>>();
        const ado::RecordsetPtr rows =
            catalogue::queryBound(QStringLiteral("SELECT * FROM TSysGoOn WHERE GName = ?1"), {TableName_str}, true,
                                  position("GetRsql", TableName_str));
        for (; rows && !rows->Eof(); rows->MoveNext()) {
            auto rule = std::make_shared<TTableSQL_Cls>();
            rule->settID(numberOf(*rows, QStringLiteral("GID")));
            rule->settType(qint16(numberOf(*rows, QStringLiteral("GType"))));
            rule->setSelSQl(textOf(*rows, QStringLiteral("GTable")));
            rule->settExp(textOf(*rows, QStringLiteral("GExp")));
            m_rules->Add(rule, QString::number(rule->tID()));
        }
    }
    for (const std::shared_ptr<TTableSQL_Cls> &rule : std::as_const(*m_rules)) {
        if (rule->tType() == pSqlType)
            return rule->SelSQl();
    }
    return QString();
}

// Reads the relations on first use. The reference is valid even after a failed read, because
// GetRaleTables creates the list before it queries. A later GetRaleTables call replaces that list,
// so do not hold the reference across it.
DB_TbaleKeys &TTable_Cls::Rales()
{
    if (!m_relations)
        GetRaleTables();
    return *m_relations;
}

bool TTable_Cls::GetRaleTables()
{
    m_relations = std::make_shared<DB_TbaleKeys>();
    try {
        // Finding no rows is not an error, so true can go with an empty list. If reading throws,
        // relations added up to then stay in the list, and Rales() does not try again by itself.
        TTables_cls::ReadRelationsOf(TableName_str, *m_relations);
        return true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral(" in [TTable_Cls:GetRaleTables] TableName_str=[") + TableName_str
                                         + QLatin1Char(']'),
                                     1);
        PublicFunction_Bas::ClearLastError();
        return false;
    }
}

// Matches either side of a relation, ignoring letter case, and returns the first hit. Callers that
// need the direction must look at tType.
std::shared_ptr<DB_TbaleKey> TTable_Cls::FindRaleByTable(const QString &Ptable)
{
    for (const std::shared_ptr<DB_TbaleKey> &relation : Rales()) {
        if (relation->PkTable.compare(Ptable, Qt::CaseInsensitive) == 0
            || relation->FkTable.compare(Ptable, Qt::CaseInsensitive) == 0)
            return relation;
    }
    return nullptr;
}

// Lists the table at the other end of each relation. Type 1 means this table is the main one, so
// the sub table is named; type 2 is the reverse. For B with A as its main table and C as its sub
// table, read in that order, the result is "A|C".
QString TTable_Cls::GetRaleStr()
{
    QStringList names;
    for (const std::shared_ptr<DB_TbaleKey> &relation : Rales()) {
        if (relation->tType == 2)
            names << relation->PkTable;
        else if (relation->tType == 1)
            names << relation->FkTable;
    }
    return names.join(QLatin1Char('|'));
}

// Builds a join condition such as " on A.[ID]=B.[AID] ". The outer spaces let it be set straight
// between other SQL parts; without a relation the result is empty.
QString TTable_Cls::GetRaleByTable(const QString &Ptable)
{
    const std::shared_ptr<DB_TbaleKey> relation = FindRaleByTable(Ptable);
    if (!relation)
        return QString();
    return QStringLiteral(" on ") + relation->PkTable + QStringLiteral(".[") + relation->PKfield + QStringLiteral("]=")
           + relation->FkTable + QStringLiteral(".[") + relation->Fkfield + QStringLiteral("] ");
}

// Shares the caller's list rather than copying it, so later edits show on both sides. Passing null
// makes the next GetConfigList read the stored settings again.
void TTable_Cls::SetConFigList(std::shared_ptr<KeyedCollection<QString>> pColl)
{
    m_config = std::move(pColl);
}

std::shared_ptr<KeyedCollection<QString>> TTable_Cls::GetConfigList()
{
    if (!m_config)
        ReadConfig();
    return m_config;
}

// Replaces the list in memory, dropping changes not yet written. It takes the row with the lowest
// Sel_XH, the same one WriteConfig updates. With an empty table name nothing is read and the list
// stays as it was, possibly null.
void TTable_Cls::ReadConfig()
{
    if (TableName_str.isEmpty())
        return;
    const ado::RecordsetPtr rows = catalogue::queryBound(
        QStringLiteral("SELECT Sextend2 FROM TSysDBSelect WHERE SType = '9' AND SMainTable = ?1 ORDER BY Sel_XH"),
        {TableName_str}, true, position("ReadConfig", TableName_str));
    m_config = ReportAttachConfig::Parse(rows && !rows->Eof() ? textOf(*rows, QStringLiteral("Sextend2")) : QString());
}

// Failures are logged and not passed on, so the caller gets no sign that the settings were not
// stored.
void TTable_Cls::WriteConfig()
{
    try {
        if (!m_config)
            ReadConfig();
        if (!m_config)
            throw TrappedError::objectNotSet();
        // A setting the list lacks keeps its default, so the others are still written.
        qint64 written = 0;
        catalogue::connection()->ExecuteBound(
            QStringLiteral("UPDATE TSysDBSelect SET Sextend2 = ?1 WHERE Sel_XH = (SELECT Min(Sel_XH) FROM "
                           "TSysDBSelect WHERE SType = '9' AND SMainTable = ?2)"),
            {ReportAttachConfig::Compose(*m_config), TableName_str}, &written);
        catalogue::closeConnection();
        // No updated row means the table has no default view row. The error is raised only to
        // reach the handler below and be logged.
        if (written == 0)
            throw ado::objectError(ado::ObjectFault::NoCurrentRecord, ado::recordsetSource());
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[In Write SelConfig]"), 1);
    }
}

QString TTable_Cls::Config(const QString &PKEy)
{
    const std::shared_ptr<KeyedCollection<QString>> list = GetConfigList();
    if (!list)
        throw TrappedError::objectNotSet();
    return *list->Item(PKEy);
}

// The list is read first, so that writing it back keeps the settings that were not changed.
void TTable_Cls::setConfig(const QString &PKEy, const QString &value)
{
    const std::shared_ptr<KeyedCollection<QString>> list = GetConfigList();
    if (!list)
        throw TrappedError::objectNotSet();
    // An existing entry is removed before the new one is added under the same key. Only the list
    // in memory changes; WriteConfig stores it.
    if (list->Exists(PKEy))
        list->Remove(PKEy);
    list->Add(std::make_shared<QString>(value), PKEy);
}

// An empty cache means "not read yet", so a user without a default table is asked again on each
// call.
QString TTable_Cls::RaleTableDefule()
{
    if (m_raleTable.isEmpty()) {
        if (SignedInUser *const user = CurrentSignedInUser())
            m_raleTable = user->GetRaleTable(TableName_str);
    }
    return m_raleTable;
}

void TTable_Cls::setRaleTableDefule(const QString &value)
{
    if (SignedInUser *const user = CurrentSignedInUser())
        user->SetRaleTable(TableName_str, value);
    // The cache is cleared instead of being set to the new value, so the next read takes whatever
    // the user object then reports.
    m_raleTable.clear();
}
