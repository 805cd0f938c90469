// The function object's reading: the window's SELECT with the user's rights applied, a page of
// rows, the count, the column set, and the relations of the main table.

#include "query/FunForm_cls.h"
#include "query/QueryServices_p.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "db/DB_Base_cls.h"
#include "db/DefuleValue_Cls.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/DB_TbaleKeys.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/dialect/SqlCondition.h"
#include "platform/ado/dialect/SqlTokenizer.h"
#include "rights/CUser_cls.h"
#include "rights/DbWhereStrs.h"
#include "rights/UserSetting_Cls.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace {

// Null when no database object or table list is loaded, or for an empty answer of the list, so
// callers test the result. The name is trimmed because entries split from ElseTables may carry
// blanks.
std::shared_ptr<TTable_Cls> ledgerOf(const QString &table)
{
    return gDBBase && gDBBase->UserTable ? gDBBase->UserTable->Item(table.trimmed()) : nullptr;
}

// The signed-in user whose rights narrow the reads; null for none or the super user.
CUser_cls *restrictedUser()
{
    return gCurrUser && !gCurrUser->IsSupMan() ? gCurrUser : nullptr;
}

// The names of the conditions the user is told about.
const QString kStoredWhat = QStringLiteral("保存的查询条件");
const QString kRightsWhat = QStringLiteral("数据权限条件");
const QString kRowFilterWhat = QStringLiteral("行过滤条件");
const QString kFilterWhat = QStringLiteral("筛选条件");
const QString kIndexWhat = QStringLiteral("索引条件");
const QString kStoredSortWhat = QStringLiteral("保存的排序");
const QString kSortWhat = QStringLiteral("排序");
const QString kRefusedTitle = QStringLiteral("条件被拒绝");

// What the user is told of a part that cannot stand as a group of its own; empty when it can.
QString faultMessage(const QString &what, const QString &text)
{
    using Fault = ado::dialect::ConditionFault;
    // conditions() puts each part between brackets and joins the parts with And. A part such as
    // "a=1) or (b=2" would close its bracket early, and its Or would then reach past the other
    // parts, the rights among them.
    switch (ado::dialect::conditionFault(text)) {
    case Fault::Unbalanced:
        return what + QStringLiteral("的括号不成对，已被拒绝，不显示记录。");
    case Fault::Separator:
        return what + QStringLiteral("中含有语句分隔符“;”，已被拒绝，不显示记录。");
    case Fault::Unclosed:
        return what + QStringLiteral("中有未结束的文字或注释，已被拒绝，不显示记录。");
    case Fault::EscapeString:
        return what + QStringLiteral("中含有转义文字（E'...'），已被拒绝，不显示记录。");
    case Fault::None:
        break;
    }
    return QString();
}

QString hiddenFieldMessage(const QString &what, const QString &caption)
{
    return QStringLiteral("字段“") + caption + QStringLiteral("”无权查看，不能用于") + what
           + QStringLiteral("，不显示记录。");
}

// A column as written, "[table].[field]", "table.field" or "field", in its parts: the table (empty
// without one) and the field without brackets.
void splitColumn(const QString &column, QString *table, QString *field)
{
    // Cuts at the first dot: "T.[Name]" gives T and Name, a bare "[Name]" gives an empty table and
    // Name. The brackets come off the field because visibleIn puts its own around it before
    // comparing.
    const qsizetype dot = column.indexOf(QLatin1Char('.'));
    *table = dot < 0 ? QString() : column.left(dot).trimmed();
    *field = (dot < 0 ? column : column.mid(dot + 1)).trimmed();
    if (field->startsWith(QLatin1Char('[')) && field->endsWith(QLatin1Char(']')))
        *field = field->mid(1, field->size() - 2);
}

// Appends one part of the bracketed condition.
void appendPart(QString &text, const QString &part, const char *joiner)
{
    // An empty part goes in neither with its joiner nor with a bracket. Callers add the closing
    // bracket themselves, so they must test for an empty part first or a lone ")" would be left
    // behind.
    if (part.isEmpty())
        return;
    if (!text.isEmpty())
        text += QLatin1String(joiner);
    // Opens the bracket but does not close it; the caller appends ")" right after the call.
    text += QStringLiteral(" ( ") + part;
}

} // namespace

FunForm_cls::FunForm_cls() = default;

FunForm_cls::~FunForm_cls() = default;

// --- properties ---------------------------------------------------------------------------------

QString FunForm_cls::Caption()
{
    // Looked up in the ledger on first need and kept until ResetPrame clears it. A table without a
    // caption leaves it empty, so the next call looks again.
    if (mvarCaption.isEmpty()) {
        if (const auto table = ledgerOf(mvarMainTable))
            mvarCaption = table->TableCaption();
    }
    return mvarCaption;
}

// Besides the name, this takes the signed-in user's row filter for the table into PowWhere, which
// conditions() adds to the reads. The old filter is cleared first, so the previous table's filter
// never carries over; without a user none is set.
void FunForm_cls::setMainTable(const QString &value)
{
    mvarMainTable = value;
    PowWhere.clear();
    if (!gCurrUser)
        return;
    try {
        const std::shared_ptr<DbWhereStrs> filters = gCurrUser->tDBWheres();
        if (!filters || filters->Failed) {
            // Filters that could not be read are not "no filter": nothing is shown meanwhile.
            PowWhere = QStringLiteral(" 1=2");
            return;
        }
        // A table without an entry leaves PowWhere empty, which means that no row filter applies
        // to it. That is a different case from the failed load above.
        if (const auto filter = filters->Item(value))
            PowWhere = filter->TWhereStr();
    } catch (const TrappedError &) {
        // An error while the filters are read closes the table in the same way: 1=2 is true for no
        // row.
        PowWhere = QStringLiteral(" 1=2");
    }
}

// Reads the relations on first use and answers the same list afterwards; GetRaleTables called
// directly reads them afresh.
std::shared_ptr<DB_TbaleKeys> FunForm_cls::Rales()
{
    if (!mvarRales)
        GetRaleTables();
    return mvarRales;
}

// Replaces the list rather than adding to it, so a second call leaves no relation in it twice. It
// answers true whenever it returns; a failure can only leave as an exception.
bool FunForm_cls::GetRaleTables()
{
    mvarRales = std::make_shared<DB_TbaleKeys>();
    TTables_cls::ReadRelationsOf(mvarMainTable, *mvarRales);
    return true;
}

// --- conditions and order -----------------------------------------------------------------------

QString FunForm_cls::conditions(bool withEmptyFirstRead, bool windowParts) const
{
    // The text has no "Where" and is empty when no part applies. With SQLHasWhere "a=1" and
    // PowWhere "b=2" it is "( a=1 ) And   ( b=2)"; the brackets keep an Or inside its own part.
    QString text;
    if (!SQLHasWhere.trimmed().isEmpty())
        text = QStringLiteral("( ") + SQLHasWhere + QStringLiteral(" )");
    // A stored condition set anew after the user's condition was joined in never drops it.
    if (!m_userCondition.isEmpty() && SQLHasWhere != m_userCondition
        && (m_whereWithUser.isNull() || SQLHasWhere != m_whereWithUser)) {
        // Reached when SQLHasWhere is neither the user's condition itself nor the text it was
        // joined into. Adding it in those two cases would only repeat it.
        appendPart(text, m_userCondition, " And  ");
        text += QLatin1Char(')');
    }
    // windowParts false leaves out IndexWhere and InputWhere, the parts chosen in the window. The
    // stored condition, the user's condition and the row filter stay in either way.
    if (windowParts && !IndexWhere.isEmpty()) {
        appendPart(text, IndexWhere, " And ");
        text += QStringLiteral(") ");
    }
    for (const QString *part : {windowParts ? &InputWhere : nullptr, &PowWhere}) {
        if (!part)
            continue;
        if (!part->isEmpty()) {
            appendPart(text, *part, " And  ");
            text += QLatin1Char(')');
        }
    }
    // A condition no row meets: the read still opens and delivers its columns, but without rows.
    if (withEmptyFirstRead) {
        appendPart(text, QStringLiteral(" 1=2"), " And  ");
        text += QLatin1Char(')');
    }
    return text;
}

QString FunForm_cls::GetCurrWhere()
{
    // Reports and child lists read with it: refused conditions give them no rows either.
    if (refused(false))
        return QStringLiteral(" Where 1=2");
    const QString text = conditions(false);
    return text.isEmpty() ? QString() : QStringLiteral(" Where ") + text;
}

// The stored order comes first and the window's sort second: "A" and "B Desc" give "A,B Desc", so
// B decides among rows equal in A. Empty when neither is set, and GetData then looks for a default
// column.
QString FunForm_cls::GetOrder() const
{
    if (SqlSort.isEmpty())
        return SQLHasSort;
    return SQLHasSort + (SQLHasSort.isEmpty() ? QString() : QStringLiteral(",")) + SqlSort;
}

// Joins the user's data condition for the right named after the last comma of sfKey into
// SQLHasWhere. The answer is false on each path; the result lies in SQLHasWhere, m_userCondition,
// m_whereWithUser and m_rightsRefusal. Calling it again is harmless, since a text already joined
// is recognised.
bool FunForm_cls::GetUserCondisionSql(const QString &sfKey)
{
    CUser_cls *user = restrictedUser();
    if (!user)
        return false;
    // The conditions come from the user's loaded rights: load them first, so that a window that
    // reads before anything else asked about the user's rights still gets its rows narrowed.
    if (!user->CU_UserRights)
        user->GetSelfRight();
    if (!user->CU_UserRoles)
        user->GetAllUserRoles();
    const QString right = PublicFunction_Bas::GetAfterLast(sfKey, QStringLiteral(","));
    // The user's own condition is fetched apart from the combined one so that it can be checked as
    // a single piece below.
    const QString own = user->GetUserDataSQL(right, 3, 2);
    const QString condition = user->GrantedRowCondition(right);
    if (condition.isEmpty())
        return false;
    // Set ahead of the early returns, because conditions() uses it to add the user's condition
    // when SQLHasWhere is replaced later.
    m_userCondition = condition;
    // Joined already by this object. A stored condition that merely holds the text of the user's
    // condition is no reason to leave it out.
    if (!m_whereWithUser.isNull() && SQLHasWhere == m_whereWithUser)
        return false;
    // Each piece is checked on its own: two faulty pieces can pair up into a balanced whole.
    m_rightsRefusal = faultMessage(kStoredWhat, SQLHasWhere);
    // The first fault found is kept, and ConditionRefusal answers it ahead of its other checks.
    // The joining below still goes on, but while the refusal stands the reads give no rows.
    for (const QString &piece : QStringList{own} + user->GetRoleConditions(right)) {
        if (m_rightsRefusal.isEmpty())
            m_rightsRefusal = faultMessage(kRightsWhat, piece);
    }
    // The stored condition is the user's condition word for word, so there is nothing to join;
    // conditions() makes the same comparison and adds nothing either.
    if (SQLHasWhere == condition)
        return false;
    // The designer's condition is kept apart, so that a stored view never takes the user's.
    if (m_whereWithUser.isNull() || SQLHasWhere != m_whereWithUser)
        m_whereBeforeUser = SQLHasWhere;
    // "a=1 or a=2" with the user's "b=3" becomes "(a=1 or a=2) and (b=3)". Without the brackets
    // And would bind first, and rows with a=1 would pass without meeting b=3.
    SQLHasWhere = SQLHasWhere.isEmpty()
                      ? condition
                      : QStringLiteral("(") + SQLHasWhere + QStringLiteral(") and (") + condition + QStringLiteral(")");
    // Remembering the joined text is what lets later calls tell it from a condition set anew:
    // equality with SQLHasWhere means that the user's part is already inside.
    m_whereWithUser = SQLHasWhere;
    m_userCondition = condition;
    return false;
}

// Changes the designer's condition and keeps the user's joined to it. Before a condition of the
// user is known it is a plain assignment, and GetUserCondisionSql does the joining later.
void FunForm_cls::SetDesignerWhere(const QString &where)
{
    if (m_userCondition.isEmpty()) {
        SQLHasWhere = where;
        return;
    }
    // m_whereBeforeUser, SQLHasWhere and m_whereWithUser have to change together: designWhere and
    // ConditionRefusal answer from the first only while the other two are equal.
    m_whereBeforeUser = where;
    SQLHasWhere = where.trimmed().isEmpty()
                      ? m_userCondition
                      : QStringLiteral("(") + where + QStringLiteral(") and (") + m_userCondition + QStringLiteral(")");
    m_whereWithUser = SQLHasWhere;
}

// Answers the message for the user, or an empty text when the read may go on. It first looks at
// whether each part can stand alone, then at whether the window's own parts name hidden fields.
QString FunForm_cls::ConditionRefusal()
{
    if (!m_rightsRefusal.isEmpty())
        return m_rightsRefusal;
    // The stored condition with the user's joined in was checked piece by piece when it was joined.
    const bool joined = !m_whereWithUser.isNull() && SQLHasWhere == m_whereWithUser;
    // While the joined text stands, the designer's part is checked in its place, so the user is
    // told about the piece at fault. The sorts are checked too: they get no brackets, but a
    // separator or an open literal would spoil the whole statement.
    const std::pair<const QString *, const QString *> parts[] = {
        {joined ? &m_whereBeforeUser : &SQLHasWhere, &kStoredWhat},
        {&IndexWhere, &kIndexWhat},
        {&InputWhere, &kFilterWhat},
        {&PowWhere, &kRowFilterWhat},
        {&SQLHasSort, &kStoredSortWhat},
        {&SqlSort, &kSortWhat},
    };
    // The first faulty part decides the message; later ones are not looked at.
    for (const auto &[text, what] : parts) {
        const QString message = faultMessage(*what, *text);
        if (!message.isEmpty())
            return message;
    }
    // The field check is for restricted users and for the parts set in the window. A stored
    // condition or a rights condition may name a hidden field, since the designer or the rights
    // chose it.
    if (!restrictedUser() || (IndexWhere.isEmpty() && InputWhere.isEmpty() && SqlSort.isEmpty()))
        return QString();
    // What the user chooses himself names only fields he may see.
    try {
        const QSet<QString> hidden = hiddenItems();
        for (const auto &[text, what] : {std::pair{&IndexWhere, &kIndexWhat}, std::pair{&InputWhere, &kFilterWhat},
                                         std::pair{&SqlSort, &kSortWhat}}) {
            // One hidden name refuses the whole part. Filtering or sorting by a field gives its
            // values away even when the column itself is not shown.
            for (const QString &name : ado::dialect::referencedNames(*text)) {
                if (!visibleIn(hidden, name))
                    return hiddenFieldMessage(*what, hiddenCaption(hidden, name));
            }
        }
    } catch (const TrappedError &) {
        // Rights that cannot be read count as a refusal, not as "nothing hidden".
        return QStringLiteral("无法确定字段权限，不显示记录。");
    }
    return QString();
}

bool FunForm_cls::refused(bool tell)
{
    const QString message = ConditionRefusal();
    if (message.isEmpty())
        return false;
    // The reads that fill the window pass true and tell the user; the counts, the page lookup and
    // GetCurrWhere pass false and only get the answer.
    if (tell)
        MessageHandler::current().ask(message, 48, kRefusedTitle);
    return true;
}

// Checks just the parts that apply whatever the window has filtered: the stored condition and
// order, the rights and the row filter.
bool FunForm_cls::rowsRefused(bool tell)
{
    // The window's own filter, index condition and sort are checked when the rows are read.
    const QString ownFilter = std::exchange(InputWhere, QString());
    // refused() reads the members directly, so the three are emptied for the length of the call.
    // They must all be put back before the answer is given, or the next read would lose the
    // window's filter and sort.
    const QString ownIndex = std::exchange(IndexWhere, QString());
    const QString ownSort = std::exchange(SqlSort, QString());
    const bool answer = refused(tell);
    InputWhere = ownFilter;
    IndexWhere = ownIndex;
    SqlSort = ownSort;
    return answer;
}

// The condition text without " Where ", for rows apart from the window's own filter. A refusal
// gives 1=2 and not an empty text, because empty means that every row may be read.
QString FunForm_cls::RowsCondition()
{
    return rowsRefused(false) ? QStringLiteral(" 1=2") : conditions(false, false);
}

// The main table first, then the others once each without regard to case: main table "A" with "A|
// b|B" gives A and b. hiddenCaption relies on the order, as it takes the first table that fits.
QStringList FunForm_cls::windowTables() const
{
    QStringList tables{mvarMainTable};
    for (const QString &table : ElseTables.split(QLatin1Char('|'))) {
        if (!table.trimmed().isEmpty() && !tables.contains(table.trimmed(), Qt::CaseInsensitive))
            tables << table.trimmed();
    }
    return tables;
}

// Names in lower case in the form "table.[field]", which visibleIn builds for its comparison.
// Empty for the super user and without a user. An error in reading the rights is not caught here;
// callers must not take it for an empty set.
QSet<QString> FunForm_cls::hiddenItems()
{
    QSet<QString> hidden;
    CUser_cls *user = restrictedUser();
    if (!user)
        return hidden;
    // Built anew on each call from all tables of the window, so a caller with several names to
    // test fetches it once and uses visibleIn for each of them.
    for (const QString &table : windowTables()) {
        for (const QString &item : user->HiddenFieldItems(table))
            hidden.insert(item.toLower());
    }
    return hidden;
}

// Finds the name to show in a refusal message. Without a loaded ledger list, or when the field has
// no caption, the column comes back as it was written.
QString FunForm_cls::hiddenCaption(const QSet<QString> &hidden, const QString &column) const
{
    QString table;
    QString field;
    splitColumn(column, &table, &field);
    if (!gDBBase || !gDBBase->UserTable)
        return column;
    // A bare name: the first of the window's ledgers that hides a field of that name.
    const QString tail = QStringLiteral(".[") + field.toLower() + QLatin1Char(']');
    for (const QString &ledger : table.isEmpty() ? windowTables() : QStringList{table}) {
        // A bare name may exist in several tables; those that do not hide it are passed over, so
        // the caption is that of the field that caused the refusal.
        if (table.isEmpty() && !hidden.contains(ledger.toLower() + tail))
            continue;
        const QString caption = gDBBase->UserTable->FieldCaption(ledger, field);
        return caption.isEmpty() ? column : caption;
    }
    return column;
}

// With "a.[x]" hidden, "A.X" is refused and "B.X" is visible, while a bare "X" is refused because
// it could mean the field of A. An empty set answers true at once.
bool FunForm_cls::visibleIn(const QSet<QString> &hidden, const QString &column) const
{
    if (hidden.isEmpty())
        return true;
    QString table;
    QString field;
    splitColumn(column, &table, &field);
    field = field.toLower();
    if (!table.isEmpty())
        return !hidden.contains(table.toLower() + QStringLiteral(".[") + field + QLatin1Char(']'));
    // A bare name is hidden when any table of the window hides a field of that name.
    const QString tail = QStringLiteral(".[") + field + QLatin1Char(']');
    for (const QString &item : hidden) {
        if (item.endsWith(tail))
            return false;
    }
    return true;
}

// Tests a single column against freshly read rights.
bool FunForm_cls::FieldVisible(const QString &column)
{
    if (!restrictedUser())
        return true;
    try {
        return visibleIn(hiddenItems(), column);
    } catch (const TrappedError &) {
        // The answer has no way to report an error, so a field whose rights are unknown counts as
        // hidden.
        return false;
    }
}

// Three results matter to callers: the list unchanged when nothing was cut, the shorter list, or
// an empty text when no item may be read. Callers must stop on the empty text, since a statement
// cannot be built from it.
QString FunForm_cls::cutHiddenItems(const QString &list)
{
    if (!restrictedUser())
        return list;
    const QSet<QString> hidden = hiddenItems();
    if (hidden.isEmpty())
        return list;
    // A whole statement: only its select list.
    qsizetype from = 0;
    qsizetype to = 0;
    // Sets the bounds of the select list inside the text, so that conditions and joins of a whole
    // statement are not cut as if they were items.
    query::selectListSpan(list, &from, &to);
    QStringList kept;
    bool cut = false;
    for (const QString &item : query::selectListItems(list.mid(from, to - from))) {
        const QStringList names = ado::dialect::referencedNames(item);
        // An item stays when each name in it is visible, so an expression over one visible and one
        // hidden field goes as a whole. An item in which no name is found stays.
        const bool shown = std::all_of(names.cbegin(), names.cend(),
                                       [&](const QString &name) { return visibleIn(hidden, name); });
        if (shown)
            kept << item;
        else
            cut = true;
    }
    // Returned as it came and not put together again, so its spacing and spelling do not change.
    if (!cut)
        return list;
    if (kept.isEmpty())
        return QString();
    // With B hidden, "A,B,C" comes back as "A,C". For a whole statement the text before the list
    // is kept, and what follows it is set off by a blank so the last item does not run into it.
    return list.left(from) + kept.join(QLatin1Char(','))
           + (to < list.size() ? QStringLiteral(" ") + list.mid(to) : QString());
}

// Null stands for a refusal, a missing name or a failed read alike, so a caller cannot tell them
// apart by the result.
ado::RecordsetPtr FunForm_cls::GetDistinctValues(const QString &table, const QString &column)
{
    const QString owner = table.trimmed();
    const bool windowTable = owner.compare(mvarMainTable, Qt::CaseInsensitive) == 0
                             || ElseTables.split(QLatin1Char('|')).contains(owner, Qt::CaseInsensitive);
    // Without both names no column can be written into the statement.
    if (owner.isEmpty() || column.trimmed().isEmpty())
        return nullptr;
    const QString name = owner + QStringLiteral(".[") + column.trimmed() + QLatin1Char(']');
    if (!windowTable) {
        // Another table's conditions are not this window's: only the super user reads it whole.
        if (restrictedUser())
            return nullptr;
        return query::action().SQLBakReSet(QStringLiteral("Select Distinct ") + name + QStringLiteral(" from ") + owner
                                               + QStringLiteral("  Order By ") + name + QStringLiteral(" DESC"),
                                           true);
    }
    try {
        // Asked before the statement is built: a list of distinct values would show what the
        // hidden column holds.
        if (!FieldVisible(owner + QLatin1Char('.') + column))
            return nullptr;
        if (rowsRefused(true))
            return nullptr;
        // Reads from the main table even when the column belongs to a joined one, so that the
        // conditions, which may name main table fields, limit the values to rows the user may see.
        QString statement = QStringLiteral("Select Distinct ") + name + QStringLiteral(" from ") + mvarMainTable;
        // The window's filter and index condition are left out, so the list also offers values
        // that the present filter does not show.
        const QString where = conditions(false, false);
        if (!where.trimmed().isEmpty())
            statement += QStringLiteral(" Where ") + where;
        // No key columns are added: a key differs from row to row, so Distinct would no longer
        // fold equal values together. The order goes on after the joins, as it has to stand last.
        statement = addKeysAndJoins(statement, true, false) + QStringLiteral("  Order By ") + name
                    + QStringLiteral(" DESC");
        return query::action().SQLBakReSet(statement, true);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [FunForm_cls:GetDistinctValues]"), 1);
        return nullptr;
    }
}

// GetData writes the cut and upper-cased list back into SQLSelect. While that text stands, the
// designer's list from before the cut is the answer; a text set since then is itself the design.
QString FunForm_cls::designSelect() const
{
    return SQLSelect == m_selectAfterRead && !m_viewSelect.isNull() ? m_viewSelect : SQLSelect;
}

// The counterpart for the condition: as long as SQLHasWhere is the joined text, the part from
// before the joining is answered, so the user's condition is not taken for the designer's.
QString FunForm_cls::designWhere() const
{
    return !m_whereWithUser.isNull() && SQLHasWhere == m_whereWithUser ? m_whereBeforeUser : SQLHasWhere;
}

// --- statements -----------------------------------------------------------------------------------

bool FunForm_cls::IsColumnSelected(const QString &statement, const QString &column, const QString &table) const
{
    // Only the select list counts: a condition naming the key (a user's row filter) does not read it.
    const qsizetype from = statement.indexOf(QLatin1String(" from "), 0, Qt::CaseInsensitive);
    // A text search and not a parse: the characters on both sides of the hit decide whether it is
    // this column.
    const qsizetype at = statement.indexOf(column, 0, Qt::CaseInsensitive);
    // Covers a name not found (-1) and one at the very start, which has no character before it to
    // test.
    if (at < 1 || (from >= 0 && at > from))
        return false;
    const QChar before = statement.at(at - 1);
    // For "SELECT A.ID" it is given the position of the dot, so the head is "SELECT A" and the
    // answer is "A".
    const auto tableBefore = [&statement](qsizetype end) {
        // The table name: after the later of the last blank and the last "," before `end`.
        const QString head = statement.left(end);
        const qsizetype start = std::max(head.lastIndexOf(QLatin1Char(' ')), head.lastIndexOf(QLatin1Char(',')));
        return head.mid(start + 1).trimmed();
    };
    // Accepted are the name or "[name" after a blank, and either of them after "table." when that
    // table is the one asked for. The same key name under another table's prefix does not count.
    bool accepted = false;
    if (before == QLatin1Char(' ')) {
        accepted = true;
    } else if (before == QLatin1Char('[')) {
        if (at < 2)
            return false;
        const QChar outer = statement.at(at - 2);
        if (outer == QLatin1Char(' '))
            accepted = true;
        else if (outer == QLatin1Char('.'))
            accepted = tableBefore(at - 2).compare(table.trimmed(), Qt::CaseInsensitive) == 0;
    } else if (before == QLatin1Char('.')) {
        accepted = tableBefore(at - 1).compare(table.trimmed(), Qt::CaseInsensitive) == 0;
    }
    if (!accepted)
        return false;
    const qsizetype after = at + column.size();
    // Looks at up to two characters after the name, as a closing bracket may come first. "ID"
    // found inside "IDCard" is turned down, because neither "C" nor "a" ends a name.
    for (qsizetype i = after; i <= after + 1 && i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char(']') || c == QLatin1Char(' ') || c == QLatin1Char(','))
            return true;
    }
    return false;
}

// Uses the first relation that has the table on either side, as parent or as child. With parent A,
// key ID, and child B, field AID, the join for A is " left join  A on A.[ID]=B.[AID] ". Without a
// relation the text is empty and the caller adds no join.
QString FunForm_cls::GetJoinText(const QString &table)
{
    const std::shared_ptr<DB_TbaleKeys> relations = Rales();
    for (const std::shared_ptr<DB_TbaleKey> &relation : *relations) {
        const bool parent = relation->PkTable.compare(table, Qt::CaseInsensitive) == 0;
        if (!parent && relation->FkTable.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        return (parent ? QStringLiteral(" left join  ") : QStringLiteral(" left join   ")) + table
               + QStringLiteral(" on ") + relation->PkTable + QStringLiteral(".[") + relation->PKfield
               + QStringLiteral("]=") + relation->FkTable + QStringLiteral(".[") + relation->Fkfield
               + QStringLiteral("] ");
    }
    return QString();
}

// Completes a statement with key columns and the joins of ElseTables. Counts, distinct values and
// key lists pass skipKeys, because a further column would change their result or give an In list
// two columns. rebuildHidden is for GetData, whose column set is marked from NotViewFields
// afterwards.
QString FunForm_cls::addKeysAndJoins(QString statement, bool skipKeys, bool rebuildHidden)
{
    QString hidden;
    SQLAnalyse_cls &sql = query::analyser();
    const auto addKey = [&](const QString &table, bool evenWithStar) {
        const std::shared_ptr<TTable_Cls> owner = ledgerOf(table);
        const std::shared_ptr<TField> key = owner ? owner->TKeyField() : nullptr;
        // A key the list already reads is neither added again nor put on the hidden list, so a key
        // the designer chose stays in view.
        if (!key || IsColumnSelected(statement, key->Name_Str(), table))
            return;
        // Beside " * " the main table's key is not added again, while the keys of the other tables
        // are put in even then.
        if (evenWithStar || !statement.contains(QLatin1String(" * "), Qt::CaseInsensitive))
            statement = sql.InsertField(statement, table + QStringLiteral(".[") + key->Name_Str() + QLatin1Char(']'));
        // Each name ends with "|", so the hidden fields of the view can be appended below without
        // a further separator.
        if (key->Type_int() == -6)
            hidden += table + QLatin1Char('.') + key->Name_Str() + QLatin1Char('|');
    };
    if (!skipKeys) {
        // Without its ledger the main table's key is unknown. The error goes to the caller's
        // catch; GetData logs it and answers null.
        if (!ledgerOf(mvarMainTable))
            throw TrappedError::objectNotSet();
        addKey(mvarMainTable, false);
    }
    for (const QString &table : ElseTables.split(QLatin1Char('|'))) {
        // A table the ledger list does not know gets neither key nor join.
        if (table.trimmed().isEmpty() || !gDBBase || !gDBBase->UserTable || !gDBBase->UserTable->HasTable(table.trimmed()))
            continue;
        if (!skipKeys)
            addKey(table, true);
        // The main table may itself be listed in ElseTables; it already stands after From, and
        // joining it to itself would make its columns ambiguous.
        if (table.trimmed().compare(mvarMainTable, Qt::CaseInsensitive) != 0) {
            const QString join = GetJoinText(table);
            if (!join.isEmpty())
                statement = sql.InertLeftjoin(statement, table, join);
        }
    }
    if (rebuildHidden)
        NotViewFields = hidden + HasNotViewField;
    return statement;
}

// Picks the first column of the list as default order, or the second when the first is named like
// a key, XH and a digit. "SELECT XH1,Name,Age FROM T" gives "Name". A list without a comma gives
// an empty text.
QString FunForm_cls::DefaultOrderColumn(const QString &statement)
{
    const QString text = statement.trimmed();
    if (!text.startsWith(QLatin1String("Select "), Qt::CaseInsensitive))
        return QString();
    const QString list = text.mid(7);
    const qsizetype comma = list.indexOf(QLatin1Char(','));
    if (comma < 0)
        return QString();
    const QString first = list.left(comma);
    static const QRegularExpression keyColumn(QStringLiteral("^XH[0-9]"));
    if (!keyColumn.match(PublicFunction_Bas::GetFieldPart(first)).hasMatch())
        return first;
    // The second column needs a comma after it to mark its end; with just two columns the answer
    // is empty, and GetData then orders by the key alone.
    const qsizetype second = list.indexOf(QLatin1Char(','), comma + 1);
    return second < 0 ? QString() : list.mid(comma + 1, second - comma - 1);
}

// Counts under the same conditions and joins as the rows; the joins are needed because a condition
// may name a joined table's field. GetDataCountUpTo replaces the opening words of this text, so a
// change of them has to be made in both places.
QString FunForm_cls::countStatement()
{
    const QString where = conditions(false);
    QString statement = QStringLiteral(" select count(*) from ") + mvarMainTable;
    if (!where.trimmed().isEmpty())
        statement += QStringLiteral(" Where ") + where;
    return addKeysAndJoins(statement, true, false);
}

// --- reading ----------------------------------------------------------------------------------------

qint32 FunForm_cls::countOf(const QString &statement)
{
    // Success is judged by the last error, so one left from an earlier call has to be cleared
    // first. -1 means failure and 0 a table without matching rows.
    PublicFunction_Bas::ClearLastError();
    const QVariant value = query::action().SQLBakValue(statement, true, true);
    return gLastError.Number != 0 ? -1 : qint32(value.toLongLong());
}

// -1 stands for refused conditions as well as for a failed count; callers must not use it as a
// number of rows. SSql is left holding the count statement, which the log line quotes.
qint32 FunForm_cls::GetDataCount()
{
    if (refused(false))
        return -1;
    try {
        SSql = countStatement();
        return countOf(SSql);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [FunForm_cls:GetDataCount] sSQL=[") + SSql + QLatin1Char(']'),
                                     2);
        return -1;
    }
}

// Stops counting just above the limit, which spares the server a full count of a large table. With
// a limit of 100 at most 101 rows are counted, and the answer 101 means "more than 100".
qint32 FunForm_cls::GetDataCountUpTo(qint32 pLimit)
{
    if (refused(false))
        return -1;
    try {
        static const QString head = QStringLiteral(" select count(*) from ");
        QString inner = countStatement();
        // When the expected opening words are not there, the Top form cannot be built and the full
        // count is used.
        if (!inner.startsWith(head, Qt::CaseInsensitive))
            return GetDataCount();
        // Widened to 64 bits before adding one, so the largest 32-bit limit does not overflow. The
        // inner rows carry a constant, as only their number matters.
        inner = QStringLiteral("SELECT  Top ") + QString::number(qint64(pLimit) + 1) + QStringLiteral(" 1 AS OneRow from ")
                + inner.mid(head.size());
        SSql = QStringLiteral("select count(*) from (") + inner + QStringLiteral(") BoundedRows");
        return countOf(SSql);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("in [FunForm_cls:GetDataCount] sSQL=[") + SSql + QLatin1Char(']'),
                                     2);
        return -1;
    }
}

// Hands out the text without running it and leaves SSql alone. Empty for refused conditions and
// after an error, so test it before running it.
QString FunForm_cls::CountStatement()
{
    if (refused(false))
        return QString();
    try {
        return countStatement();
    } catch (const TrappedError &) {
        return QString();
    }
}

// Builds, without running it, the select of the keys of the first rows in the given order, for use
// inside an In or Not In.
QString FunForm_cls::rowsAhead(qint64 rows, const QString &keyColumn, const QString &order, const QString &extra)
{
    // Under the same conditions and joins as the rows themselves.
    QString where = conditions(false);
    // The existing conditions are bracketed before the extra one is joined, otherwise an Or in
    // them would let rows past it.
    if (!extra.isEmpty())
        where = where.trimmed().isEmpty() ? extra : QStringLiteral("(") + where + QStringLiteral(") And ") + extra;
    QString inner = QStringLiteral(" select top ") + QString::number(rows) + QLatin1Char(' ') + keyColumn
                    + QStringLiteral("  from ") + mvarMainTable;
    if (!where.trimmed().isEmpty())
        inner += QStringLiteral(" Where ") + where;
    return addKeysAndJoins(inner, true, false) + QStringLiteral(" Order By ") + order;
}

// Works out one value, pGetSQl, over the keys of the first pCurrCount rows. For page 3 of 20 rows
// GetData asks for Min over the first 40 keys in descending order, and the page begins right below
// that key. The value comes back as text, with "-1" for a refusal or failure.
QString FunForm_cls::GetDataBySQLpart(qint64 pCurrCount, const QString &pKeyField, const QString &pGetSQl,
                                      const QString &pOrder)
{
    QString statement;
    if (refused(false))
        return QStringLiteral("-1");
    try {
        // The inner statement reads under the same conditions and joins as the rows themselves.
        const QString where = conditions(false);
        QString inner = QStringLiteral(" select top ") + QString::number(pCurrCount) + QLatin1Char(' ') + pKeyField
                        + QStringLiteral("  from ") + mvarMainTable;
        if (!where.trimmed().isEmpty())
            inner += QStringLiteral(" Where ") + where;
        inner = addKeysAndJoins(inner, true, false);
        // The order belongs inside, next to the Top: it decides which rows are the first ones.
        if (!pOrder.isEmpty())
            inner += QStringLiteral(" Order By  ") + pOrder;
        statement = QStringLiteral(" select  ") + pGetSQl + QStringLiteral(" From (") + inner + QLatin1Char(')');
        // A database type other than 1 gets a name after the bracketed select.
        if (gDBBase && gDBBase->DB_ISType_ != 1)
            statement += QStringLiteral(" TempVar");
        PublicFunction_Bas::ClearLastError();
        const QVariant value = query::action().SQLBakValue(statement, true, true);
        if (gLastError.Number != 0)
            return QStringLiteral("-1");
        // An aggregate over no rows is Null. It is raised as an error, so the catch below logs the
        // statement and "-1" is answered.
        if (value.isNull() || value.toString().isEmpty())
            throw TrappedError::runtime(94, QStringLiteral("Invalid use of Null"));
        return value.toString();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(
            e, QStringLiteral("in [FunForm_cls:GetDataBySQLpart] sSQL=[") + statement + QLatin1Char(']'), 2);
        return QStringLiteral("-1");
    }
}

// Settles the select list, cuts it to the user's rights, checks the conditions, then builds Top,
// Where, joins, page and order in that sequence. pEdit adds the key columns, a page count of 0
// reads without a limit, and a page below 1 reads without paging. Null means refused or failed.
ado::RecordsetPtr FunForm_cls::GetData(bool pEdit, qint32 pEachPageCount, qint32 pCurrPage, const QString &sKey)
{
    try {
        // The second pass runs when the first could not be opened; by then the list is "*". All of
        // the statement is built anew, as each pass starts from the changed list.
        for (int pass = 1; pass <= 2; ++pass) {
            SSql.clear();
            // The column set is kept while the list is as the last read found it, so settings made
            // on its columns last. A new list needs a new set, and so does a set last filled by
            // GetGroupData, whose columns are groups.
            if (!LastSelectListSet || SQLSelect != LastSelectList) {
                SelTable = std::make_shared<TTable_Cls>();
                LastSelectList = SQLSelect;
                LastSelectListSet = true;
            } else if (LastBuilder == 2) {
                SelTable = std::make_shared<TTable_Cls>();
            }
            LastBuilder = 1;
            // Without a list the stored view is fetched by name. The user's condition is joined
            // second, because it is put around whatever SQLHasWhere holds at that moment.
            if (SQLSelect.isEmpty()) {
                GetSelectSQL(sName);
                GetUserCondisionSql(sKey);
            }
            // The designer's list, kept for the stored view: what the view held or the window set.
            if (m_viewSelect.isNull() || SQLSelect != m_selectAfterRead)
                m_viewSelect = SQLSelect;

            if (CUser_cls *user = restrictedUser()) {
                // A view stored as the whole statement over the main table is every column: cut it so.
                static const QRegularExpression wholeTable(QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+(\\S+)\\s*$"),
                                                           QRegularExpression::CaseInsensitiveOption);
                // Reduced to "*", the statement can go through the same cut as a plain list. One
                // over another table does not match and stays whole.
                const QRegularExpressionMatch whole = wholeTable.match(SQLSelect);
                if (whole.hasMatch() && whole.captured(1).compare(mvarMainTable, Qt::CaseInsensitive) == 0)
                    SQLSelect = QStringLiteral("*");
                SQLSelect = user->SetFieldSqlTex(mvarMainTable, SQLSelect);
                // Items the plain cut does not recognise: unbracketed names, expressions, fields of
                // the related tables.
                if (!SQLSelect.isEmpty())
                    SQLSelect = cutHiddenItems(SQLSelect);
                // No column is left for this user. The old rows are dropped, so that DataSet does
                // not go on showing an earlier read.
                if (SQLSelect.isEmpty()) {
                    DataSet.reset();
                    return nullptr;
                }
            }
            // Checked before anything is sent, and after the user's condition had its chance to be
            // joined.
            if (refused(true)) {
                DataSet.reset();
                return nullptr;
            }
            qsizetype lead = 0;
            while (lead < SQLSelect.size() && SQLSelect.at(lead) == QLatin1Char(' '))
                ++lead;
            // Leading blanks go and keywords become upper case, which the exact test for "SELECT "
            // below needs. Literals keep their case, or comparisons with texts would change.
            SQLSelect = SQLAnalyse_cls::UpperOutsideLiterals(SQLSelect.mid(lead));
            // Marks the list as the product of this read. As long as SQLSelect equals it, the next
            // read keeps m_viewSelect and does not take the cut list for the designer's.
            m_selectAfterRead = SQLSelect;

            // A bare list gets its From here, a whole statement brings its own.
            SSql = SQLSelect.contains(QLatin1String(" FROM "), Qt::CaseInsensitive)
                       ? SQLSelect
                       : SQLSelect + QStringLiteral(" FROM ") + mvarMainTable;
            const QString pageSize = QString::number(pEachPageCount);
            // "A,B" with 20 rows a page becomes "SELECT  Top 20 A,B FROM T". A text that already
            // begins with "SELECT " loses those seven characters first, so the word does not stand
            // there twice.
            if (SQLSelect.left(7) != QLatin1String("SELECT ")) {
                SSql = pEachPageCount != 0 ? QStringLiteral("SELECT  Top ") + pageSize + QLatin1Char(' ') + SSql
                                           : QStringLiteral("SELECT ") + SSql;
            } else if (pEachPageCount != 0) {
                SSql = QStringLiteral("SELECT  Top  ") + pageSize + QLatin1Char(' ') + SSql.mid(7);
            }

            // A user setting can ask for an empty window at first opening. FirstReadDone is set
            // together with it, so the next read of the same object brings rows.
            m_emptyFirstRead = false;
            if (!FirstReadDone && gCurrUser) {
                const UserSetting_Cls setting =
                    gCurrUser->GetUserSetting(PublicFunction_Bas::GetAfterLast(sKey, QStringLiteral(",")));
                if (setting.ReadBeginUS() == 1) {
                    m_emptyFirstRead = true;
                    FirstReadDone = true;
                }
            }
            const QString where = conditions(m_emptyFirstRead);
            if (!where.isEmpty())
                SSql += QStringLiteral(" Where ") + where;

            // pEdit false leaves the key columns out, but the joins are added either way.
            // NotViewFields is rebuilt here for markHiddenColumns.
            SSql = addKeysAndJoins(SSql, !pEdit, true);

            QString order;
            if (pCurrPage < 1) {
                order = GetOrder();
            } else {
                // Paging rests on the key, so a main table without one raises an error and cannot
                // be read by page.
                const std::shared_ptr<TTable_Cls> main = ledgerOf(mvarMainTable);
                const std::shared_ptr<TField> key = main ? main->TKeyField() : nullptr;
                if (!key)
                    throw TrappedError::objectNotSet();
                // Qualified: a related table may have a key of the same name.
                const QString keyColumn = mvarMainTable + QLatin1Char('.') + key->Name_Str();
                // Pages run from the largest key down. The stored order SQLHasSort does not count
                // here unless a sort was also chosen in the window.
                order = keyColumn + QStringLiteral("  Desc ");
                // A sort chosen in the window orders every page by it, the newest key first among
                // equal values, so the pages together hold each row once.
                const bool sorted = !SqlSort.isEmpty();
                if (sorted)
                    order = GetOrder() + QStringLiteral(",") + order;
                // With PageBound the bound itself says where the rows begin, so nothing further is
                // skipped and the page is taken as the first.
                qint64 page = PageBound.isEmpty() ? pCurrPage : 1;
                if (!PageBound.isEmpty())
                    SSql = query::analyser().InsertWhere(SSql, PageBound);
                if (page > 1 && pEachPageCount > 0) {
                    // A page past the end reads the last page.
                    const qint32 rows = KnownDataCount >= 0 ? KnownDataCount : countOf(countStatement());
                    // Rounds up: 45 rows at 20 a page make (45 + 19) / 20 = 3 pages, so page 5
                    // reads page 3. An empty or failed count gives one page.
                    const qint64 pages = rows > 0 ? (qint64(rows) + pEachPageCount - 1) / pEachPageCount : 1;
                    page = std::min(page, pages);
                }
                if (sorted && pEachPageCount > 0) {
                    // The page's keys are picked from the key and the sorted columns alone, then its
                    // rows read by them: sorting whole rows to keep one page of them costs far more.
                    const QString before =
                        page > 1 ? keyColumn + QStringLiteral(" Not In (")
                                       + rowsAhead((page - 1) * qint64(pEachPageCount), keyColumn, order)
                                       + QLatin1Char(')')
                                 : QString();
                    // Page 3 of 20 first leaves out the 40 keys ahead, then takes the first 20 of
                    // the rest. Both lists use the same order with the key at its end; without
                    // that, equal values could fall differently and a row be missed or repeated.
                    SSql = query::analyser().InsertWhere(SSql, keyColumn + QStringLiteral(" In (")
                                                                   + rowsAhead(pEachPageCount, keyColumn, order, before)
                                                                   + QLatin1Char(')'));
                } else if (page > 1) {
                    const qint64 offset = (page - 1) * qint64(pEachPageCount);
                    // Outside the bracketed select the column has its bare name, so Min takes the
                    // key without the table, while the inner select keeps it qualified.
                    const QString below = GetDataBySQLpart(offset, keyColumn, QStringLiteral("Min(") + key->Name_Str()
                                                                                   + QLatin1Char(')'),
                                                           order);
                    // Keys fall from page to page, so what lies below the smallest key ahead is
                    // the rest of the rows, and Top takes one page of them.
                    SSql = query::analyser().InsertWhere(SSql, keyColumn + QStringLiteral(" < ") + below);
                }
            }
            if (order.isEmpty()) {
                // Without a sort the rows still come in one order on every engine: a server
                // returns a changed row last when the read leaves the order open, and a save would
                // move it to the bottom of the grid. The key settles what the first column leaves.
                QString column = DefaultOrderColumn(SSql);
                const std::shared_ptr<TTable_Cls> main = ledgerOf(mvarMainTable);
                const std::shared_ptr<TField> key = main ? main->TKeyField() : nullptr;
                static const QRegularExpression distinct(QStringLiteral("^\\s*SELECT\\s+(TOP\\s+\\d+\\s+)?DISTINCT\\b"),
                                                         QRegularExpression::CaseInsensitiveOption);
                // A grouped or distinct read has no single row to a key.
                const bool grouped = SSql.contains(QLatin1String("GROUP BY"), Qt::CaseInsensitive)
                                     || SSql.contains(QLatin1String(" UNION "), Qt::CaseInsensitive);
                // Table and brackets are taken off before the comparison, so "T.[ID]" is
                // recognised as the key and not ordered by twice.
                QString first = PublicFunction_Bas::GetFieldPart(column.trimmed());
                first.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
                if (key && !grouped && !distinct.match(SSql).hasMatch()
                    && first.compare(key->Name_Str(), Qt::CaseInsensitive) != 0)
                    column += (column.isEmpty() ? QString() : QStringLiteral(",")) + mvarMainTable + QLatin1Char('.')
                              + key->Name_Str();
                if (!column.isEmpty())
                    SSql += QStringLiteral(" Order by ") + column;
            } else {
                SSql += QStringLiteral(" Order by ") + order;
            }

            DataSet = query::action().SQLOpenReSet(SSql, true);
            // With SaveToRemind set a failed read is left as it is: the list is neither replaced
            // nor stored.
            if (!DataSet && !SaveToRemind) {
                // A list naming a column that is gone: all columns, stored unless read-only.
                SQLSelect = QStringLiteral("*");
                if (pass == 2)
                    break;
                if (!ReadOnly)
                    WriteSelectSQL();
                continue;
            }
            break;
        }
        if (!SelTable)
            SelTable = std::make_shared<TTable_Cls>();
        if (DataSet) {
            SelTable->TableName_str = mvarMainTable;
            SelTable->setTableCaption(Caption());
            SelTable->TableType_int = 6;
            // Filled only when empty, so a set kept from the last read is not given its columns a
            // second time.
            if (SelTable->Fields_().Count() == 0)
                fillColumnSet();
        }
        // Also run on a kept set, because NotViewFields may have changed with this read.
        markHiddenColumns();
        return DataSet;
    } catch (const TrappedError &e) {
        // After an error the object holds no rows at all, so nobody works on those of an earlier
        // read by mistake.
        DataSet.reset();
        PublicFunction_Bas::LogError(e, QStringLiteral("in [FunForm_cls:GetData] sSQL=[") + SSql + QLatin1Char(']'), 2);
        return nullptr;
    }
}

// Reads all rows that meet the window's conditions, with the key columns, and leaves the rows on
// show as they were.
ado::RecordsetPtr FunForm_cls::ReadEveryRow(const QString &sKey)
{
    const ado::RecordsetPtr shown = DataSet;
    const QString statement = SSql;
    const std::shared_ptr<TTable_Cls> table = SelTable;
    // Runs on each way out, after the return value has been taken, so the caller gets the new rows
    // while the members point to the old ones again.
    const auto restore = qScopeGuard([&] {
        DataSet = shown;
        SSql = statement;
        SelTable = table;
    });
    // Page count 0 means no Top and no page limits; page 1 still gives the paged order, the
    // window's sort and then the newest key.
    return GetData(true, 0, 1, sKey);
}

// "table.field" is looked up in that table alone. A bare name goes to the main table first and
// then to the others in their listed order, so the main table wins when both have it. Null for a
// column no ledger describes.
std::shared_ptr<TField> FunForm_cls::FindModelField(const QString &column) const
{
    const auto fieldOf = [](const QString &table, const QString &name) -> std::shared_ptr<TField> {
        const std::shared_ptr<TTable_Cls> owner = ledgerOf(table);
        if (!owner || !owner->Fields_().Exists(name))
            return nullptr;
        return owner->Fields_().Item(name);
    };
    const qsizetype dot = column.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        return fieldOf(column.left(dot), column.mid(dot + 1));
    if (auto field = fieldOf(mvarMainTable, column))
        return field;
    for (const QString &table : ElseTables.split(QLatin1Char('|'))) {
        if (auto field = fieldOf(table, column))
            return field;
    }
    return nullptr;
}

// Adds the columns in the order of the rows. One the ledger knows takes the ledger's description
// under the name it has in the rows; others, such as a count, are described from the recordset.
void FunForm_cls::fillColumnSet()
{
    ado::Fields columns = DataSet->Fields();
    for (qint32 i = 0; i < columns.Count(); ++i) {
        const ado::Field column = columns.Item(i);
        const QString name = column.Name();
        const std::shared_ptr<TField> model = FindModelField(name);
        if (model)
            SelTable->Fields_().AddItem(*model, name, model->FatherTable);
        else
            SelTable->Fields_().AddByField(column);
    }
}

// Sets the mark on columns named in NotViewFields and never takes it off; names that are not in
// the set are passed over.
void FunForm_cls::markHiddenColumns()
{
    if (!SelTable)
        return;
    TFields &fields = SelTable->Fields_();
    for (const QString &entry : NotViewFields.split(QLatin1Char('|'))) {
        const QString name = entry.trimmed();
        if (name.isEmpty())
            continue;
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        QString target = name;
        // The rows may carry the key with or without its table. "T.ID" marks the column "ID" when
        // there is one, otherwise a column called "T.ID".
        if (dot >= 0)
            target = fields.Exists(name.mid(dot + 1)) ? name.mid(dot + 1) : name;
        if (fields.Exists(target))
            fields.Item(target)->NotView = true;
    }
}

// Runs the last statement again as it stands: conditions, sort or rights changed since then take
// effect with the next GetData. True says that there was a statement to run; whether it succeeded
// shows in DataSet.
bool FunForm_cls::ReFalshData()
{
    if (SSql.isEmpty())
        return false;
    DataSet = query::action().SQLBakReSet(SSql, true);
    return true;
}

// Empties the object for another function. The relations and the column set go too, as both belong
// to the table that was shown.
void FunForm_cls::ResetPrame()
{
    mvarCaption.clear();
    sName.clear();
    SSql.clear();
    mvarMainTable.clear();
    ElseTables.clear();
    SQLSelect.clear();
    SQLHasWhere.clear();
    IndexWhere.clear();
    InputWhere.clear();
    PowWhere.clear();
    SQLHasSort.clear();
    SqlSort.clear();
    NotViewFields.clear();
    HasNotViewField.clear();
    ActionRow = 0;
    SaveToRemind = false;
    ReadOnly = false;
    ViewForm = nullptr;
    mvarRales.reset();
    DataSet.reset();
    SelTable.reset();
    // Null marks "nothing read or joined so far", which GetData, designSelect and
    // GetUserCondisionSql test with isNull. A text left over would let the next function inherit
    // the old design.
    m_viewSelect = QString();
    m_selectAfterRead = QString();
    m_whereBeforeUser = QString();
    m_whereWithUser = QString();
    m_userCondition.clear();
    m_rightsRefusal.clear();
}

// Reads one row for each group with its number of records, under the same conditions as the rows.
// It shares DataSet, SSql and SelTable with GetData, so each call replaces what the other left.
ado::RecordsetPtr FunForm_cls::GetGroupData(bool)
{
    try {
        for (int pass = 1; pass <= 2; ++pass) {
            SSql.clear();
            // A column set made by GetData describes record columns and cannot serve the groups.
            // LastBuilder tells the two apart in both directions.
            if (!SelTable || LastBuilder == 1)
                SelTable = std::make_shared<TTable_Cls>();
            LastBuilder = 2;
            if (refused(true)) {
                DataSet.reset();
                return nullptr;
            }
            // The cards show the group values: a field the user may not see is no group.
            const QString groups = cutHiddenItems(GroupS);
            // Told apart from an empty GroupS: there were groups, but each was cut for this user.
            if (groups.trimmed().isEmpty() && !GroupS.trimmed().isEmpty()) {
                MessageHandler::current().ask(QStringLiteral("分组字段都无权查看，不显示分组。"), 48, kRefusedTitle);
                DataSet.reset();
                return nullptr;
            }
            SSql = QStringLiteral("SELECT ") + groups + QStringLiteral(",Count(*) as 数量  FROM ") + mvarMainTable;
            const QString where = conditions(false);
            if (!where.isEmpty())
                SSql += QStringLiteral(" Where ") + where;
            // Select list and Group By use the same cut list, as a selected column that is not
            // grouped would be refused. "Dept" gives "SELECT Dept,Count(*) as 数量  FROM T Group By
            // Dept".
            SSql += QStringLiteral(" Group By ") + groups;
            DataSet = query::action().SQLOpenReSet(SSql, true);
            // Stops on success, when SaveToRemind is set, or after the second try.
            if (DataSet || SaveToRemind || pass == 2)
                break;
            if (!ReadOnly)
                WriteSelectSQL();
        }
        // Name and caption are set even when the read failed, so the set can still be shown
        // without columns.
        SelTable->TableName_str = mvarMainTable;
        SelTable->setTableCaption(Caption());
        SelTable->TableType_int = 6;
        if (DataSet && SelTable->Fields_().Count() == 0)
            fillColumnSet();
        markHiddenColumns();
        return DataSet;
    } catch (const TrappedError &e) {
        // As in GetData, an error leaves no old rows behind, and the log quotes the statement as
        // far as it was built.
        DataSet.reset();
        PublicFunction_Bas::LogError(e, QStringLiteral("in [FunForm_cls:GetGroupData] sSQL=[") + SSql + QLatin1Char(']'),
                                     2);
        return nullptr;
    }
}
