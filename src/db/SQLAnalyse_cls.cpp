/*
 * Reads SQL statements as text and rewrites them, adding conditions, joins, fields or DISTINCT,
 * and links their columns to the ledger catalogue. There is no full parser: clause words are
 * searched ignoring case, and the pieces are cut at positions that count from 1, with 0 for "not
 * found". Catalogue lookups need gDBBase and its UserTable to be set and raise an error otherwise.
 * BuildSelect1 puts the condition in through InsertWhere and passes the statement to BuildSelect,
 * which completes it and adds one join per related table through GetRaleByTable and InertLeftjoin.
 * Some methods trap and log errors, while the inserting ones let them through.
 */
#include "db/SQLAnalyse_cls.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TextConstants.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DataHelpers.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Recordset.h"

#include <algorithm>
#include <initializer_list>

namespace {


// --- text positions, counted from 1 as the statements' users count them ---------------------

// Upper-cases character by character, so that every position in the copy is the same position in
// the original.
QString upperCopy(const QString &text)
{
    QString copy = text;
    for (QChar &c : copy)
        c = c.toUpper();
    return copy;
}

// First occurrence of key at or after `from`, ignoring case; 0 when there is none.
qsizetype inStr(const QString &text, const QString &key, qsizetype from = 1)
{
    // Qt counts from 0 and answers -1 for nothing found, so adding 1 gives both the position and
    // the 0. " FROM " in "A FROM B" is at 2.
    return upperCopy(text).indexOf(upperCopy(key), from - 1) + 1;
}

// The same for the last occurrence.
qsizetype inStrRev(const QString &text, const QString &key)
{
    return upperCopy(text).lastIndexOf(upperCopy(key)) + 1;
}

// Statement positions are 16-bit in the rewriting operations.
qsizetype pos16(qsizetype position)
{
    // 32767 still passes and 32768 raises the overflow error. A 0 for "not found" goes through
    // unchanged.
    if (position > 32767)
        throw TrappedError::overflow();
    return position;
}

// Callers pass a position minus 1, so a position of 0 arrives here as -1. QString::left would
// answer the whole text for that; this raises an error instead.
QString leftOf(const QString &text, qsizetype count)
{
    if (count < 0)
        throw TrappedError::invalidCall();
    return text.left(count);
}

// From `start` to the end.
QString midOf(const QString &text, qsizetype start)
{
    if (start < 1)
        throw TrappedError::invalidCall();
    // A start just past the end is valid and gives an empty text, which lets callers cut at "end
    // of statement plus one".
    return start > text.size() ? QString() : text.mid(start - 1);
}

// A piece of a negative length is a fault of the caller's statement.
QString midOf(const QString &text, qsizetype start, qsizetype count)
{
    if (start < 1 || count < 0)
        throw TrappedError::invalidCall();
    return start > text.size() ? QString() : text.mid(start - 1, count);
}

// Picks the earliest clause and skips those that are absent: {0, 40, 25} gives 25. The result is 0
// only when none was found.
qsizetype smallestFound(std::initializer_list<qsizetype> positions)
{
    qsizetype smallest = 0;
    for (qsizetype p : positions) {
        if (p > 0 && (smallest == 0 || p < smallest))
            smallest = p;
    }
    return smallest;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// The statement upper-cased except inside its text literals ('...' or "..."), whose letters reach
// the data or the user as written.
QString upperOutsideLiterals(const QString &text)
{
    QString result = text;
    // A null quote means the scan is outside a literal; otherwise it holds the character that
    // opened it, so a double quote inside '...' does not end the literal.
    QChar quote;
    for (QChar &c : result) {
        if (!quote.isNull()) {
            // A doubled quote as in 'it''s' closes the literal and opens it again at once, so its
            // letters are still left alone.
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else {
            c = c.toUpper();
        }
    }
    return result;
}

// The parenthesis depth at a position, literals not counted.
int depthAt(const QString &text, qsizetype position)
{
    int depth = 0;
    QChar quote;
    // Counts only what stands before the position: in "A (SELECT" position 4, the S, has depth 1,
    // while position 3, the parenthesis itself, has depth 0.
    for (qsizetype i = 0; i < position - 1 && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        }
    }
    return depth;
}

// Whether the words (separated by any white space) start at index i and end there.
bool wordsAt(const QString &upper, qsizetype i, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        // Skipping white space before each word lets "GROUP   BY" or a line break between the
        // words match as well.
        while (i < upper.size() && upper.at(i).isSpace())
            ++i;
        const QLatin1String w(word);
        if (!QStringView(upper).mid(i).startsWith(w))
            return false;
        i += w.size();
    }
    // The words must end here, so "ORDER BYTES" is not taken for ORDER BY.
    return i >= upper.size() || !upper.at(i).isLetterOrNumber();
}

// Where the condition that starts at `from` ends: at the first clause that follows it on its own
// level (GROUP BY, HAVING, ORDER BY, UNION, after white space or ")"), at the ")" that closes the
// level, or past the end. A clause word inside a subquery or a literal does not end it.
qsizetype conditionEnd(const QString &text, qsizetype from)
{
    // The upper-case copy keeps positions, so a result found in it can cut the original text. For
    // "X=1 ORDER BY Y" from 1 the answer is 5, and the condition is the four characters before it.
    const QString upper = upperCopy(text);
    int depth = 0;
    QChar quote;
    for (qsizetype i = from - 1; i < upper.size(); ++i) {
        const QChar c = upper.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // A closing parenthesis with none open since `from` belongs to the text around the
            // condition, as when the statement is itself a subquery. Ending here keeps it outside
            // the new parentheses.
            if (depth == 0)
                return i + 1;
            --depth;
        } else if (depth == 0 && i > 0 && (upper.at(i - 1).isSpace() || upper.at(i - 1) == QLatin1Char(')'))
                   && (wordsAt(upper, i, {"GROUP", "BY"}) || wordsAt(upper, i, {"ORDER", "BY"})
                       || wordsAt(upper, i, {"HAVING"}) || wordsAt(upper, i, {"UNION"}))) {
            return i + 1;
        }
    }
    // One past the last character, so that end minus start still covers the final character.
    return upper.size() + 1;
}

// The text with its non-blank part in parentheses; the white space around it stays where it was.
QString parenthesise(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    // A blank text is returned as it is, because "()" would not be a valid condition.
    if (begin == end)
        return text;
    return text.left(begin) + QLatin1Char('(') + text.mid(begin, end - begin) + QLatin1Char(')') + text.mid(end);
}

// --- the three ways a condition joins a statement -------------------------------------------

bool beginsWithWhere(const QString &where)
{
    // Decides whether the caller's condition brings its own WHERE: "  where A=1" does, "A=1" does
    // not. The blank after the word keeps a column such as WHEREABOUTS from counting.
    return upperCopy(vb::Trim(where)).startsWith(QLatin1String("WHERE "));
}

// No clause to put it before: the condition goes at the end.
QString appendWhere(const QString &sql, const QString &where)
{
    return beginsWithWhere(where) ? sql + QStringLiteral("  ") + where : sql + QStringLiteral("  WHERE  ") + where;
}

// The statement has no WHERE of its own: a new one goes before the clause at P.
QString addWhereBefore(const QString &sql, qsizetype p, const QString &where)
{
    // Cuts so that the clause at p opens the tail. With "SELECT A FROM T ORDER BY A" p is 16, the
    // blank before ORDER, and the new WHERE lands between T and that blank.
    const QString head = leftOf(sql, p - 1);
    const QString tail = midOf(sql, p);
    if (beginsWithWhere(where))
        return head + QStringLiteral("  ") + where + QLatin1Char(' ') + tail;
    return head + QStringLiteral("  WHERE  ") + QLatin1Char(' ') + where + QLatin1Char(' ') + tail;
}

// P is the closing blank of the statement's WHERE: the new condition goes in front of the existing
// one. Both are put in parentheses, so an existing "A OR B" cannot let B's rows past a data-right
// condition.
QString joinWhere(const QString &sql, qsizetype p, const QString &where)
{
    // Position 6 is the blank after WHERE, so "WHERE B=1" becomes " B=1". Both branches start with
    // a blank.
    const QString added = beginsWithWhere(where) ? midOf(vb::Trim(where), 6) : QLatin1Char(' ') + where;
    const qsizetype end = conditionEnd(sql, p);
    const QString existing = midOf(sql, p, end - p);
    // Adding B=3 to "WHERE A=1 OR A=2 ORDER BY A" gives, extra blanks aside, "WHERE (B=3) AND (A=1
    // OR A=2) ORDER BY A". The text from `end` on is copied unchanged.
    return leftOf(sql, p - 1) + QLatin1Char(' ') + parenthesise(added) + QStringLiteral(" AND ") + QLatin1Char(' ')
           + parenthesise(existing) + midOf(sql, end);
}

// The first occurrence of " Group By ", or of "Group By " when that is absent (a GROUP BY after a
// line break).
qsizetype groupByOf(const QString &sql, bool last)
{
    // `last` chooses the direction of the search: InsertWhereINLast looks from the end,
    // InsertWhere from the start.
    const auto find = [&](const QString &key) { return last ? inStrRev(sql, key) : inStr(sql, key); };
    const qsizetype withBlank = find(QStringLiteral(" Group By "));
    return pos16(withBlank ? withBlank : find(QStringLiteral("Group By ")));
}

} // namespace

// --- reading statements ---------------------------------------------------------------------

bool SQLAnalyse_cls::HasKeyField(const QString &sql, const QString &keyField, const QString &tableName)
{
    // Only the first occurrence of the key, in any letter case, is judged, by the characters
    // around it. In "Select T.ID, Name" the key ID is at 10 and the dot at 9, so the text before
    // the dot gives T, which must equal tableName. A key at the very start is refused, since
    // nothing stands before it.
    const qsizetype p = inStr(sql, keyField);
    if (p <= 1)
        return false;
    const auto tableBefore = [&](qsizetype dot) {
        // The text between the later of the last blank and the last comma before the dot, and the dot.
        const QString head = sql.left(dot - 1);
        const qsizetype from = std::max(head.lastIndexOf(QLatin1Char(' ')), head.lastIndexOf(QLatin1Char(','))) + 1;
        return vb::Trim(head.mid(from)).compare(tableName, Qt::CaseInsensitive) == 0;
    };
    const QChar before = sql.at(p - 2);
    bool fits = false;
    if (before == QLatin1Char('.')) {
        fits = tableBefore(p - 1);
    } else if (before == QLatin1Char('[')) {
        if (p >= 3) {
            const QChar beforeBracket = sql.at(p - 3);
            // " [ID]" is accepted without a table name; in "T.[ID]" the dot is two places before
            // the key, and the table in front of it is compared.
            fits = beforeBracket == QLatin1Char(' ') || (beforeBracket == QLatin1Char('.') && tableBefore(p - 2));
        }
    } else {
        fits = before == QLatin1Char(' ');
    }
    if (!fits)
        return false;
    // Index from 0 of the character after the key. The key must end there, so ID is not found in
    // "T.IDX".
    const qsizetype after = p - 1 + keyField.size();
    if (after >= sql.size())
        return true;
    const QChar next = sql.at(after);
    return next == QLatin1Char(']') || next == QLatin1Char(' ') || next == QLatin1Char(',');
}

// Looks up "table.column", or a column name alone when there is no dot, which asks the catalogue
// as a whole. An unknown ledger is reported to the user, and a trapped error is logged; both end
// in null, so callers must check the result.
std::shared_ptr<TField> SQLAnalyse_cls::GetFieldByStr(const QString &fieldText)
{
    try {
        if (!gDBBase || !gDBBase->UserTable)
            throw TrappedError::objectNotSet();
        TTables_cls &catalogue = *gDBBase->UserTable;
        const qsizetype dot = fieldText.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return catalogue.FindtField(vb::Trim(fieldText));
        const QString table = vb::Trim(fieldText.left(dot));
        const QString column = vb::Trim(fieldText.mid(dot + 1));
        if (catalogue.HasTable(table))
            return catalogue.Item(table)->Fields_().Item(column);
        MessageHandler::current().reportError(
            QStringLiteral("未能找到有效的台账名称,请检查是否被删除?") + kCrLf + QStringLiteral("您可以通过 修改工具 来修复本功能"),
            QStringLiteral("  台账：") + table + kCrLf + QStringLiteral(" 栏目名称:") + column,
            QStringLiteral("台账名称解释错误"));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[ IN GettField By Str ]"), 1);
    }
    return nullptr;
}

// Collects the table names of a comma-separated field list in order of first appearance and in
// upper case: "a.x,b.y,A.z" gives "A,B". A piece without a dot names no table and is skipped.
QString SQLAnalyse_cls::FindTablesBySql(const QString &listText)
{
    QStringList tables;
    for (const QString &piece : listText.split(QLatin1Char(','))) {
        const qsizetype dot = piece.indexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        // Compared as whole items: "B" is a table of its own even after "AB".
        const QString table = piece.left(dot).toUpper();
        if (!tables.contains(table))
            tables << table;
    }
    return tables.join(QLatin1Char(','));
}

// Learns a statement's columns by running it, so names given by the database, such as aliases, are
// covered too. GetTableBySQL works from the text alone. An error in any step is logged and gives
// null, not a partly filled table.
std::shared_ptr<TTable_Cls> SQLAnalyse_cls::GetTablesBySQL(const QString &sql, const QString &mainTable)
{
    try {
        if (!gSQLAction)
            throw TrappedError::objectNotSet();
        // 1=2 holds for no row: the database answers with the columns but sends no data.
        const ado::RecordsetPtr rows = gSQLAction->SQLBakReSet(InsertWhere(sql, QStringLiteral("1=2")), true);
        if (!rows)
            throw TrappedError::objectNotSet(); // the record-set helper has logged why
        auto table = std::make_shared<TTable_Cls>();
        ado::Fields columns = rows->Fields();
        for (int i = 0; i < columns.Count(); ++i) {
            const ado::Field column = columns.Item(i);
            // A column the catalogue knows takes over its ledger field; one it does not know, such
            // as a calculated value, is described by the record set's own column.
            if (const std::shared_ptr<TField> known = GetFieldByTable(column.Name(), mainTable))
                table->Fields_().AddItem(*known, column.Name(), QString());
            else
                table->Fields_().AddByField(column);
        }
        return table;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[SQLAnalyse_cls:GetTablesBySQL]"), 1);
    }
    return nullptr;
}

// Searches from the first FROM on, so a name in the field list does not count. The blanks around
// the name keep B from being found in " AB ".
bool SQLAnalyse_cls::FindTable(const QString &sql, const QString &tableName)
{
    if (sql.isEmpty())
        return false;
    const qsizetype from = inStr(sql, QStringLiteral("FROM"));
    if (from == 0)
        return false;
    return upperCopy(sql.mid(from - 1)).contains(QLatin1Char(' ') + upperCopy(tableName) + QLatin1Char(' '));
}

// Answers the items of the field list trimmed and in upper case: "Select Distinct a, T.b From T"
// gives A and T.B. An empty statement gives a list with one empty item, not an empty list. The
// statement must contain " From " after its list; otherwise the length is negative and midOf
// raises an error that is not trapped here.
QStringList SQLAnalyse_cls::GetFieldsBySQL(const QString &sql)
{
    if (sql.isEmpty())
        return {QString()};
    // The list starts with the blank after "Select".
    const qsizetype select = inStr(sql, QStringLiteral("Select "));
    // With Select at 1 the list starts at 7. A text without Select is read as a list from its
    // first character.
    const qsizetype start = select ? select + 6 : 1;
    const qsizetype from = inStr(sql, QStringLiteral(" From "));
    QString list = upperCopy(midOf(sql, start, from - start));
    list.remove(QStringLiteral("DISTINCT "));
    QStringList items = list.split(QLatin1Char(','));
    for (QString &item : items)
        item = vb::Trim(item);
    return items;
}

// Takes the word after the last " From ", in upper case; "Select a From T where b=1" gives T.
// Without a " From " the answer is empty.
QString SQLAnalyse_cls::GetTableNameBySQL(const QString &sql)
{
    const qsizetype from = inStrRev(sql, QStringLiteral(" From "));
    if (from == 0)
        return QString();
    const QString rest = vb::Trim(upperCopy(sql.mid(from - 1 + 6)));
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    return blank < 0 ? rest : rest.left(blank);
}

std::shared_ptr<TTable_Cls> SQLAnalyse_cls::GetTableBySQL(const QString &sql, const QString &mainTable)
{
    if (sql.isEmpty())
        return nullptr;
    const qsizetype select = inStr(sql, QStringLiteral("Select "));
    const qsizetype start = select ? select + 6 : 1;
    const qsizetype from = inStr(sql, QStringLiteral(" From "));
    // Without a " From " the list runs to the end of the text, so a bare field list is accepted
    // here as well.
    const qsizetype end = from ? from : sql.size() + 1;
    if (end <= start)
        return nullptr;
    QString list = upperCopy(sql.mid(start - 1, end - start));
    list.remove(QStringLiteral("DISTINCT"));
    if (list.isEmpty())
        return nullptr;
    auto table = std::make_shared<TTable_Cls>();
    const auto columnName = [](QString text) {
        return vb::Trim(text).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    };
    for (const QString &item : list.split(QLatin1Char(','))) {
        // The try stands inside the loop so that one item without a catalogue field does not cost
        // the remaining ones. An item with a dot is looked up in its own table, the others in
        // mainTable: "T.[NAME]" asks for NAME in T.
        try {
            const qsizetype dot = item.indexOf(QLatin1Char('.'));
            const std::shared_ptr<TField> field =
                dot < 0 ? GetFieldByTable(columnName(item), mainTable)
                        : GetFieldByTable(columnName(item.mid(dot + 1)), vb::Trim(item.left(dot)));
            if (field)
                table->Fields_().AddField(field);
        } catch (const TrappedError &) {
            // An alias, an expression or an unknown ledger: the item has no catalogue field.
        }
    }
    return table;
}

// Searches in a fixed order: the table written in the name itself, then the given ledger, then its
// related ledgers in the order of the relations. The first hit wins, and null means no ledger had
// the field. A ledger the catalogue cannot supply raises an error, which callers have to trap.
std::shared_ptr<TField> SQLAnalyse_cls::GetFieldByTable(const QString &fieldName, const QString &tableName)
{
    if (!gDBBase || !gDBBase->UserTable)
        throw TrappedError::objectNotSet();
    const TTables_cls &catalogue = *gDBBase->UserTable;
    const auto ledger = [&](const QString &name) {
        std::shared_ptr<TTable_Cls> table = catalogue.Item(name);
        if (!table)
            throw TrappedError::objectNotSet();
        return table;
    };

    const qsizetype dot = fieldName.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QString table = fieldName.left(dot);
        std::shared_ptr<TField> field = ledger(table)->Fields_().Item(fieldName.mid(dot + 1));
        field->FatherTable = table;
        return field;
    }
    const std::shared_ptr<TTable_Cls> main = ledger(tableName);
    if (main->HasFields(fieldName)) {
        std::shared_ptr<TField> field = main->Fields_().Item(fieldName);
        // FatherTable records the ledger in which the field was found; for a related ledger it
        // differs from the table the caller named.
        field->FatherTable = tableName;
        return field;
    }
    for (const std::shared_ptr<DB_TbaleKey> &relation : main->Rales()) {
        // For a relation of type 2 the other ledger is on the primary-key side; for other types it
        // is on the foreign-key side.
        const QString relatedName = relation->tType == 2 ? relation->PkTable : relation->FkTable;
        const std::shared_ptr<TTable_Cls> related = ledger(relatedName);
        if (related->HasFields(fieldName)) {
            std::shared_ptr<TField> field = related->Fields_().Item(fieldName);
            field->FatherTable = relatedName;
            return field;
        }
    }
    return nullptr;
}

// --- rewriting statements -------------------------------------------------------------------

QString SQLAnalyse_cls::GetUIViewSql(const QString &where, const QString &mainTable)
{
    try {
        QString text = where.toUpper();
        if (text.isEmpty())
            return QString();
        if (!gDBBase || !gDBBase->UserTable)
            throw TrappedError::objectNotSet();
        const TTables_cls &catalogue = *gDBBase->UserTable;
        const auto showCaptions = [&text](const TTable_Cls &table) {
            const QString name = table.TableName_str.toUpper();
            const QString caption = table.TableCaption().toUpper();
            for (const std::shared_ptr<TField> &field : table.Fields_()) {
                const QString column = field->Name_Str().toUpper();
                const QString view = field->cViewName_str().toUpper();
                text.replace(name + QStringLiteral(".[") + column + QLatin1Char(']'),
                             caption + QStringLiteral(".[") + view + QLatin1Char(']'));
                text.replace(name + QLatin1Char('.') + column, caption + QLatin1Char('.') + view);
            }
        };
        const std::shared_ptr<TTable_Cls> main = catalogue.Item(mainTable);
        if (!main)
            throw TrappedError::objectNotSet();
        showCaptions(*main);
        // The related ledgers come as one text separated by "|"; names the catalogue does not have
        // are passed over.
        for (const QString &related : main->GetRaleStr().split(QLatin1Char('|'))) {
            if (catalogue.HasTable(related))
                showCaptions(*catalogue.Item(related));
        }
        return text;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[ in SQL Analyse Ui Where ]"), 1);
    }
    return QString();
}

// The condition goes in before the joins. That order works because InertLeftjoin ends the FROM
// list at WHERE and so puts each join in front of the condition. Errors from InsertWhere are not
// trapped here, whereas BuildSelect traps its own.
QString SQLAnalyse_cls::BuildSelect1(const QString &sql, const QString &mainTable, const QString &where,
                                     const QString &otherTables)
{
    QString base = sql.isEmpty() ? QStringLiteral("Select * from ") + mainTable + QStringLiteral("  ") : sql;
    if (!vb::Trim(where).isEmpty())
        base = InsertWhere(base, where);
    return BuildSelect(base, mainTable, otherTables);
}

QString SQLAnalyse_cls::BuildSelect(const QString &sql, const QString &mainTable, const QString &otherTables)
{
    try {
        // A blank statement answers the plain select at once; otherTables is not looked at in this
        // case.
        if (vb::Trim(sql).isEmpty())
            return QStringLiteral("Select * from ") + mainTable + QStringLiteral("  ");
        QString result = upperOutsideLiterals(sql);
        // Completes a bare field list: "a, b" with main table T becomes "A, B FROM T" here and
        // "SELECT A, B FROM T" below.
        if (inStr(result, QStringLiteral(" FROM ")) == 0)
            result += QStringLiteral(" FROM ") + mainTable;
        if (upperCopy(result.left(7)) != QLatin1String("SELECT "))
            result = QStringLiteral("SELECT ") + result;
        if (!otherTables.isEmpty()) {
            // The list may be separated by "|" or by commas; commas are tried only when splitting
            // at "|" leaves a single item.
            QStringList items = otherTables.split(QLatin1Char('|'));
            if (items.size() == 1)
                items = otherTables.split(QLatin1Char(','));
            if (!gDBBase || !gDBBase->UserTable)
                throw TrappedError::objectNotSet();
            for (const QString &item : items) {
                // The main table is already in the FROM list and is skipped, as are names the
                // catalogue lacks. Each join is added to the result of the one before.
                if (gDBBase->UserTable->HasTable(item)
                    && vb::Trim(item).compare(mainTable, Qt::CaseInsensitive) != 0)
                    result = InertLeftjoin(result, item, GetRaleByTable(item, mainTable));
            }
        }
        return result;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e,
                                     QStringLiteral("in [SQLAnalyse_cls:BuildSelect] sSQL=[") + sql
                                         + QStringLiteral("]pMainTable=[") + mainTable + QLatin1Char(']'),
                                     2);
    }
    return QString();
}

// Builds the join text from the first relation of the main table that names tableName on either
// side. For key A.ID and foreign key T.AID, joining A gives " left join  A on A.[ID]=T.[AID] ".
// The condition has the same form in both directions. Without a relation the text is empty.
QString SQLAnalyse_cls::GetRaleByTable(const QString &tableName, const QString &mainTable)
{
    if (!gDBBase || !gDBBase->UserTable)
        throw TrappedError::objectNotSet();
    const std::shared_ptr<TTable_Cls> main = gDBBase->UserTable->Item(mainTable);
    if (!main)
        throw TrappedError::objectNotSet();
    for (const std::shared_ptr<DB_TbaleKey> &relation : main->Rales()) {
        const bool isParent = relation->PkTable.compare(tableName, Qt::CaseInsensitive) == 0;
        if (!isParent && relation->FkTable.compare(tableName, Qt::CaseInsensitive) != 0)
            continue;
        return (isParent ? QStringLiteral(" left join  ") : QStringLiteral(" left JOIN  ")) + tableName
               + QStringLiteral(" on ") + relation->PkTable + QStringLiteral(".[") + relation->PKfield
               + QStringLiteral("]=") + relation->FkTable + QStringLiteral(".[") + relation->Fkfield
               + QStringLiteral("] ");
    }
    return QString();
}

QString SQLAnalyse_cls::InertLeftjoin(const QString &sql, const QString &joinTable, const QString &joinText)
{
    const QString upper = upperOutsideLiterals(sql);
    const qsizetype from = pos16(inStr(sql, QStringLiteral(" FROM ")));
    if (from == 0)
        throw TrappedError::invalidCall();
    // The FROM list ends at the first clause word after which conditions, grouping or sorting
    // begin, or one past the end when there is none.
    qsizetype end = smallestFound({pos16(inStr(sql, QStringLiteral("WHERE"))), pos16(inStr(sql, QStringLiteral("Group By"))),
                                   pos16(inStr(sql, QStringLiteral("HAVING"))), pos16(inStr(sql, QStringLiteral("ORDER BY")))});
    if (end == 0)
        end = sql.size() + 1;
    const qsizetype listStart = from + 6;
    const QString list = vb::Trim(midOf(upper, listStart, end - listStart));
    // A table already named in the list with a blank after it is not joined again, and the
    // statement comes back exactly as it was passed in.
    if (upperCopy(list).contains(upperCopy(joinTable) + QLatin1Char(' ')))
        return sql;

    QString newList;
    if (inStr(sql, QStringLiteral(" left Join ")) || inStr(sql, QStringLiteral(" Right Join "))
        || inStr(sql, QStringLiteral(" INNER JOIN  "))) {
        // When there is a join already, the whole list so far goes into parentheses and the new
        // join follows: "( T left join A on ... ) left join B on ...". Joins are therefore nested
        // pair by pair.
        newList = QStringLiteral("( ") + list + QStringLiteral(" ) ") + joinText + QLatin1Char(' ');
    } else {
        const qsizetype blank = list.indexOf(QLatin1Char(' '));
        newList = blank < 0 ? list + QStringLiteral("  ") + joinText + QLatin1Char(' ')
                            : list.left(blank) + QStringLiteral("  ") + joinText + QLatin1Char(' ') + list.mid(blank + 1);
    }
    // The pieces are cut from the upper-case copy, whose positions equal those of sql. The result
    // is upper case outside literals except for the join text, which goes in as given.
    return upper.left(listStart - 1) + newList + QLatin1Char(' ') + midOf(upper, end);
}

QString SQLAnalyse_cls::UpperOutsideLiterals(const QString &text)
{
    return upperOutsideLiterals(text);
}

QString SQLAnalyse_cls::InsertDistinct(const QString &sql)
{
    // A text that does not start with SELECT is taken as a bare field list and gets the word in
    // front.
    if (!upperCopy(vb::Trim(sql)).startsWith(QLatin1String("SELECT")))
        return QStringLiteral(" Distinct ") + sql;
    // Through the character after the leading SELECT (leading blanks kept in front of it).
    qsizetype select = 0;
    while (sql.at(select) == QLatin1Char(' '))
        ++select;
    // Leading blanks plus the seven characters of "SELECT ". The loop above must end, because the
    // check has shown that a SELECT follows the blanks.
    const qsizetype through = select + 7;
    return sql.left(through) + QLatin1Char(' ') + QStringLiteral(" Distinct ") + sql.mid(through);
}

// Puts extra fields at the front of the field list. The place is the blank after the first word, 7
// in "SELECT A FROM T"; with TOP it is the blank after the number, 14 in "SELECT TOP 10 A", so the
// number stays next to its keyword. Without such a blank the call raises an error.
QString SQLAnalyse_cls::InsertField(const QString &sql, const QString &fieldList)
{
    if (fieldList.isEmpty())
        return sql;
    qsizetype place = 0;
    if (const qsizetype top = pos16(inStr(sql, QStringLiteral(" TOP ")))) {
        place = pos16(inStr(sql, QStringLiteral(" "), top + 5));
    } else {
        qsizetype firstWord = 0;
        while (firstWord < sql.size() && sql.at(firstWord) == QLatin1Char(' '))
            ++firstWord;
        place = pos16(inStr(sql, QStringLiteral(" "), firstWord + 1));
    }
    if (place == 0)
        throw TrappedError::invalidCall();

    QString result = sql;
    for (const QString &item : fieldList.split(QLatin1Char(','))) {
        // A name with a dot that is already in the statement in the same letters is left out; a
        // name without a dot is inserted in any case.
        if (item.contains(QLatin1Char('.')) && result.contains(item, Qt::CaseSensitive))
            continue;
        // Each item goes in at the same place, so later ones come first: "X,Y" turns "SELECT A
        // FROM T" into "SELECT Y,X,A FROM T".
        result = InsertText(result, QVariant::fromValue(qint32(place)), item + QLatin1Char(','), false);
    }
    return result;
}

QString SQLAnalyse_cls::InsertOrdrtBy(const QString &sql, const QString &orderList)
{
    if (orderList.isEmpty())
        return sql;
    if (inStr(sql, QStringLiteral(" Group By ")))
        return sql + QLatin1Char(',') + orderList;
    return sql + QStringLiteral(" order by ") + orderList;
}

QString SQLAnalyse_cls::InsertWhereINLast(const QString &sql, const QString &where)
{
    if (vb::Trim(where).isEmpty())
        return sql;
    // Searching from the end aims at the last query in the text, for example the last part of a
    // UNION, where InsertWhere takes the first clauses it finds.
    const qsizetype from = pos16(inStrRev(sql, QStringLiteral(" From ")));
    const qsizetype whereAt = pos16(inStrRev(sql, QStringLiteral(" WHERE ")));
    const qsizetype groupBy = groupByOf(sql, true);
    const qsizetype having = pos16(inStrRev(sql, QStringLiteral(" HAVING ")));
    const qsizetype orderBy = pos16(inStrRev(sql, QStringLiteral(" ORDER BY ")));
    if (whereAt) {
        // The statement's own WHERE: after the last " From ", or (when the last From is a subquery's
        // inside the condition) a WHERE outside every parenthesis. Its condition ends at the next
        // clause of its level, so a GROUP BY or HAVING after it stays outside.
        if (whereAt > from || depthAt(sql, whereAt) == 0)
            return joinWhere(sql, pos16(whereAt + 6), where);
    }
    // No WHERE to join: a new one goes before the earliest of the clauses found, or at the end
    // when there is none.
    const qsizetype clause = smallestFound({groupBy, having, orderBy});
    return clause ? addWhereBefore(sql, clause, where) : appendWhere(sql, where);
}

QString SQLAnalyse_cls::InsertWhere(const QString &sql, const QString &where)
{
    if (vb::Trim(where).isEmpty())
        return sql;
    const qsizetype whereAt = pos16(inStr(sql, QStringLiteral(" WHERE ")));
    // Six further on is the closing blank of " WHERE ", the position joinWhere expects.
    const qsizetype whereAnchor = whereAt ? pos16(whereAt + 6) : 0;
    // The earliest position decides the case. In "SELECT A FROM T WHERE A=1 ORDER BY A" the WHERE
    // gives 22 and ORDER BY 26, so 22 wins and the condition is joined to the existing one.
    const qsizetype place = smallestFound({whereAnchor, groupByOf(sql, false), pos16(inStr(sql, QStringLiteral(" HAVING "))),
                                           pos16(inStr(sql, QStringLiteral(" ORDER BY ")))});
    if (place == 0)
        return appendWhere(sql, where);
    if (whereAnchor && place == whereAnchor)
        return joinWhere(sql, place, where);
    // No WHERE before the first clause: a later WHERE belongs to a subquery of that clause.
    return addWhereBefore(sql, place, where);
}

// Strips a leading WHERE, keeping the blank after it: "WHERE A=1" gives " A=1". A condition
// without the word comes back unchanged.
QString SQLAnalyse_cls::BareCondition(const QString &where)
{
    return beginsWithWhere(where) ? midOf(vb::Trim(where), 6) : where;
}

QString SQLAnalyse_cls::InsertText(const QString &sql, const QVariant &place, const QString &text, bool before)
{
    // The type of `place` selects the meaning: a string is text to search for, even if it consists
    // of digits, and a number is a position.
    if (place.typeId() == QMetaType::QString) {
        const QString key = place.toString();
        const qsizetype found = inStr(sql, key);
        // The empty key needs its own check, because a search for an empty text succeeds at the
        // first character.
        if (found == 0 || key.isEmpty())
            throw TrappedError::invalidCall();
        if (before)
            return sql.left(found - 1) + text + QLatin1Char(' ') + sql.mid(found - 1);
        const qsizetype through = found - 1 + key.size();
        return sql.left(through) + QLatin1Char(' ') + text + sql.mid(through);
    }
    bool numeric = false;
    const qlonglong position = place.toLongLong(&numeric);
    // QVariant would turn a Boolean into 0 or 1, so it is excluded by type. Any other value that
    // is not a number gives an empty text, not an error.
    if (!numeric || place.typeId() == QMetaType::Bool)
        return QString();
    if (before)
        return leftOf(sql, position - 1) + text + QLatin1Char(' ') + midOf(sql, position);
    // The character at `position` is replaced by the new blank, so it should itself be a blank, as
    // InsertField ensures: inserting "X," at 7 turns "SELECT A" into "SELECT X,A". The `before`
    // form above keeps that character.
    return leftOf(sql, position - 1) + QLatin1Char(' ') + text + midOf(sql, position + 1);
}
