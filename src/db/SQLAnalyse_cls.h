#pragma once
#include "db/DataHelpers.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class TField;
class TTable_Cls;

// The SQL analyser: reads and rewrites SELECT statements as text. It does not parse SQL: it finds
// clauses by keywords written between single blanks (" FROM ", " WHERE ", " Group By ", " HAVING ",
// " ORDER BY ", " TOP "), compared without regard to case, so a keyword after a line break or a tab
// is not found. It is made for the statements the program writes and for hand-written saved
// queries and reports. The ledger catalogue it reads is gDBBase->UserTable.
//
// Statement positions are 16-bit in the rewriting operations: a keyword found beyond character
// 32767 raises the overflow error (6) to the caller. The rewriting operations trap nothing else
// either, except BuildSelect and GetUIViewSql, which log their failures and answer empty text.
//
// The statements it writes are in the program's own SQL; the record-set layer's dialect adapter
// turns them into the engine's.
class SQLAnalyse_cls
{
public:
    // True when the first occurrence of the column name in the statement is written as a column of
    // that table: "table.col", "table.[col]", "[col]" or " col", followed by "]", a blank, a comma
    // or the end. Later occurrences are not looked at.
    bool HasKeyField(const QString &sql, const QString &keyField, const QString &tableName);
    // The condition, upper-cased, with "TABLE.[COL]" and "TABLE.COL" of the main ledger and of its
    // related ledgers replaced by their captions ("CAPTION.[VIEW NAME]"). Empty text for an empty
    // condition and after a failure, which is logged.
    QString GetUIViewSql(const QString &where, const QString &mainTable);
    // The catalogue field of "col" (first ledger that has it) or of "table.col"; null when there is
    // none. An unknown ledger shows the error window; other failures are logged.
    std::shared_ptr<TField> GetFieldByStr(const QString &fieldText);
    // The distinct table names written before a dot in the ","-separated items, upper-cased, joined
    // by ",".
    QString FindTablesBySql(const QString &listText);
    // BuildSelect over the select text (or "Select * from " + main ledger) with the condition added.
    QString BuildSelect1(const QString &sql, const QString &mainTable, const QString &where,
                         const QString &otherTables);
    // A SELECT over the main ledger with a left join to each other ledger ("|"-separated, or
    // ","-separated when that gives one item) related to it. Words are upper-cased; text literals
    // keep their case. Empty text after a failure, which is logged.
    QString BuildSelect(const QString &sql, const QString &mainTable, const QString &otherTables);
    // The left-join text of the first relation of the main ledger that names the table; empty text
    // when none does. An unknown main ledger raises error 91.
    QString GetRaleByTable(const QString &tableName, const QString &mainTable);
    // A table with one field per column of the statement's result (run with no rows): the catalogue
    // field of that column when there is one (a copy), else a field made from the column. Null after
    // a failure, which is logged.
    std::shared_ptr<TTable_Cls> GetTablesBySQL(const QString &sql, const QString &mainTable);
    // True when " TABLE " stands in the statement from its first "FROM" on (ignoring case).
    bool FindTable(const QString &sql, const QString &tableName);
    // The select-list items, upper-cased and trimmed, without DISTINCT; one empty item for an empty
    // statement. A statement without " From " after its select list raises error 5.
    QStringList GetFieldsBySQL(const QString &sql);
    // The first word after the last " From ", upper-cased; empty text without " From ".
    QString GetTableNameBySQL(const QString &sql);
    // A table holding the catalogue fields (the objects themselves) of the select-list items;
    // items that do not resolve are skipped. Null for an empty statement or select list.
    std::shared_ptr<TTable_Cls> GetTableBySQL(const QString &sql, const QString &mainTable);
    // The statement with the join text placed in its FROM list (the list is wrapped in "( " " ) "
    // when it already has a join); unchanged when the FROM list already names the table. Words are
    // upper-cased, text literals keep their case. Without " FROM ", or with a clause word before
    // it, raises error 5.
    QString InertLeftjoin(const QString &sql, const QString &joinTable, const QString &joinText);
    // The text upper-cased, its text literals as written.
    static QString UpperOutsideLiterals(const QString &text);
    // The statement with " Distinct " after its leading SELECT, or in front of it.
    QString InsertDistinct(const QString &sql);
    // The statement with each item of the ","-separated list put in front of its select list (after
    // a TOP n), the last item first; an item with a dot that the statement already holds is skipped.
    QString InsertField(const QString &sql, const QString &fieldList);
    // The statement with the order list appended (after a comma when it has " Group By ").
    QString InsertOrdrtBy(const QString &sql, const QString &orderList);
    // InsertWhere on the statement's own last level: the last WHERE after the last " From ", or
    // a WHERE outside parentheses; otherwise a new WHERE before the last GROUP BY, HAVING or ORDER BY.
    QString InsertWhereINLast(const QString &sql, const QString &where);
    // The statement with the condition added: in front of the first WHERE's condition, both in
    // parentheses and joined by AND; or as a new WHERE before the first GROUP BY, HAVING or ORDER BY,
    // or at the end. A condition may begin with the word WHERE.
    QString InsertWhere(const QString &sql, const QString &where);
    // The condition without the word WHERE it may begin with, to be joined with others.
    static QString BareCondition(const QString &where);

    // Inserts the text at a place: a character position (with `before`, the text and a blank go in
    // front of it; without, the character there, a blank, is replaced by a blank and the text) or a
    // search text (its first occurrence, ignoring case; the text goes in front of it or after it).
    // Any other place gives empty text; a search text not found or a position below 1 raises
    // error 5.
    QString InsertText(const QString &sql, const QVariant &place, const QString &text, bool before);
    // The catalogue field of the column ("table.col" names its table) in the ledger or, failing
    // that, in its related ledgers in relation order; its FatherTable is set to the ledger it was
    // found in. Null when none has it. Unknown ledgers raise errors to the caller.
    std::shared_ptr<TField> GetFieldByTable(const QString &fieldName, const QString &tableName);
};
