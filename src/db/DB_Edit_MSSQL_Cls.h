#pragma once

#include "db/DB_Edit_Infa_Cls.h"

class TField;

// The schema editor of the server database (DB_ISType_ other than 1): PostgreSQL. Tables are
// created from CREATE TABLE text with the server's type names, which the record-set layer turns
// into PostgreSQL's own; every other change is an ALTER TABLE. Each column that is created,
// altered or renamed carries the comment "<Name>\t<type>" from which the record-set layer reports
// its name and type.
class DB_Edit_MSSQL_Cls : public DB_Edit_Infa_Cls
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
    QString positionClassName() const override { return QStringLiteral("DB_Edit_MSSQL_Cls"); }

private:
    // The server type of a column of the field's type, and its size: 255 for text, 4000 for memo
    // unless the field gives one.
    QString columnType(const TField &field);
    // Runs statements in one transaction.
    void runInTransaction(const QStringList &statements);
    // The statement that records a column's name and type for the record-set layer.
    QString commentStatement(const QString &table, const QString &column, const QString &type) const;
};
