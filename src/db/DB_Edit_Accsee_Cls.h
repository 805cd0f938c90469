#pragma once

#include "db/DB_Edit_Infa_Cls.h"

namespace ado::schema {
struct Table;
class SqliteSchema;
} // namespace ado::schema

// The schema editor of the file database (DB_ISType_ 1): an SQLite file whose columns are declared
// with the file database's type names. What SQLite cannot alter in place (a column's type or
// nullability, the primary key, relations, the allow-zero-length rule) is done by rebuilding the
// table, keeping its rows and its next autonumber.
class DB_Edit_Accsee_Cls : public DB_Edit_Infa_Cls
{
public:
    bool SAVEDBFieldProperty(TField *pField) override;
    ado::RecordsetPtr GetRelation(const QString &pOwnerTable) override;
    bool DeleteRelation(const QString &pRaleName, const QString &pTableName) override;
    bool CreateRelation(const QString &pOwnerTable, const QString &pOwnerField, const QString &phypoTable,
                        QString &phypoField) override;

    QString toSQLstrByType(const QString &pValue, qint16 pType) override;
    qint16 toDBtype(qint16 pSysType_int) override;
    qint32 toSysType(const QVariant &pType, qint32 pSize) override;

    bool ChangeTableKeyField(const QString &pTableName, const QString &pNewKeyName) override;
    bool AlterField(const QString &pTableName, QString &pOldField, TField *pField) override;
    bool AddField(const QString &pTableName, TField *pField) override;
    bool DROPField(const QString &pTableName, const QString &pFieldName) override;
    bool ALTERFieldName(const QString &pTableName, const QString &pFieldName, const QString &pNewName) override;
    bool DropTableByName(const QString &pTableName) override;
    bool CreatTableBySysTable(TTable_Cls *pName_str, const QString &pKeyField) override;
    bool CreatTableByName(const QString &pName_str, const QString &pKeyField) override;

protected:
    QString positionClassName() const override { return QStringLiteral("DB_Edit_Accsee_Cls"); }

private:
    ado::schema::SqliteSchema schema() const;
    // The declaration of a column of the field's type; text with `textSize` characters (0: none given).
    QString columnType(qint16 fieldType, qint32 textSize);
};
