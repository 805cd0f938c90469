#include "ledger/TTables_cls.h"

#include "base/Globals.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

std::shared_ptr<TTables_cls> TTables_cls::LetByRecordset(const ado::RecordsetPtr &pReset)
{
    auto result = std::make_shared<TTables_cls>();
    if (!pReset)
        return result;
    if (!pReset->Bof() || !pReset->Eof())
        pReset->MoveFirst();

    const auto value = [&pReset](const char *column) { return pReset->Field(QLatin1String(column)).Value(); };
    std::shared_ptr<TTable_Cls> table;
    QString previousName;
    for (; !pReset->Eof(); pReset->MoveNext()) {
        const QString tableName = value("Tablename").toString();
        if (!table || tableName != previousName) {
            previousName = tableName;
            table = std::make_shared<TTable_Cls>();
            table->TableName_str = tableName;
            table->setTableCaption(value("TableViewname").toString());
            // Columns catalogued for a table that has no catalogue row of its own: an "other table".
            const QVariant kind = value("SysTableType");
            table->TableType_int = kind.isNull() ? 0 : vb::CLng(kind);
            result->AddItem(table);
        }
        const QVariant type = value("SysFieldType");
        const QVariant unique = value("SysSelect");
        const QVariant mustInput = value("SysMustInput");
        table->Fields_().Add(value("SysFiledName").toString(), value("SysFiledViewName").toString(),
                             type.isNull() ? qint16(-2) : vb::CInt(type), 0, false, value("ElseAction").toString(),
                             false, false,
                             unique.typeId() == QMetaType::QString && unique.toString() == QLatin1String("True"),
                             !mustInput.isNull() && vb::CDbl(mustInput) != 0.0, QString(), 1, QString(),
                             table->TableName_str);
    }
    return result;
}

std::shared_ptr<TTable_Cls> TTables_cls::AddItem(const std::shared_ptr<TTable_Cls> &pTtable)
{
    m_tables.Add(pTtable, pTtable->TableName_str);
    return pTtable;
}

std::shared_ptr<TTable_Cls> TTables_cls::Item(const QString &key) const
{
    return m_tables.Exists(key) ? m_tables.Item(key) : nullptr;
}

std::shared_ptr<TTable_Cls> TTables_cls::Item(qint32 position) const
{
    return position >= 1 && position <= m_tables.Count() ? m_tables.Item(position) : nullptr;
}

bool TTables_cls::HasTable(const QString &pTableName) const
{
    for (const std::shared_ptr<TTable_Cls> &table : m_tables) {
        if (table->TableName_str.compare(pTableName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::shared_ptr<TField> TTables_cls::FindtField(const QString &pFieldName) const
{
    const QString wanted = pFieldName.toUpper();
    for (const std::shared_ptr<TTable_Cls> &table : m_tables) {
        for (const std::shared_ptr<TField> &field : table->Fields_()) {
            if (field->Name_Str().toUpper() == wanted)
                return field;
        }
    }
    return nullptr;
}

bool TTables_cls::CompareTables(const TTables_cls &pTables)
{
    bool added = false;
    for (const std::shared_ptr<TTable_Cls> &reference : pTables) {
        const std::shared_ptr<TTable_Cls> table = Item(reference->TableName_str);
        if (!table) {
            reference->TableState_ = 5;
            AddItem(reference);
            added = true;
            continue;
        }
        for (const std::shared_ptr<TField> &field : reference->Fields_()) {
            if (table->HasFields(field->Name_Str()))
                continue;
            table->TableState_ = 6;
            if (table->Fields_().AddItem(*field, QString(), QString())) {
                table->Fields_().Item(field->Name_Str())->setField_State(5);
                added = true;
            }
        }
    }
    return added;
}

bool TTables_cls::SaveTables()
{
    bool allSaved = true;
    for (const std::shared_ptr<TTable_Cls> &table : m_tables)
        allSaved = table->SaveFieldsToDB() && allSaved;
    return allSaved;
}

bool TTables_cls::SaveTableToSysTable()
{
    bool allWritten = true;
    for (const std::shared_ptr<TTable_Cls> &table : m_tables)
        allWritten = table->SaveTableToSysTable(true) && allWritten;
    return allWritten;
}

ado::RecordsetPtr TTables_cls::ReadTableRaletionS(const QString &PMaintable)
{
    if (!gDBBase || !gSQLAction)
        return nullptr;
    gDBBase->OpenConnection(QString());
    const QString name = ledger::catalogue::sqlText(PMaintable.trimmed());
    return gSQLAction->SQLBakReSet(QStringLiteral("Select * from TSysTableRelation Where MainTable=") + name
                                       + QStringLiteral(" OR subTable=") + name,
                                   false);
}
