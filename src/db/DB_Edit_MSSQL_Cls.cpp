/*
 * Changes the structure of a PostgreSQL database and supplies this database's variations on the
 * shared type conversions. A schema operation typically runs inside reported(), which turns a
 * raised TrappedError into a logged message and a result. Inside it, SetConnection() comes first,
 * because reading the schema and running statements both work on Connection_ADO. PostgresSchema
 * then gives a snapshot of the table, the method compares it with what is wanted and collects
 * statements as text, and runInTransaction sends them together. Checks that raise errors come
 * before that last step, so a refused change has sent nothing from its own list. Text and memo
 * columns share one server type, so the declared type is also written into the column's comment
 * when a column is altered or renamed.
 */
#include "db/DB_Edit_MSSQL_Cls.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "db/AdoTypeName.h"
#include "db/ColumnNameRule_p.h"
#include "db/DB_Base_cls.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/dialect/SqlDialect.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/schema/PostgresSchema.h"
#include "platform/ado/TransactionGuard.h"

using ado::schema::PostgresSchema;

namespace {

// Names go to the server in the program's brackets, which the record-set layer turns into the
// server's quoted names; the server compares them without regard to case.
QString bracketed(const QString &name)
{
    // Statements here put table, column, index and constraint names through this function, while
    // server types from serverType go in bare.
    return ado::SqlDialect::programName(name);
}

// The server's own type for ALTER COLUMN, which the record-set layer passes as written.
QString serverType(qint16 fieldType)
{
    // Text and memo both become citext, PostgreSQL's case-insensitive text type, which carries no
    // length. The default branch takes integers (0) and flags (-7), so a flag is stored as a
    // number. AlterField returns before calling this for an autonumber (-6).
    switch (fieldType) {
    case -1:
        return QStringLiteral("double precision");
    case -2:
    case -3:
        return QStringLiteral("citext");
    case -4:
        return QStringLiteral("bytea");
    case -5:
        return QStringLiteral("timestamp(0)");
    default:
        return QStringLiteral("integer");
    }
}

// Raised by AddField and ChangeTableKeyField while they are still collecting statements, so the
// table keeps the key it has.
TrappedError primaryKeyExists()
{
    return TrappedError(qint32(0x80040E37u), ado::dbFaultSource(), QStringLiteral("Primary key already exists."),
                        5003283);
}

} // namespace

// Runs the statements in list order on Connection_ADO, which must be set already. An error in one
// of them leaves the function before commit(), so the list takes effect as a whole or not at all.
// An empty list is allowed and changes nothing; ChangeTableKeyField can pass one.
void DB_Edit_MSSQL_Cls::runInTransaction(const QStringList &statements)
{
    ado::TransactionGuard transaction(*Connection_ADO);
    for (const QString &sql : statements)
        Connection_ADO->Execute(sql);
    transaction.commit();
}

// Builds the statement that records a column's name and declared type, separated by a tab, as the
// column's comment. For column Price and type Varchar(255) the text is "Price", a tab, then
// "Varchar(255)". As the name is part of the text, a rename has to write it again.
QString DB_Edit_MSSQL_Cls::commentStatement(const QString &table, const QString &column, const QString &type) const
{
    // The three values go into one arg() call, which fills the places in a single pass, so a name
    // that itself contains "%1" is not substituted again.
    return QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3")
        .arg(bracketed(table), bracketed(column), textLiteral(column + QLatin1Char('\t') + type));
}

// Gives the declared type with its size and a trailing space, ready to be followed by further
// clauses. A non-zero size is written as it stands; for size 0, text gets (255) and memo (4000),
// and other types get no size. So a text field of size 50 ends in "(50) " and one of size 0 in
// "(255) ". A type code without a name raises an error in declaredTypeName.
QString DB_Edit_MSSQL_Cls::columnType(const TField &field)
{
    QString type = bracketed(declaredTypeName(field.Type_int())) + QLatin1Char(' ');
    if (field.Size_Int() != 0)
        type += QStringLiteral("(%1) ").arg(field.Size_Int());
    else if (field.Type_int() == -3)
        type += QStringLiteral("(4000) ");
    else if (field.Type_int() == -2)
        type += QStringLiteral("(255) ");
    return type;
}

// --- type conversions -----------------------------------------------------------------------

QString DB_Edit_MSSQL_Cls::toSQLstrByType(const QString &pValue, qint16 pType)
{
    return sqlLiteral(pValue, pType, QLatin1Char('\''));
}

qint16 DB_Edit_MSSQL_Cls::toDBtype(qint16 pSysType_int)
{
    // Memo is a long nvarchar column here, dates the server's date type.
    return adoTypeOf(pSysType_int, ado::adVarWChar, ado::adDBDate);
}

qint32 DB_Edit_MSSQL_Cls::toSysType(const QVariant &pType, qint32 pSize)
{
    // Text and memo are both nvarchar columns here: the size tells them apart.
    const qint32 type = sysTypeOf(pType);
    // The limit lies between the default sizes that columnType writes: 255 stays text (-2), 4000
    // becomes memo (-3), and exactly 500 is still text. Changing those defaults or this limit
    // means checking the other. Types other than text pass through whatever their size.
    return type == -2 && pSize > 500 ? -3 : type;
}

// --- tables ---------------------------------------------------------------------------------

bool DB_Edit_MSSQL_Cls::CreatTableBySysTable(TTable_Cls *pName_str, const QString &)
{
    // Builds one CREATE TABLE statement from the definition's fields, plus a separate index
    // statement for each unique column that is not a key, and runs them in one transaction. The
    // definition is updated along the way with default sizes and states, so it is both input and
    // output.
    return reported([&] { return createPosition(*pName_str); },
                    [&] {
                        SetConnection();
                        const QString table = pName_str->TableName_str;
                        QString sql = QStringLiteral("CREATE TABLE  ") + bracketed(table) + QLatin1Char('(');
                        QStringList indexes;
                        // The field collection counts from 1, so the last index is Count() itself.
                        for (qint32 i = 1; i <= pName_str->Fields_().Count(); ++i) {
                            TField &field = *pName_str->Fields_().Item(i);
                            schemanames::requireColumnName(field.Name_Str());
                            QString declaration = bracketed(field.Name_Str()) + QStringLiteral("  ") + columnType(field);
                            // columnType has just written these same defaults into the statement;
                            // storing them in the field keeps the definition in step with the
                            // column. The numbers must stay equal to those in columnType.
                            if (field.Size_Int() == 0 && field.Type_int() == -3)
                                field.setSize_Int(4000);
                            else if (field.Size_Int() == 0 && field.Type_int() == -2)
                                field.setSize_Int(255);
                            // PostgreSQL index names are unique within a schema, not within a
                            // table, so the name is formed from the table as well as PK_ID.
                            const QString key = QStringLiteral(" CONSTRAINT %1 PRIMARY KEY ")
                                                    .arg(bracketed(ado::schema::storedIndexName(table, QStringLiteral("PK_ID"))));
                            // An autonumber becomes the primary key whether or not its key flag is
                            // set. Neither key branch adds a null clause or a unique index from
                            // the field's flags, because a primary key already makes the column
                            // unique and not null.
                            if (field.Type_int() == -6) {
                                declaration += QStringLiteral(" IDENTITY (1, 1) NOT NULL") + key;
                            } else if (field.IsKey_bol()) {
                                declaration += key;
                            } else {
                                // An empty literal means the field has no default, and the DEFAULT
                                // clause is then left out.
                                const QString value = defaultLiteral(field);
                                if (!value.isEmpty())
                                    declaration += QStringLiteral(" DEFAULT ") + value + QLatin1Char(' ');
                                declaration += field.NotNull_bol() ? QStringLiteral(" NOT NULL ") : QStringLiteral(" NULL ");
                                // The index can only be created once the table exists, so it is
                                // kept aside and run after it. The "Rale_" prefix plus the column
                                // name is what SAVEDBFieldProperty later searches for to learn
                                // whether the column is unique, so the two must agree.
                                if (field.Unique_bol())
                                    indexes << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                                   .arg(bracketed(ado::schema::storedIndexName(
                                                            table, QStringLiteral("Rale_") + field.Name_Str())),
                                                        bracketed(table), bracketed(field.Name_Str()));
                            }
                            sql += QStringLiteral("\r\n") + declaration + QLatin1Char(',');
                            field.setField_State(1);
                        }
                        // Each column declaration ends in a comma; the one after the last column
                        // is cut off before the bracket closes.
                        sql.chop(1);
                        sql += QLatin1Char(')');
                        // Comes before anything is sent, so a definition with more than one key
                        // column fails without touching the database.
                        checkSingleKey(*pName_str);
                        runInTransaction(QStringList{sql} + indexes);
                        // Reached only after the commit, so a failed creation leaves TableState_
                        // as it was.
                        pName_str->TableState_ = 1;
                        return true;
                    });
}

bool DB_Edit_MSSQL_Cls::CreatTableByName(const QString &pName_str, const QString &pKeyField)
{
    // The key constraint gets the same PK_ID based name as in CreatTableBySysTable, so both ways
    // of creating a table name their key alike.
    return reported([&] { return createByNamePosition(pName_str, pKeyField); },
                    [&] {
                        SetConnection();
                        runInTransaction({QStringLiteral("CREATE TABLE %1 (%2 [Integer] IDENTITY (1, 1) NOT NULL "
                                                         "CONSTRAINT %3 PRIMARY KEY)")
                                              .arg(bracketed(pName_str), bracketed(pKeyField),
                                                   bracketed(ado::schema::storedIndexName(pName_str,
                                                                                          QStringLiteral("PK_ID"))))});
                        return true;
                    });
}

bool DB_Edit_MSSQL_Cls::DropTableByName(const QString &pTableName)
{
    // An empty name is logged directly and a connection that is not open gives false without a
    // report; only the DROP itself runs inside reported(). The single statement needs no
    // transaction of its own.
    SetConnection();
    if (pTableName.isEmpty()) {
        PublicFunction_Bas::LogError(missingName(), dropTablePosition(pTableName), 1);
        return false;
    }
    if (Connection_ADO->State() != ado::adStateOpen)
        return false;
    return reported([&] { return dropTablePosition(pTableName); },
                    [&] {
                        Connection_ADO->Execute(QStringLiteral("DROP TABLE ") + bracketed(pTableName));
                        return true;
                    });
}

// --- columns --------------------------------------------------------------------------------

bool DB_Edit_MSSQL_Cls::AddField(const QString &pTableName, TField *pField)
{
    // Adds the column and, for a key field, the primary key in the same transaction. The
    // isDuplicateColumn handler decides the result after an error: a column that is already there
    // is still logged, but the caller gets true, while other errors give false.
    return reported(
        [&] { return addFieldPosition(pTableName, *pField); },
        [&] {
            schemanames::requireColumnName(pField->Name_Str());
            SetConnection();
            const ado::schema::Table table = PostgresSchema(Connection_ADO).table(pTableName);
            if (table.columnIndex(pField->Name_Str()) >= 0)
                throw columnExists(pTableName, pField->Name_Str());
            // The column gets the size of its kind; an autonumber is added as a plain integer.
            TField column;
            // Only the type code is copied, so the size, default, must-input and unique flags of
            // pField do not reach the statement. The column is declared NULL, which lets it be
            // added to a table that already holds rows.
            column.setType_int(pField->Type_int());
            QStringList statements{QStringLiteral("ALTER TABLE %1 ADD %2 %3 NULL")
                                       .arg(bracketed(pTableName), bracketed(pField->Name_Str()), columnType(column))};
            if (pField->IsKey_bol()) {
                // A table can have only one primary key. Raising the error here, before
                // runInTransaction, means the column is not added either.
                if (table.primaryKeyIndex() >= 0)
                    throw primaryKeyExists();
                statements << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
                                  .arg(bracketed(pTableName),
                                       bracketed(ado::schema::storedIndexName(pTableName, QStringLiteral("PP_ID"))),
                                       bracketed(pField->Name_Str()));
            }
            runInTransaction(statements);
            return true;
        },
        isDuplicateColumn);
}

// Works in a fixed order: rename, then key, then type. The rename and the key change go through
// methods that run their own transactions, so they are already committed when the type change
// starts and a failure there does not undo them.
bool DB_Edit_MSSQL_Cls::AlterField(const QString &pTableName, QString &pOldField, TField *pField)
{
    return reported([&] { return alterFieldPosition(pTableName, pOldField, *pField); },
                    [&] {
                        if (pTableName.isEmpty() || pOldField.isEmpty())
                            throw missingName();
                        // The rename comes first because the later steps address the column
                        // through pOldField, which by then holds the new name. An empty field name
                        // means the column keeps its name. The comparison is case-sensitive, so a
                        // change of case alone also counts as a rename.
                        if (!pField->Name_Str().isEmpty() && pField->Name_Str() != pOldField) {
                            ALTERFieldName(pTableName, pOldField, pField->Name_Str());
                            pOldField = pField->Name_Str();
                        }
                        // An autonumber key keeps its type and its key.
                        if (pField->Type_int() == -6)
                            return true;
                        // This is the type recorded in the column's comment, not the one the
                        // server is given. For a text field the column becomes citext while the
                        // comment says Varchar(255); without it, text and memo columns could not
                        // be told apart by their server type. The sizes match the defaults in
                        // columnType.
                        QString declared;
                        if (pField->Type_int() == -2)
                            declared = QStringLiteral("Varchar(255)");
                        else if (pField->Type_int() == -3)
                            declared = declaredTypeName(-3) + QStringLiteral("(4000)");
                        else
                            declared = declaredTypeName(pField->Type_int());
                        // Replaces the table's present key with this column, using its name after
                        // any rename.
                        if (pField->IsKey_bol())
                            ChangeTableKeyField(pTableName, pOldField);
                        SetConnection();
                        const QString type = serverType(pField->Type_int());
                        // PostgreSQL does not convert some types by itself, such as text to
                        // integer, so USING states the cast. A stored '12' becomes 12, but a value
                        // like 'abc' makes the statement fail, and then neither the type nor the
                        // comment changes.
                        runInTransaction({QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING CAST(%2 AS %3)")
                                              .arg(bracketed(pTableName), bracketed(pOldField), type),
                                          commentStatement(pTableName, pOldField, declared)});
                        return true;
                    });
}

// Renames a column and carries its declared type over. The schema is read before the rename
// because the declared type is looked up under the old name; a column that is not found raises an
// error and gives false.
bool DB_Edit_MSSQL_Cls::ALTERFieldName(const QString &pTableName, const QString &pFieldName, const QString &pNewName)
{
    return reported([&] { return renamePosition(pTableName, pFieldName, pNewName); },
                    [&] {
                        SetConnection();
                        const ado::schema::Table table = PostgresSchema(Connection_ADO).table(pTableName);
                        const qsizetype at = table.columnIndex(pFieldName);
                        if (at < 0)
                            throw ado::dbError(ado::DbFault::MissingColumn, pFieldName, QStringLiteral("no such column"));
                        // The server keeps a column's comment through a rename, so the old name
                        // would remain in its text. The second statement rewrites it and addresses
                        // the column by its new name, so it has to follow the rename.
                        runInTransaction({QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                                              .arg(bracketed(pTableName), bracketed(pFieldName), bracketed(pNewName)),
                                          commentStatement(pTableName, pNewName, table.columns.at(at).declaredType)});
                        return true;
                    });
}

bool DB_Edit_MSSQL_Cls::DROPField(const QString &pTableName, const QString &pFieldName)
{
    // Empty names are refused before the connection is used. PostgreSQL removes the column's own
    // indexes and constraints along with it, so they need no separate statements.
    return reported([&] { return dropFieldPosition(pTableName, pFieldName); },
                    [&] {
                        if (pTableName.isEmpty() || pFieldName.isEmpty())
                            throw missingName();
                        SetConnection();
                        Connection_ADO->Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                                                    .arg(bracketed(pTableName), bracketed(pFieldName)));
                        return true;
                    });
}

// Brings the column's unique index in line with the field's unique flag. Only a difference leads
// to a statement: flag set and no index creates one, flag clear and index present drops it, and
// the other two cases change nothing and still answer true.
bool DB_Edit_MSSQL_Cls::SAVEDBFieldProperty(TField *pField)
{
    // The must-input flag is kept by the program's own input checks on this database.
    return reported([] { return fieldPropertyPosition(); },
                    [&] {
                        SetConnection();
                        const ado::schema::Table table = PostgresSchema(Connection_ADO).table(pField->FatherTable);
                        if (table.columnIndex(pField->Name_Str()) < 0)
                            throw ado::dbError(ado::DbFault::MissingColumn, pField->Name_Str(),
                                               QStringLiteral("no such column"));
                        const QString indexName = QStringLiteral("Rale_") + pField->Name_Str();
                        // The search is by the "Rale_" name, so uniqueness that comes from the
                        // primary key or from an index with another name is not counted here.
                        const qsizetype index = table.indexIndex(indexName);
                        if (pField->Unique_bol() && index < 0) {
                            // Creating the index fails when the column already holds duplicate
                            // values; the failure is reported and the method answers false.
                            runInTransaction({QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                                  .arg(bracketed(ado::schema::storedIndexName(table.name, indexName)),
                                                       bracketed(table.name), bracketed(pField->Name_Str()))});
                        } else if (!pField->Unique_bol() && index >= 0) {
                            // The index was found by its program name but is dropped by
                            // storedName, the name the server knows it by.
                            runInTransaction(
                                {QStringLiteral("DROP INDEX %1").arg(bracketed(table.indexes.at(index).storedName))});
                        }
                        return true;
                    });
}

// --- keys and relations ---------------------------------------------------------------------

bool DB_Edit_MSSQL_Cls::ChangeTableKeyField(const QString &pTableName, const QString &pNewKeyName)
{
    // Drops the present key and adds the new one in a single transaction, so a failure to add the
    // new key also keeps the old one. An empty pNewKeyName adds no key and only drops.
    return reported([&] { return keyPosition(pTableName, pNewKeyName); },
                    [&] {
                        SetConnection();
                        const ado::schema::Table table = PostgresSchema(Connection_ADO).table(pTableName);
                        QStringList statements;
                        // The table's first key: its primary key, or else its first relation.
                        const qsizetype key = table.primaryKeyIndex();
                        // The old key is found by its role and not by name, because keys are named
                        // differently depending on their origin: PK_ID for a created table, PP_ID
                        // from AddField, and the column's name from this method. The drop must
                        // precede the add, since the server accepts one primary key per table.
                        if (key >= 0 || !table.relations.isEmpty())
                            statements << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
                                              .arg(bracketed(table.name),
                                                   bracketed(key >= 0 ? table.indexes.at(key).storedName
                                                                      : table.relations.first().name));
                        bool hasKey = false;
                        // The name may be a list separated by "|", with empty parts skipped, but
                        // only one column is accepted. "ID" or "ID|" gives one key, while
                        // "ID|Code" raises an error at Code before any statement has run.
                        for (const QString &column : pNewKeyName.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                            if (hasKey)
                                throw primaryKeyExists();
                            statements << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3)")
                                              .arg(bracketed(table.name),
                                                   bracketed(ado::schema::storedIndexName(table.name, column)),
                                                   bracketed(column));
                            hasKey = true;
                        }
                        runInTransaction(statements);
                        return true;
                    });
}

// Adds a foreign key from phypoTable to the owner table, first making the owner column unique if
// necessary. A refusal at the question returns false without an error report or any change.
bool DB_Edit_MSSQL_Cls::CreateRelation(const QString &pOwnerTable, const QString &pOwnerField,
                                       const QString &phypoTable, QString &phypoField)
{
    return reported([&] { return createRelationPosition(pOwnerTable, pOwnerField, phypoTable, phypoField); },
                    [&] {
                        SetConnection();
                        const ado::schema::Table owner = PostgresSchema(Connection_ADO).table(pOwnerTable);
                        QStringList statements;
                        // PostgreSQL accepts a foreign key only if the referenced column is
                        // unique. The index therefore stands ahead of the constraint in the list,
                        // and carries the "Rale_" name that SAVEDBFieldProperty recognises as the
                        // column's unique flag.
                        if (!owner.hasUniqueIndexOn(pOwnerField)) {
                            if (!askOwnerColumnUnique())
                                return false;
                            statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                              .arg(bracketed(ado::schema::storedIndexName(
                                                       owner.name, QStringLiteral("Rale_") + pOwnerField)),
                                                   bracketed(owner.name), bracketed(pOwnerField));
                        }
                        // phypoField is a reference, so the caller sees the name that was filled
                        // in.
                        if (phypoField.isEmpty())
                            phypoField = pOwnerField;
                        // With both cascades, deleting an owner row also deletes the rows that
                        // refer to it, and changing the owner value changes it in them. The
                        // constraint is named after the two tables, such as Orders_Items for owner
                        // Orders and child Items, so a second relation between the same pair would
                        // meet a name already in use on the child table.
                        statements << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5) "
                                                     "ON UPDATE CASCADE ON DELETE CASCADE")
                                          .arg(bracketed(phypoTable), bracketed(pOwnerTable + QLatin1Char('_') + phypoTable),
                                               bracketed(phypoField), bracketed(pOwnerTable), bracketed(pOwnerField));
                        runInTransaction(statements);
                        return true;
                    });
}

// Looks the relation up in the table's schema first, so an unknown name gives the missingRelation
// error. pTableName must be the table that holds the foreign key, the child in CreateRelation's
// terms.
bool DB_Edit_MSSQL_Cls::DeleteRelation(const QString &pRaleName, const QString &pTableName)
{
    return reported([&] { return deleteRelationPosition(pRaleName, pTableName); },
                    [&] {
                        SetConnection();
                        const ado::schema::Table table = PostgresSchema(Connection_ADO).table(pTableName);
                        const qsizetype at = table.relationIndex(pRaleName);
                        if (at < 0)
                            throw missingRelation(pRaleName);
                        // The constraint name is taken from the schema entry that was found, not
                        // from the caller's text.
                        runInTransaction({QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
                                              .arg(bracketed(table.name), bracketed(table.relations.at(at).name))});
                        return true;
                    });
}

ado::RecordsetPtr DB_Edit_MSSQL_Cls::GetRelation(const QString &pOwnerTable)
{
    return relationsOf(pOwnerTable);
}
