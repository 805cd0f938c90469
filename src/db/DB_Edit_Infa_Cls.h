#pragma once

#include "platform/ado/Connection.h"

#include <QString>
#include <QVariant>

#include <functional>

struct TrappedError;

class TField;
class TTable_Cls;

// The schema editor: the one object through which the program changes the structure of the
// database (tables, columns, primary keys, unique indexes, relations), and the one place that
// converts between the program's field type codes (FieldTypeCode), ADO data types, database type
// names and SQL literals. The database object creates one editor per run, for the kind of the
// database, and publishes it as gDBEdit; everything else reaches it through this interface.
//
// FieldTypeCode: 0 integer, -1 double, -2 text, -3 memo, -4 binary, -5 date and time,
// -6 autonumber key, -7 flag.
//
// The schema operations trap their own errors, report them through LogError and answer false
// (callers treat false as "change not made").
class DB_Edit_Infa_Cls
{
public:
    virtual ~DB_Edit_Infa_Cls() = default;

    // Applies the field's unique and must-input flags to its existing column.
    virtual bool SAVEDBFieldProperty(TField *pField);
    // The keys of a table as a record set, or null.
    virtual ado::RecordsetPtr GetRelation(const QString &pOwnerTable);
    virtual bool DeleteRelation(const QString &pRaleName, const QString &pTableName);
    // Makes phypoTable refer to pOwnerTable; an empty phypoField becomes pOwnerField.
    virtual bool CreateRelation(const QString &pOwnerTable, const QString &pOwnerField,
                                const QString &phypoTable, QString &phypoField);

    // The form of a value in SQL text for a FieldTypeCode or an ADO type number: numbers as they
    // stand, texts in single quotes, dates in the database's date delimiters, an empty text for
    // types that have no literal.
    virtual QString toSQLstrByType(const QString &pValue, qint16 pType) = 0;
    // The database's type name of the ADO type that toDBtype gives.
    virtual QString toDBTypestr(qint16 pSysType_int);
    // The ADO data type of a FieldTypeCode (0 for an unknown code).
    virtual qint16 toDBtype(qint16 pSysType_int) = 0;
    // The FieldTypeCode of a column described by an ADO type number, a FieldTypeCode number or a
    // type display name; pSize is the column's defined size.
    virtual qint32 toSysType(const QVariant &pType, qint32 pSize) = 0;

    virtual bool ChangeTableKeyField(const QString &pTableName, const QString &pNewKeyName);
    // Renames the column pOldField to the field's name when they differ (pOldField then receives
    // the new name) and changes its type.
    virtual bool AlterField(const QString &pTableName, QString &pOldField, TField *pField);
    virtual bool AddField(const QString &pTableName, TField *pField);
    virtual bool DROPField(const QString &pTableName, const QString &pFieldName);
    virtual bool ALTERFieldName(const QString &pTableName, const QString &pFieldName,
                                const QString &pNewName);
    virtual bool DropTableByName(const QString &pTableName);
    // Creates the table of a definition; pKeyField is not used.
    virtual bool CreatTableBySysTable(TTable_Cls *pName_str, const QString &pKeyField);
    // Creates a table with one autonumber key column.
    virtual bool CreatTableByName(const QString &pName_str, const QString &pKeyField);
    // Creating a database is not supported by either editor: false, nothing changes.
    virtual bool CreateDatabase(const QString &pServer_str, const QString &pUser_str,
                                const QString &pPdw_str);
    // Binds the editor to a connection: the given one, or else the database object's, reopened
    // when closed. Always true.
    virtual bool SetConnection(const ado::ConnectionPtr &pConnection = nullptr);

protected:
    // The connection the editor works on: taken on first use and kept; the editor never closes it.
    ado::ConnectionPtr Connection_ADO;

    // The conversion rules both editors share; each editor passes in what differs for it.

    // A text literal that the editor's connection reads as written.
    QString textLiteral(const QString &text) const;
    // toSQLstrByType with the date literal's delimiter ("#" or "'").
    QString sqlLiteral(const QString &value, qint16 type, QChar dateDelimiter) const;
    // toSysType as the file database answers it (text stays -2 whatever its size).
    static qint32 sysTypeOf(const QVariant &type);
    // toDBtype with the ADO types the editor gives memo (-3) and date (-5) columns.
    static qint16 adoTypeOf(qint16 sysType, qint16 memoType, qint16 dateType);

    // What both editors share around the schema operations.

    // The class name that the position texts of error reports carry.
    virtual QString positionClassName() const { return QStringLiteral("DB_Edit_Infa_Cls"); }
    // Runs a schema operation: a TrappedError it raises is reported through LogError with the
    // position text (built when needed, so it shows the names as they are then) and gives false,
    // or what `resultOnError` answers for it.
    bool reported(const std::function<QString()> &position, const std::function<bool()> &operation,
                  const std::function<bool(const TrappedError &)> &resultOnError = nullptr);
    // The field's default as a literal of the column's type; empty when it has none.
    QString defaultLiteral(const TField &field);
    // The FieldTypeCode's type name, or an error for a code that has none.
    QString declaredTypeName(qint16 fieldType);
    // A definition gives at most one column the table's key.
    static void checkSingleKey(TTable_Cls &definition);
    // The error of adding a column that the table already has.
    static TrappedError columnExists(const QString &table, const QString &column);
    // Adding a column that exists is reported, and callers go on as if it had been added.
    static bool isDuplicateColumn(const TrappedError &error);
    // Asks whether the owner column of a new relation may be made unique.
    static bool askOwnerColumnUnique();
    static TrappedError missingName();
    // The error of a relation that the table does not hold.
    static TrappedError missingRelation(const QString &name);
    // GetRelation of both editors: the relations held by the table, as a schema row set.
    ado::RecordsetPtr relationsOf(const QString &table);

    QString addFieldPosition(const QString &table, const TField &field) const;
    QString alterFieldPosition(const QString &table, const QString &column, const TField &field) const;
    QString renamePosition(const QString &table, const QString &column, const QString &newName) const;
    QString keyPosition(const QString &table, const QString &key) const;
    QString createByNamePosition(const QString &table, const QString &key) const;
    QString createPosition(TTable_Cls &definition) const;
    QString dropFieldPosition(const QString &table, const QString &column) const;
    QString dropTablePosition(const QString &table) const;
    QString createRelationPosition(const QString &owner, const QString &ownerField, const QString &child,
                                   const QString &childField) const;
    QString deleteRelationPosition(const QString &relation, const QString &table) const;
    QString getRelationPosition(const QString &owner) const;
    static QString fieldPropertyPosition();
};
