#pragma once

#include <QString>
#include <QStringList>

// The statements that create the table catalogue, TSysTables and TSysFields, with text columns that
// ignore letter case as the program's tables declare them; for tests of the code that reads and
// writes catalogue rows.
inline QStringList catalogueTableStatements()
{
    const QString text = QStringLiteral(" VarWChar(255) COLLATE NOCASE");
    return {QStringLiteral("CREATE TABLE TSysTables (Tablename%1, TableViewname%1, SysTableType Integer)").arg(text),
            QStringLiteral("CREATE TABLE TSysFields (SysFieldID INTEGER PRIMARY KEY AUTOINCREMENT, Tablename%1, "
                           "SysFiledName%1, SysFiledViewName%1, SysFieldType Integer, SysMustInput Integer, "
                           "SysSelect MEMO COLLATE NOCASE, SysVersion Integer, ElseAction%1)")
                .arg(text)};
}
