#pragma once

#include "support/db/EngineTest.h"

#include <QStringList>

// A fresh Items table (ID autonumber, Code unique and case-blind, Qty, and the caller's further
// columns) on the test's engine, with "code:qty" of its rows by ID.
class ItemsTest : public EngineTest
{
protected:
    void createItems(const QString &moreColumns = QString())
    {
        exec("CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Code VarWChar(20) COLLATE NOCASE UNIQUE, "
             "Qty Integer" + moreColumns + ")");
    }

    QStringList stored()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT Code, Qty FROM Items ORDER BY ID", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field("Code").Value().toString() + ":" + rs->Field("Qty").Value().toString();
        return rows;
    }
};
