/*
 * Changes the tables of an SQLite file in one of two ways. What SQLite can do in place runs as a
 * single ALTER, DROP or index statement. For the rest, a table's shape is read from the catalogue,
 * edited in memory and handed back to be rebuilt, so the database is untouched until that last
 * call. Each operation needs SetConnection() before schema(), because the catalogue object works
 * on the connection held at that moment. The bodies run inside reported(), which logs a
 * TrappedError and turns it into a result.
 */
#include "db/DB_Edit_Accsee_Cls.h"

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
#include "platform/ado/Recordset.h"
#include "platform/ado/schema/SqliteSchema.h"

using ado::schema::SqliteSchema;

namespace {

// Names are pasted into statement text, so table and column names go through this first; a space
// or a reserved word in a name would otherwise break the statement.
QString quoted(const QString &name)
{
    return SqliteSchema::quote(name);
}

// Describes a key over one column in memory. It takes effect when the shape holding it is created
// or rebuilt.
ado::schema::Index primaryKey(const QString &name, const QString &column)
{
    ado::schema::Index key;
    key.name = name;
    key.primaryKey = key.unique = true;
    key.columns << column;
    return key;
}

// The index name is derived from the column: Code gives Rale_Code. SAVEDBFieldProperty() and
// CreateRelation() build the same name on their own, so a change of the prefix has to be made in
// all three places.
ado::schema::Index uniqueIndex(const QString &column)
{
    ado::schema::Index index;
    index.name = QStringLiteral("Rale_") + column;
    index.unique = true;
    index.columns << column;
    return index;
}

// Takes the table's first key: its primary key, or else its first relation.
void dropFirstKey(ado::schema::Table &table)
{
    // A negative position means that the table has no primary key; a relation is looked for only
    // then.
    const qsizetype key = table.primaryKeyIndex();
    if (key >= 0) {
        // SQLite lets only an INTEGER primary key count up, so the columns lose that mark along
        // with the key. This comes before removeAt(), which discards the index entry holding the
        // column list.
        for (const QString &column : table.indexes.at(key).columns)
            table.columns[table.columnIndex(column)].autoIncrement = false;
        table.indexes.removeAt(key);
    } else if (!table.relations.isEmpty()) {
        // One call takes one relation, even when the table has several. A table with neither key
        // nor relation is left as it is.
        table.relations.removeFirst();
    }
}

} // namespace

// Each call makes a new catalogue object over the current Connection_ADO, which is why callers run
// SetConnection() first.
ado::schema::SqliteSchema DB_Edit_Accsee_Cls::schema() const
{
    return SqliteSchema(Connection_ADO);
}

// The length is added only to short text with a positive size: type -2 with size 50 gives the type
// name followed by (50), while memo type -3 ignores the size. A code with no column type makes
// declaredTypeName() throw.
QString DB_Edit_Accsee_Cls::columnType(qint16 fieldType, qint32 textSize)
{
    const QString name = declaredTypeName(fieldType);
    if (toDBtype(fieldType) == ado::adVarWChar && textSize > 0)
        return name + QStringLiteral("(%1)").arg(textSize);
    return name;
}

// --- type conversions -----------------------------------------------------------------------

QString DB_Edit_Accsee_Cls::toSQLstrByType(const QString &pValue, qint16 pType)
{
    // The # delimiter affects dates alone: 2024-01-02 with type -5 becomes #2024-01-02#.
    return sqlLiteral(pValue, pType, QLatin1Char('#'));
}

qint16 DB_Edit_Accsee_Cls::toDBtype(qint16 pSysType_int)
{
    // These two arguments are this editor's own choices for memo (-3) and date (-5) fields;
    // adoTypeOf() fixes the types of the other codes.
    return adoTypeOf(pSysType_int, ado::adLongVarWChar, ado::adDate);
}

qint32 DB_Edit_Accsee_Cls::toSysType(const QVariant &pType, qint32 /*pSize*/)
{
    // The size plays no part: the type value alone decides the code.
    return sysTypeOf(pType);
}

// --- tables ---------------------------------------------------------------------------------

bool DB_Edit_Accsee_Cls::CreatTableBySysTable(TTable_Cls *pName_str, const QString &)
{
    // The whole shape is gathered first and created by one call, so an empty column name, a type
    // without a declaration or a second key stops the work before the table exists.
    return reported([&] { return createPosition(*pName_str); },
                    [&] {
                        SetConnection();
                        ado::schema::Table shape;
                        shape.name = pName_str->TableName_str;
                        // Fields are numbered from 1, so the loop includes Count() itself.
                        for (qint32 i = 1; i <= pName_str->Fields_().Count(); ++i) {
                            TField &field = *pName_str->Fields_().Item(i);
                            schemanames::requireColumnName(field.Name_Str());
                            ado::schema::Column column;
                            column.name = field.Name_Str();
                            // Type -6 makes a column the key even when its key flag is off. A key
                            // column gets no default and no separate unique index, since a primary
                            // key is already unique.
                            if (field.IsKey_bol() || field.Type_int() == -6) {
                                column.autoIncrement = field.Type_int() == -6;
                                // Only an INTEGER key can count up in SQLite.
                                column.declaredType = column.autoIncrement ? QStringLiteral("INTEGER")
                                                                           : columnType(field.Type_int(), field.Size_Int());
                                // The key is put in front of any unique indexes gathered from
                                // earlier columns.
                                shape.indexes.prepend(primaryKey(QStringLiteral("PK_ID"), column.name));
                            } else {
                                column.declaredType = columnType(field.Type_int(), field.Size_Int());
                                column.nullable = !field.NotNull_bol();
                                // An empty text here means no default. A default given for a
                                // binary column throws and ends the creation.
                                column.defaultSql = defaultLiteral(field);
                                if (field.Unique_bol())
                                    shape.indexes.append(uniqueIndex(column.name));
                            }
                            shape.columns.append(column);
                            field.setField_State(1);
                        }
                        // The loop would accept several keys, so they are counted before create():
                        // one column of type -6 plus another with the key flag makes two and
                        // throws.
                        checkSingleKey(*pName_str);
                        schema().create(shape);
                        // Reached only when create() has not thrown, so a failed creation leaves
                        // TableState_ as it was.
                        pName_str->TableState_ = 1;
                        return true;
                    });
}

bool DB_Edit_Accsee_Cls::CreatTableByName(const QString &pName_str, const QString &pKeyField)
{
    // Makes a table with a single column, an autonumber key. INTEGER is required for SQLite to
    // count it up; further columns can follow through AddField().
    return reported([&] { return createByNamePosition(pName_str, pKeyField); },
                    [&] {
                        SetConnection();
                        ado::schema::Table shape;
                        shape.name = pName_str;
                        ado::schema::Column column;
                        column.name = pKeyField;
                        column.declaredType = QStringLiteral("INTEGER");
                        column.autoIncrement = true;
                        shape.columns.append(column);
                        shape.indexes.append(primaryKey(QStringLiteral("PK_ID"), pKeyField));
                        schema().create(shape);
                        return true;
                    });
}

bool DB_Edit_Accsee_Cls::DropTableByName(const QString &pTableName)
{
    SetConnection();
    // An empty name is logged here directly, without being thrown, and the statement is not built.
    if (pTableName.isEmpty()) {
        PublicFunction_Bas::LogError(missingName(), dropTablePosition(pTableName), 1);
        return false;
    }
    // Any state other than open ends the call with false and no log entry, before the catalogue is
    // read.
    if (Connection_ADO->State() != ado::adStateOpen)
        return false;
    return reported([&] { return dropTablePosition(pTableName); },
                    [&] {
                        // With relations enforced SQLite would empty the table first, deleting the
                        // related rows by cascade: a table that others refer to is kept, as before.
                        const QStringList children = schema().referringTables(pTableName);
                        if (!children.isEmpty())
                            throw TrappedError(qint32(0x80004005u), ado::dbFaultSource(),
                                               QStringLiteral("Cannot delete the table '%1': it takes part in "
                                                              "relations with %2.")
                                                   .arg(pTableName, children.join(QStringLiteral(", "))),
                                               5003303);
                        Connection_ADO->Execute(QStringLiteral("DROP TABLE ") + quoted(pTableName));
                        return true;
                    });
}

// --- columns --------------------------------------------------------------------------------

bool DB_Edit_Accsee_Cls::AddField(const QString &pTableName, TField *pField)
{
    // The last argument, isDuplicateColumn, makes an existing column count as success: the error
    // is still logged, but the call returns true. Other errors give false.
    return reported(
        [&] { return addFieldPosition(pTableName, *pField); },
        [&] {
            schemanames::requireColumnName(pField->Name_Str());
            SetConnection();
            SqliteSchema catalogue = schema();
            ado::schema::Table table = catalogue.table(pTableName);
            // Checked before the ALTER statement so that a duplicate raises the exact error that
            // isDuplicateColumn() recognises.
            if (table.columnIndex(pField->Name_Str()) >= 0)
                throw columnExists(pTableName, pField->Name_Str());
            // Short text is declared with 255 characters, whatever size the field carries; the
            // other types ignore the number.
            QString definition = quoted(pField->Name_Str()) + QLatin1Char(' ') + columnType(pField->Type_int(), 255);
            // Text compares without regard to ASCII letter case. The column comes from a plain
            // ALTER statement, so the collation has to be written out here.
            if (toDBtype(pField->Type_int()) == ado::adVarWChar || toDBtype(pField->Type_int()) == ado::adLongVarWChar)
                definition += QStringLiteral(" COLLATE NOCASE");
            Connection_ADO->Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(table.name), definition));
            if (pField->IsKey_bol()) {
                // The shape is read again because the first copy predates the new column; a
                // rebuild from that copy would drop it.
                table = catalogue.table(pTableName);
                if (table.primaryKeyIndex() >= 0)
                    throw TrappedError(qint32(0x80040E37u), ado::dbFaultSource(),
                                       QStringLiteral("Primary key already exists."), 5003283);
                table.indexes.prepend(primaryKey(QStringLiteral("PP_ID"), pField->Name_Str()));
                catalogue.rebuild(table);
            }
            return true;
        },
        isDuplicateColumn);
}

bool DB_Edit_Accsee_Cls::AlterField(const QString &pTableName, QString &pOldField, TField *pField)
{
    // Works in order: rename, then key, then type. Each step changes the stored table, so the
    // shape is read only after the first two.
    return reported([&] { return alterFieldPosition(pTableName, pOldField, *pField); },
                    [&] {
                        if (pTableName.isEmpty() || pOldField.isEmpty())
                            throw missingName();
                        // An empty new name, or one equal to the old, means that no rename is
                        // wanted.
                        if (!pField->Name_Str().isEmpty() && pField->Name_Str() != pOldField) {
                            ALTERFieldName(pTableName, pOldField, pField->Name_Str());
                            // The caller's variable takes the new name too. The steps below look
                            // the column up by it, and an error text built later shows it.
                            pOldField = pField->Name_Str();
                        }
                        // An autonumber key keeps its type and its key.
                        if (pField->Type_int() == -6)
                            return true;
                        // Short text again gets 255 characters, and the other types are declared
                        // without a length.
                        const QString type = toDBtype(pField->Type_int()) == ado::adVarWChar
                                                 ? columnType(pField->Type_int(), 255)
                                                 : declaredTypeName(pField->Type_int());
                        // This rebuilds the table on its own, so it must come before the shape is
                        // read below; a shape read earlier would bring the old key back.
                        if (pField->IsKey_bol())
                            ChangeTableKeyField(pTableName, pOldField);
                        SetConnection();
                        SqliteSchema catalogue = schema();
                        ado::schema::Table table = catalogue.table(pTableName);
                        const qsizetype at = table.columnIndex(pOldField);
                        if (at < 0)
                            throw ado::dbError(ado::DbFault::MissingColumn, pOldField, QStringLiteral("no such column"));
                        table.columns[at].declaredType = type;
                        // Type -6 has already returned, so the column now has an ordinary type,
                        // and counting up belongs to an autonumber key.
                        table.columns[at].autoIncrement = false;
                        catalogue.rebuild(table);
                        return true;
                    });
}

bool DB_Edit_Accsee_Cls::ALTERFieldName(const QString &pTableName, const QString &pFieldName, const QString &pNewName)
{
    return reported([&] { return renamePosition(pTableName, pFieldName, pNewName); },
                    [&] {
                        SetConnection();
                        // SQLite renames a column in place and updates the indexes that use it, so
                        // no rebuild is needed.
                        Connection_ADO->Execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                                                    .arg(quoted(pTableName), quoted(pFieldName), quoted(pNewName)));
                        return true;
                    });
}

bool DB_Edit_Accsee_Cls::DROPField(const QString &pTableName, const QString &pFieldName)
{
    return reported([&] { return dropFieldPosition(pTableName, pFieldName); },
                    [&] {
                        // Thrown inside the body so that reported() logs it with both names in the
                        // position text.
                        if (pTableName.isEmpty() || pFieldName.isEmpty())
                            throw missingName();
                        SetConnection();
                        // SQLite refuses to drop a column that is the primary key or part of an
                        // index, so such a key or index has to go first.
                        Connection_ADO->Execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                                                    .arg(quoted(pTableName), quoted(pFieldName)));
                        return true;
                    });
}

bool DB_Edit_Accsee_Cls::SAVEDBFieldProperty(TField *pField)
{
    // Brings two stored properties in line with the field: its unique index, and whether its text
    // may be empty.
    return reported([] { return fieldPropertyPosition(); },
                    [&] {
                        SetConnection();
                        SqliteSchema catalogue = schema();
                        ado::schema::Table table = catalogue.table(pField->FatherTable);
                        const QString name = pField->Name_Str();
                        const qsizetype at = table.columnIndex(name);
                        if (at < 0)
                            throw ado::dbError(ado::DbFault::MissingColumn, name, QStringLiteral("no such column"));
                        const QString indexName = QStringLiteral("Rale_") + name;
                        const qsizetype index = table.indexIndex(indexName);
                        // An index change is noted twice, as SQL here and in the shape. A rebuild
                        // then uses the shape, and without one the SQL is enough.
                        QStringList statements;
                        // The index is made only when it is wanted and absent, so saving the same
                        // field again adds nothing. Rows that already hold duplicates make SQLite
                        // refuse it.
                        if (pField->Unique_bol() && index < 0) {
                            table.indexes.append(uniqueIndex(table.columns.at(at).name));
                            statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                              .arg(quoted(ado::schema::storedIndexName(table.name, indexName)),
                                                   quoted(table.name), quoted(table.columns.at(at).name));
                        } else if (!pField->Unique_bol() && index >= 0) {
                            // DROP INDEX needs the stored name, which is read from the shape
                            // before the entry is removed.
                            statements << QStringLiteral("DROP INDEX %1").arg(quoted(table.indexes.at(index).storedName));
                            table.indexes.removeAt(index);
                        }
                        // A column that must be filled in takes no empty text.
                        ado::schema::Column &column = table.columns[at];
                        const bool allowEmpty = !pField->cMustInput_bol();
                        // The rebuild is kept for a changed empty-text rule and carries the index
                        // change with it. If just the index differs, its statement runs alone; if
                        // nothing differs, the database is not written.
                        if (column.isText() && column.allowZeroLength != allowEmpty) {
                            column.allowZeroLength = allowEmpty;
                            catalogue.rebuild(table);
                        } else if (!statements.isEmpty()) {
                            catalogue.runInTransaction(statements);
                        }
                        return true;
                    });
}

// --- keys and relations ---------------------------------------------------------------------

bool DB_Edit_Accsee_Cls::ChangeTableKeyField(const QString &pTableName, const QString &pNewKeyName)
{
    // Replaces the table's key in the shape and rebuilds once at the end, so an error on the way
    // leaves the stored table as it was.
    return reported([&] { return keyPosition(pTableName, pNewKeyName); },
                    [&] {
                        SetConnection();
                        SqliteSchema catalogue = schema();
                        ado::schema::Table table = catalogue.table(pTableName);
                        dropFirstKey(table);
                        // Empty parts are skipped, so an empty name removes the old key and sets
                        // none. With A|B, A becomes the key and B then meets the check below and
                        // throws before the rebuild.
                        for (const QString &column : pNewKeyName.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                            if (table.primaryKeyIndex() >= 0)
                                throw TrappedError(qint32(0x80040E37u), ado::dbFaultSource(),
                                                   QStringLiteral("Primary key already exists."), 5003283);
                            if (table.columnIndex(column) < 0)
                                throw ado::dbError(ado::DbFault::MissingColumn, column, QStringLiteral("no such column"));
                            // The key is named after the text passed in, while its column takes
                            // the spelling stored in the table.
                            table.indexes.prepend(primaryKey(column, table.columns.at(table.columnIndex(column)).name));
                        }
                        catalogue.rebuild(table);
                        return true;
                    });
}

bool DB_Edit_Accsee_Cls::CreateRelation(const QString &pOwnerTable, const QString &pOwnerField,
                                        const QString &phypoTable, QString &phypoField)
{
    // The relation is stored with the child, because in SQLite a foreign key belongs to the table
    // that refers. The child is therefore the table rebuilt.
    return reported([&] { return createRelationPosition(pOwnerTable, pOwnerField, phypoTable, phypoField); },
                    [&] {
                        SetConnection();
                        SqliteSchema catalogue = schema();
                        const ado::schema::Table owner = catalogue.table(pOwnerTable);
                        QStringList prelude;
                        // SQLite requires the column a foreign key points to to be unique. If it
                        // is not, the user is asked, and a refusal returns false without a log
                        // entry.
                        if (!owner.hasUniqueIndexOn(pOwnerField)) {
                            if (!askOwnerColumnUnique())
                                return false;
                            // The statement is not run here but handed to rebuild() with the
                            // child's new shape.
                            prelude << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                           .arg(quoted(ado::schema::storedIndexName(
                                                    owner.name, QStringLiteral("Rale_") + pOwnerField)),
                                                quoted(owner.name), quoted(pOwnerField));
                        }
                        // The parameter is a reference, so the caller also learns which child
                        // column was used.
                        if (phypoField.isEmpty())
                            phypoField = pOwnerField;
                        ado::schema::Table child = catalogue.table(phypoTable);
                        ado::schema::Relation relation;
                        // The name joins both tables: Orders and Lines give Orders_Lines.
                        // DeleteRelation() finds a relation by its name.
                        relation.name = pOwnerTable + QLatin1Char('_') + phypoTable;
                        relation.relatedTable = owner.name;
                        relation.columns << phypoField;
                        relation.relatedColumns << pOwnerField;
                        // A changed owner value is carried to the child rows, and deleting an
                        // owner row deletes its child rows, while foreign keys are enforced.
                        relation.updateRule = relation.deleteRule = QStringLiteral("CASCADE");
                        child.relations.append(relation);
                        catalogue.rebuild(child, prelude);
                        return true;
                    });
}

bool DB_Edit_Accsee_Cls::DeleteRelation(const QString &pRaleName, const QString &pTableName)
{
    // The table passed must be the child, whose shape holds the relation; looking in the owner
    // ends in missingRelation().
    return reported([&] { return deleteRelationPosition(pRaleName, pTableName); },
                    [&] {
                        SetConnection();
                        SqliteSchema catalogue = schema();
                        ado::schema::Table table = catalogue.table(pTableName);
                        const qsizetype at = table.relationIndex(pRaleName);
                        if (at < 0)
                            throw missingRelation(pRaleName);
                        table.relations.removeAt(at);
                        catalogue.rebuild(table);
                        return true;
                    });
}

ado::RecordsetPtr DB_Edit_Accsee_Cls::GetRelation(const QString &pOwnerTable)
{
    // The result is null when the connection or the query raised a TrappedError, so callers test
    // it before reading.
    return relationsOf(pOwnerTable);
}
