#pragma once

#include "platform/ado/Recordset.h"

#include <QString>

#include <memory>

class DbWhereStrs;

// One row filter: the SQL condition that restricts which records of a ledger a user sees, a row of
// TSysDBConfig for the user and the table. The condition is SQL written by a designer, kept and
// handed out exactly as stored; a reader puts it in parentheses of its own.
class DbWhere_Cls
{
public:
    QString FieldName; // the field the condition restricts (DBC_TableT)

    // A child list, made on first read; nothing but DbWhereStrs::Add sets it.
    std::shared_ptr<::DbWhereStrs> DbWhereStrs();
    void setDbWhereStrs(std::shared_ptr<::DbWhereStrs> list) { m_children = std::move(list); }

    // Replaces the filter by the first stored row (lowest DBC_XH) of the table and the user (the
    // logged-in user when empty). True when the query ran, with or without a row; a failure is
    // logged and answers false with the filter unchanged. The program's connection is closed
    // afterwards.
    bool ReFlash(const QString &table, const QString &userName = QString());
    // Writes the filter into the first stored row of TableN and tName, or into a new row when there
    // is none, and sets tState to 1. False, writing nothing, when either name is empty; a failure
    // is logged and answers false with the rows as they were.
    bool WirtTODB();

    // 0 new or written back, 1 read from or written to the database, 2 built by the data-limit
    // window, 5 to insert, 6 to update, 7 to delete.
    qint32 tState() const { return m_state; }
    void settState(qint32 value) { m_state = value; }
    // The user's account name (DBC_User).
    QString tName() const { return m_user; }
    void settName(const QString &value) { m_user = value; }
    // The condition, an SQL boolean expression without "WHERE" (DBC_Where).
    QString TWhereStr() const { return m_where; }
    void setTWhereStr(const QString &value) { m_where = value; }
    // The ledger's table name, the filter's key (DBC_Table).
    QString TableN() const { return m_table; }
    void setTableN(const QString &value) { m_table = value; }

private:
    // The four columns of the current row (Null read as empty); tState becomes 1.
    void ReadFromRow(const ado::RecordsetPtr &rs);

    QString m_table;
    QString m_where;
    QString m_user;
    qint32 m_state = 0;
    std::shared_ptr<::DbWhereStrs> m_children;
};
