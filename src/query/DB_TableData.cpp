/*
 * Opens the record set of one selection and serves its rows, columns, totals and edits.
 * OPenDBBySel copies the selection's settings into the members and lets GetData build the SQL from
 * them; GetDBBySel copies them too but reads through the selection itself. On both ways
 * VisibleToUser first cuts the fields hidden from the signed-in user out of the select list. The
 * result lands in DataSource, and loadColumns then describes its columns in m_table, so the two
 * must be renewed together. The row, total and write methods work on DataSource, and those that
 * walk its rows put the position back afterwards.
 */
#include "query/DB_TableData.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "common/Correspond_Cls.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/DefuleValue_Cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/dialect/SqlCondition.h"
#include "platform/ado/dialect/SqlTokenizer.h"
#include "query/LargeValues_p.h"
#include "query/QueryServices_p.h"
#include "query/RemindSub_Cls.h"
#include "rights/CUser_cls.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <optional>

using PublicFunction_Bas::LogError;

using query::hasCurrentRow;
using query::hasRows;

namespace {

// Batch update of every row and chapter.
constexpr qint32 kSaveAllRowsAndChapters = 4;

// The values are the signs that beyond() compares its order with, so they must stay -1 and 1.
enum Extreme { Smallest = -1, Largest = 1 };

// Puts the record set back where it was, also when the walk over its rows raised an error.
class PositionKeeper
{
public:
    explicit PositionKeeper(const ado::RecordsetPtr &rs) : m_rs(rs), m_atEnd(rs->Eof()), m_atStart(rs->Bof())
    {
        // A bookmark can be taken only from a current row; at either end the two flags record the
        // position instead.
        if (!m_atEnd && !m_atStart)
            m_bookmark = rs->Bookmark();
    }
    // No error may leave a destructor, least of all while another one is unwinding the walk, so a
    // failed move is caught here.
    ~PositionKeeper()
    {
        try {
            if (m_bookmark.isValid()) {
                m_rs->setBookmark(m_bookmark);
            } else if (m_atEnd) {
                // Stepping past the last row makes Eof true again, as it was when the keeper was
                // made.
                m_rs->MoveLast();
                m_rs->MoveNext();
            } else if (m_atStart) {
                // In the same way, stepping back from the first row makes Bof true again.
                m_rs->MoveFirst();
                m_rs->MovePrevious();
            }
        } catch (const TrappedError &) {
            // The rows are unchanged; only the position could not be restored.
        }
    }
    PositionKeeper(const PositionKeeper &) = delete;
    PositionKeeper &operator=(const PositionKeeper &) = delete;

private:
    ado::RecordsetPtr m_rs;
    bool m_atEnd;
    bool m_atStart;
    QVariant m_bookmark;
};

// These three type groups decide how beyond() compares two values. extremeValue gives no result
// for a type that belongs to none of them.
bool isNumberType(qint16 type)
{
    return type == 0 || type == -1;
}

bool isDateType(qint16 type)
{
    return type == -5 || type == -10;
}

bool isTextColumnType(qint16 type)
{
    return type == -2 || type == -3;
}

// Whether the candidate replaces the running value: strictly beyond it in the wanted direction.
// Dates count by calendar day; texts compare without regard to case, as the database does.
bool beyond(const QVariant &candidate, const QVariant &running, qint16 type, int wanted)
{
    int order = 0;
    if (isNumberType(type)) {
        const double a = vb::CDbl(candidate);
        const double b = vb::CDbl(running);
        order = a < b ? -1 : (a > b ? 1 : 0);
    } else if (isDateType(type)) {
        // Counts from the running date to the candidate: from 1 September to 3 September is 2
        // days, so the candidate is larger. Two times on one day give 0.
        const qint64 days = vb::CDate(running).date().daysTo(vb::CDate(candidate).date());
        order = days < 0 ? -1 : (days > 0 ? 1 : 0);
    } else {
        // The comparison may return any positive or negative number, so it is cut down to the
        // sign.
        order = QString::compare(vb::CStr(candidate), vb::CStr(running), Qt::CaseInsensitive);
        order = order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    // Equal values give 0, which matches neither direction, so the first of several equal rows is
    // kept.
    return order == wanted;
}

// The signed-in user whose data rights narrow a selection's reads; null for none or the super user.
CUser_cls *narrowingUser()
{
    return gCurrUser && !gCurrUser->IsSupMan() ? gCurrUser : nullptr;
}

// Turns [BH] into BH; a name without both brackets is only trimmed.
QString unbracketed(const QString &name)
{
    const QString text = name.trimmed();
    return text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')) ? text.mid(1, text.size() - 2) : text;
}

// The fields the user's data rights hide in the tables a select reads, asked of the rights table by
// table as the names come up. A failure to read them passes to the caller.
class HiddenFields
{
public:
    HiddenFields(CUser_cls &user, QStringList tables) : m_user(user), m_tables(std::move(tables)) {}

    // A name as a condition names it: "table.field" is hidden when its table hides the field, a
    // bare "field" when any table of the select hides a field of that name.
    bool hides(const QString &name)
    {
        // Cut at the first dot: T.[BH] gives the table T and the field BH, while a name without a
        // dot leaves the table empty.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        const QString field = unbracketed(dot < 0 ? name : name.mid(dot + 1));
        const QString table = dot < 0 ? QString() : unbracketed(name.left(dot));
        // A qualifier that names no ledger (an alias) is no table of its own: the field counts as
        // bare.
        if (!table.isEmpty() && (m_tables.contains(table, Qt::CaseInsensitive)
                                 || (gDBBase && gDBBase->UserTable && gDBBase->UserTable->HasTable(table))))
            return hiddenIn(table, field);
        return std::any_of(m_tables.cbegin(), m_tables.cend(),
                           [&](const QString &table) { return hiddenIn(table, field); });
    }

    // The visible fields of the table ("table.[field]"), or of every table of the select for an
    // empty name; nullopt when the rights hide none of them (a "*" then stays as it is).
    std::optional<QStringList> visibleFields(const QString &only)
    {
        const QStringList tables = only.isEmpty() ? m_tables : QStringList{unbracketed(only)};
        // Keep nullopt apart from an empty list: nullopt lets the star stand, while an empty list
        // replaces it with nothing.
        if (std::none_of(tables.cbegin(), tables.cend(), [&](const QString &t) { return !itemsOf(t).isEmpty(); }))
            return std::nullopt;
        QStringList fields;
        for (const QString &table : tables) {
            // A table the catalogue does not know cannot be told apart: none of its fields is read.
            if (!gDBBase || !gDBBase->UserTable || !gDBBase->UserTable->HasTable(table))
                continue;
            for (const std::shared_ptr<TField> &field : gDBBase->UserTable->Item(table)->Fields_()) {
                if (!hiddenIn(table, field->Name_Str()))
                    fields << table + QLatin1Char('.') + TField::Bracketed(field->Name_Str());
            }
        }
        return fields;
    }

private:
    // The rights items are matched as whole texts of the form table.[field]. Both sides are put in
    // lower case, so spelling differences in case do not matter.
    bool hiddenIn(const QString &table, const QString &field)
    {
        return itemsOf(table).contains(table.toLower() + QStringLiteral(".[") + field.toLower() + QLatin1Char(']'));
    }

    // The rights are asked once for a table and then kept for the life of this object. An entry is
    // stored only after the reading succeeded, and the returned reference stays valid because
    // later insertions into a std::map do not move its elements.
    const QSet<QString> &itemsOf(const QString &table)
    {
        const QString key = table.toLower();
        auto found = m_items.find(key);
        if (found == m_items.end()) {
            QSet<QString> items;
            for (const QString &item : m_user.HiddenFieldItems(table))
                items.insert(item.toLower());
            found = m_items.emplace(key, std::move(items)).first;
        }
        return found->second;
    }

    CUser_cls &m_user;
    QStringList m_tables;
    std::map<QString, QSet<QString>> m_items;
};

} // namespace

// Narrowing starts once m_readsForUser is set, as OPenDBBySel and GetDBBySel do; until then the
// select comes back as given.
QString DB_TableData::visibleSelect(const QString &select, const QString &otherTables) const
{
    return m_readsForUser ? VisibleToUser(select, m_mainTable, otherTables) : select;
}

// Splits the select list into items, expands stars to the visible fields and drops the items that
// use a hidden one. An empty result for a select that was not empty means that nothing can be
// read, and the caller must then open no record set.
QString DB_TableData::VisibleToUser(const QString &select, const QString &mainTable, const QString &otherTables)
{
    CUser_cls *user = narrowingUser();
    if (!user || select.trimmed().isEmpty())
        return select;
    QStringList tables{mainTable.trimmed()};
    // The other tables may be separated by "|" or ",". Names are trimmed, and one already listed
    // is skipped without regard to case.
    for (const QString &table : QString(otherTables).replace(QLatin1Char('|'), QLatin1Char(',')).split(QLatin1Char(','))) {
        if (!table.trimmed().isEmpty() && !tables.contains(table.trimmed(), Qt::CaseInsensitive))
            tables << table.trimmed();
    }
    HiddenFields hidden(*user, tables);

    // A whole statement: only its select list.
    qsizetype from = 0;
    qsizetype to = 0;
    query::selectListSpan(select, &from, &to);
    QStringList kept;
    bool cut = false;
    for (const QString &item : query::selectListItems(select.mid(from, to - from))) {
        const QString text = item.trimmed();
        if (text.isEmpty())
            continue;
        if (text == QLatin1String("*") || text.endsWith(QLatin1String(".*"))) {
            // Cutting two characters turns T.* into T; a lone star passes an empty name, which
            // stands for all the tables of the select.
            const std::optional<QStringList> fields = hidden.visibleFields(text == QLatin1String("*") ? QString() : text.chopped(2));
            if (fields) {
                kept << *fields;
                cut = true;
            } else {
                kept << text;
            }
            continue;
        }
        // An expression goes as a whole when one of the names in it is hidden: with JE hidden,
        // JE*SL is dropped even if SL is visible.
        const QStringList names = ado::dialect::referencedNames(text);
        if (std::any_of(names.cbegin(), names.cend(), [&](const QString &name) { return hidden.hides(name); }))
            cut = true;
        else
            kept << text;
    }
    // With nothing cut the original text is returned character for character; GetDBBySel relies on
    // this when it compares the result with the selection's own text.
    if (!cut)
        return select;
    // A select list may not be empty, so the main table's key field stands in for it. Without a
    // known key field the empty text tells the caller to read nothing.
    if (kept.isEmpty()) {
        const std::shared_ptr<TTable_Cls> entry =
            gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(mainTable.trimmed()) : nullptr;
        const std::shared_ptr<TField> key = entry ? entry->TKeyField() : nullptr;
        if (!key)
            return QString();
        kept << mainTable.trimmed() + QStringLiteral(".[") + key->Name_Str() + QLatin1Char(']');
    }
    // The items were trimmed, so a blank is put before the rest of the statement, or the last item
    // could run into the word after it.
    return select.left(from) + kept.join(QLatin1Char(',')) + (to < select.size() ? QStringLiteral(" ") + select.mid(to) : QString());
}

// Calling this creates the list, and other methods test for that: until then HasWhereValue raises,
// and SetFieldValue without pNotRale writes nothing.
std::shared_ptr<TTable_Cls> DB_TableData::RuleFields()
{
    if (!m_ruleFields)
        m_ruleFields = std::make_shared<TTable_Cls>();
    return m_ruleFields;
}

std::shared_ptr<TTable_Cls> DB_TableData::tTable()
{
    if (!m_table) {
        m_table = std::make_shared<TTable_Cls>();
        m_table->TableName_str = m_mainTable;
        m_table->setTableCaption(m_caption);
    }
    return m_table;
}

// Refills the same table object instead of making a new one, so callers that hold it see the new
// columns. Without a DataSource the columns stay empty.
void DB_TableData::loadColumns()
{
    const std::shared_ptr<TTable_Cls> table = tTable();
    table->ClearFieldsAndRows();
    table->TableName_str = m_mainTable;
    table->setTableCaption(m_caption);
    if (DataSource)
        table->LoadByReset(DataSource);
}

// The key comes from the catalogue and not from the open record set; it is null when there is no
// catalogue, no entry for the main table or no key in that entry.
std::shared_ptr<TField> DB_TableData::mainKeyField() const
{
    const std::shared_ptr<TTable_Cls> entry =
        gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(m_mainTable) : nullptr;
    return entry ? entry->TKeyField() : nullptr;
}

// Joins the conditions first, then settles the select, builds the statement, and adds the key
// field, InputWhere and the sort. A failure is logged and shown by the null return; DataSource
// alone does not tell of it.
ado::RecordsetPtr DB_TableData::GetData(const QString &pSQL, bool pMoreTable, bool pAddKey, const QString &pWhere)
{
    try {
        SQLAnalyse_cls &analyser = query::analyser();
        QString where;
        if (m_ruleFields) {
            for (const std::shared_ptr<TField> &field : m_ruleFields->Fields_())
                where += QStringLiteral(" And (") + field->GetWhereSQL(pMoreTable, QString()) + QLatin1Char(')');
            // Drops the leading " And": " And (a) And (b)" becomes " (a) And (b)".
            if (!where.isEmpty())
                where = where.mid(4);
        }
        // The opener's condition may come with its word WHERE (a record window's current condition).
        const QString given = SQLAnalyse_cls::BareCondition(pWhere);
        // With the rule conditions above and c given, this makes " (a) And (b) And (c)"; without
        // rule conditions c stands alone.
        if (!given.isEmpty())
            where = where.isEmpty() ? given : where + QStringLiteral(" And (") + given + QLatin1Char(')');
        if (!where.isEmpty() && !SqlWhere.isEmpty())
            // The stored condition is one group: an OR in it must not reach past the others.
            where = QStringLiteral("(") + SqlWhere + QStringLiteral(") AnD (") + where + QLatin1Char(')');
        else if (!SqlWhere.isEmpty())
            where = SqlWhere;

        // The selection's own select goes before pSQL, which counts only when SqlSel is empty.
        QString select = SqlSel;
        if (m_readsForUser && narrowingUser()) {
            // The fields hidden from the user are never read; "*" stands for the fields he may see.
            select = visibleSelect(!SqlSel.isEmpty() ? SqlSel : !pSQL.isEmpty() ? pSQL : QStringLiteral("*"), ElseTables);
            // Nothing may be read, so the earlier record set and its columns are dropped as well;
            // otherwise the object would go on showing the rows of the last read.
            if (select.isEmpty()) {
                DataSource = nullptr;
                loadColumns();
                ShowAllToUI = false;
                return nullptr;
            }
        }
        QString sql;
        if (!select.isEmpty()) {
            sql = analyser.BuildSelect(select, m_mainTable, QString());
            sql = analyser.BuildSelect1(sql, m_mainTable, where, ElseTables);
        } else {
            sql = analyser.BuildSelect1(pSQL, m_mainTable, where, ElseTables);
        }

        // GetKeyValue and GetKeyValueSQL read the key from the current row, so it must be among
        // the columns. The HasKeyField test keeps it from being added twice.
        if (pAddKey) {
            const std::shared_ptr<TField> key = mainKeyField();
            if (key && !analyser.HasKeyField(sql, key->Name_Str(), m_mainTable))
                sql = analyser.InsertField(sql, m_mainTable + QStringLiteral(".[") + key->Name_Str() + QLatin1Char(']'));
        }
        if (!InputWhere.isEmpty())
            sql = analyser.InsertWhere(sql, InputWhere);
        if (!SqlSort.isEmpty())
            sql = analyser.InsertOrdrtBy(sql, SqlSort);

        // DataSource must be set before loadColumns, which describes whatever record set it finds
        // there.
        DataSource = query::action().SQLOpenReSet(sql, true);
        loadColumns();
        ShowAllToUI = false;
        return DataSource;
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("In[DB_TableData:GetData]pSQL=") + pSQL, 5);
    }
    return nullptr;
}

std::shared_ptr<TTable_Cls> DB_TableData::OPenDBBySel(const RemindSub_Cls &sel, const QString &pWhere)
{
    // GetData takes its select, condition and sort from these members, so they are set before the
    // call; a later GetData then works on the same selection.
    DbSelID = sel.RemindID;
    m_mainTable = sel.rMainTable;
    m_caption = sel.RemindName;
    SqlSel = sel.RSQLTxt;
    SqlWhere = sel.RSQlWhere;
    SqlSort = sel.RSQlSort;
    m_readsForUser = true;
    // InputField lists the filter-input fields; it is no condition, so InputWhere stays as it is.
    GetData(QString(), false, true, pWhere);
    return tTable();
}

// Reads through the selection's ReadData, so the rule fields and InputWhere that GetData adds play
// no part. pOrder is kept in SqlSort and is not passed to this read.
std::shared_ptr<TTable_Cls> DB_TableData::GetDBBySel(const RemindSub_Cls &sel, const QString &pWhere,
                                                     const QString &pOrder)
{
    DbSelID = sel.RemindID;
    m_mainTable = sel.rMainTable;
    m_caption = sel.RemindName;
    SqlSel = sel.RSQLTxt;
    SqlWhere = sel.RSQlWhere;
    SqlSort = pOrder;
    m_readsForUser = true;
    // Cleared first, so that when the rights cannot be read or no field is visible the object ends
    // without rows instead of with the earlier ones.
    DataSource = nullptr;
    QString select;
    try {
        select = visibleSelect(sel.RSQLTxt, sel.RSQLRela);
    } catch (const TrappedError &e) {
        // The user's rights could not be read: nothing is read rather than a hidden field.
        LogError(e, QStringLiteral("In[DB_TableData:GetDBBySel]"), 5);
        select.clear();
    }
    if (select == sel.RSQLTxt) {
        DataSource = sel.ReadData(pWhere);
    } else if (!select.isEmpty()) {
        // The narrowed text goes into a copy, because the selection belongs to the caller and must
        // keep its full select.
        const std::shared_ptr<RemindSub_Cls> visible = sel.Clone();
        visible->RSQLTxt = select;
        DataSource = visible->ReadData(pWhere);
    }
    loadColumns();
    tTable()->IndexKey_ = sel.RemindID;
    return tTable();
}

std::shared_ptr<TTable_Cls> DB_TableData::GetTableBySel(const RemindSub_Cls &sel)
{
    // GetDBBySel overwrites SqlSort with its last argument, so the present sort is handed back in
    // to survive the call. The condition 1=2 holds for no row, so only the columns are read.
    const QString sort = SqlSort;
    GetDBBySel(sel, QStringLiteral("1=2"), sort);
    return tTable();
}

// True means that a move was made, not that a row was reached: from the last row it moves to the
// end and still returns true. PrvRow does the same at the start.
bool DB_TableData::NextRow()
{
    if (!DataSource || DataSource->Eof())
        return false;
    DataSource->MoveNext();
    return true;
}

bool DB_TableData::PrvRow()
{
    if (!DataSource || DataSource->Bof())
        return false;
    DataSource->MovePrevious();
    return true;
}

void DB_TableData::LastRow()
{
    if (DataSource)
        DataSource->MoveLast();
}

void DB_TableData::FirstRow()
{
    if (DataSource)
        DataSource->MoveFirst();
}

bool DB_TableData::FindRow(const TField &, const QVariant &) const
{
    return false;
}

bool DB_TableData::DelCurr()
{
    try {
        if (!hasCurrentRow(DataSource))
            return false;
        DataSource->Delete(ado::adAffectCurrent);
        // In ADO a deleted row stays current until the position changes, so a move has to follow
        // the delete.
        if (DataSource->Eof())
            DataSource->MoveFirst();
        else
            DataSource->MoveNext();
        return true;
    } catch (const TrappedError &) {
        return false;
    }
}

// Walks the rows once for GetMin, GetMax and GotoMaxDataRowBookmark. The result is an invalid
// QVariant when the column is unknown, there are no rows, the type cannot be compared or no row
// holds a date. For -5, -2, -9 and Largest, -5 starts, -2 replaces it and -9 does not, so -2 is
// returned.
QVariant DB_TableData::extremeValue(const QString &pFieldName, int wanted, QVariant *bookmark)
{
    const std::shared_ptr<TTable_Cls> columns = tTable();
    if (!columns->HasFields(pFieldName) || !hasRows(DataSource))
        return QVariant();
    const qint16 type = columns->Fields_().Item(pFieldName)->Type_int();
    if (!isNumberType(type) && !isDateType(type) && !isTextColumnType(type))
        return QVariant();

    // A Null counts as 0 in a number column, so 3, Null, 5 has the minimum 0. In a date column it
    // becomes an empty text, which the IsDate test skips.
    const QVariant defaultValue = isNumberType(type) ? QVariant(0) : QVariant(QString());
    PositionKeeper keeper(DataSource);
    QVariant running;
    for (DataSource->MoveFirst(); !DataSource->Eof(); DataSource->MoveNext()) {
        const QVariant value = PublicFunction_Bas::NzValue(DataSource->Field(pFieldName).Value(), defaultValue);
        if (isDateType(type) && !vb::IsDate(value))
            continue;
        // The first row's value starts the walk, so all-negative numbers still have a maximum.
        if (!running.isValid() || beyond(value, running, type, wanted)) {
            running = value;
            // Renewed together with the running value, so it ends on the row of the result;
            // without a result it is left untouched.
            if (bookmark)
                *bookmark = DataSource->Bookmark();
        }
    }
    return running;
}

// Nulls add 0, and an unknown column or an empty set gives 0. The type is not tested; an error
// from the conversion passes to the caller after the keeper has restored the position.
double DB_TableData::GetSum(const QString &pFieldName)
{
    if (!tTable()->HasFields(pFieldName) || !hasRows(DataSource))
        return 0;
    PositionKeeper keeper(DataSource);
    double sum = 0;
    for (DataSource->MoveFirst(); !DataSource->Eof(); DataSource->MoveNext())
        sum += vb::CDbl(PublicFunction_Bas::NzValue(DataSource->Field(pFieldName).Value(), 0));
    return sum;
}

QVariant DB_TableData::GetMin(const QString &pFieldName)
{
    return extremeValue(pFieldName, Smallest, nullptr);
}

QVariant DB_TableData::GetMax(const QString &pFieldName)
{
    return extremeValue(pFieldName, Largest, nullptr);
}

// Does not move the record set: the keeper has put the position back, and the caller must set the
// returned bookmark to go to the row. It is invalid when there is no maximum.
QVariant DB_TableData::GotoMaxDataRowBookmark(const QString &pFieldName)
{
    QVariant bookmark;
    extremeValue(pFieldName, Largest, &bookmark);
    return bookmark;
}

// Opens a record set of its own and leaves DataSource and its position alone. It reads the field's
// FatherTable, which need not be the main table.
ado::RecordsetPtr DB_TableData::GetDistinctFieldDB(const TField &pField, bool pAddWhere)
{
    try {
        const QString name = pField.Name_Str();
        QString sql;
        if (pField.Type_int() == -5) {
            // Year-and-month texts such as 2023年9月, newest first by date rather than by text. The
            // rows are grouped by year and month, and each group's text is made once, from its
            // newest date: a large table does not build a text for each of its rows.
            const QString newest = QStringLiteral("Max(") + name + QLatin1Char(')');
            // str() puts blanks before the number and ltrim takes them off, so a newest date in
            // September 2023 gives 2023年9月.
            const QString yearMonth = QStringLiteral(" ltrim(str(year(") + newest + QStringLiteral("))) || '年' || ")
                                      + QStringLiteral("ltrim(str(Month(") + newest + QStringLiteral("))) || '月'");
            // The placeholders count from 1 in the order of the list, so {3} is the plain column
            // and {4} its Max(...).
            sql = PublicFunction_Bas::FormatPlaceholdersFlat(
                QStringLiteral("Select {1} from {2}  Group By year({3}), Month({3}) Order By {4} DESC"),
                {yearMonth, pField.FatherTable, name, newest});
        } else {
            sql = PublicFunction_Bas::FormatPlaceholdersFlat(
                QStringLiteral("Select Distinct {1} from {2}  Order By {1} DESC"), {name, pField.FatherTable});
        }
        if (pAddWhere && !SqlWhere.isEmpty())
            sql = query::analyser().InsertWhere(sql, QStringLiteral(" Where ") + SqlWhere);
        return query::action().SQLBakReSet(sql, true);
    } catch (const TrappedError &e) {
        LogError(e, QStringLiteral("GetDistinctFieldDB Err in Dbtable"), 2);
    }
    return nullptr;
}

// The key's type is looked up among the loaded columns, so the record set must have been opened
// with the key in it. Without a current row the comparison is made with an empty value.
QString DB_TableData::GetKeyValueSQL()
{
    const std::shared_ptr<TField> key = mainKeyField();
    if (!key)
        throw TrappedError::objectNotSet();
    if (!gDBEdit)
        throw TrappedError::objectNotSet();
    const QString name = key->Name_Str();
    const qint16 type = tTable()->Fields_().Item(name)->Type_int();
    QString value;
    if (hasCurrentRow(DataSource))
        value = vb::CStr(PublicFunction_Bas::NzValue(DataSource->Field(name).Value()));
    return name + QLatin1Char('=') + gDBEdit->toSQLstrByType(value, type);
}

QString DB_TableData::GetKeyValue()
{
    const std::shared_ptr<TField> key = mainKeyField();
    if (!key)
        throw TrappedError::objectNotSet();
    // No current row gives an empty text, whereas a main table without a known key field has
    // already raised above.
    if (!hasCurrentRow(DataSource))
        return QString();
    return vb::CStr(PublicFunction_Bas::NzValue(DataSource->Field(key->Name_Str()).Value()));
}

bool DB_TableData::ResetSave(qint32 pSaveMode)
{
    if (!DataSource)
        return false;
    return query::action().SaveReset(DataSource, pSaveMode);
}

bool DB_TableData::Updata()
{
    if (!DataSource)
        return false;
    const bool saved = query::action().SaveReset(DataSource, kSaveAllRowsAndChapters);
    // Logged only after the save has succeeded.
    if (saved)
        WriteCurrLog(QStringLiteral("修改【") + m_caption + QStringLiteral("】数据。"), 1);
    return saved;
}

bool DB_TableData::HasWhereValue()
{
    if (!m_ruleFields)
        throw TrappedError::objectNotSet();
    // Joining the values is enough to tell whether one of them is not empty.
    QString joined;
    for (const std::shared_ptr<TField> &field : m_ruleFields->Fields_())
        joined += field->Value().FieldValue_str();
    return !joined.isEmpty();
}

// Writes into the current row only; ResetSave or Updata has to store it. Without pairs the values
// come from the rule fields, otherwise from the pairs' Value. Nothing happens without a current
// row, or when the rule fields were never made and pNotRale is false.
void DB_TableData::SetFieldValue(const DefuleValue_Cls *pDeflueValue, bool pNotRale)
{
    if (!DataSource || (!pNotRale && !m_ruleFields) || !hasCurrentRow(DataSource))
        return;
    const auto write = [this](const QString &column, const QString &value) {
        try {
            DataSource->Field(column).setValue(value);
        } catch (const TrappedError &) {
            // A missing column or a value the column refuses: the other values are still written.
        }
    };
    if (!pDeflueValue) {
        // Uses the getter because m_ruleFields may still be null when pNotRale is true; the loop
        // then runs over an empty list.
        for (const std::shared_ptr<TField> &field : RuleFields()->Fields_())
            write(field->Name_Str(), field->Value().FieldValue_str());
        return;
    }
    if (!pDeflueValue->ValuesEt)
        return;
    for (const std::shared_ptr<Correspond_Cls> &pair : *pDeflueValue->ValuesEt) {
        // Egoal is used as the column name as it stands. Pairs marked vISObject are left out.
        if (!pair->vISObject)
            write(pair->Egoal(), pair->Value);
    }
}

bool DB_TableData::SetBuffe(const QString &pFieldName, const QByteArray &pBuffe, bool pClose)
{
    return query::setLargeValue(m_mainTable, tTable(), DataSource, pFieldName, pBuffe, pClose);
}

QByteArray DB_TableData::GetBuffe(const QString &pFieldName, QString &pKey)
{
    // pKey is passed by address, so the helper can write to the caller's string.
    return query::getLargeValue(m_mainTable, tTable(), DataSource, pFieldName, &pKey);
}
