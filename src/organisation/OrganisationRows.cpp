/*
 * Stores, reads and deletes the rows of the organisation tables over the program's one connection.
 * The writers turn a record into a list of columns, look for its row and then update or insert;
 * the deletes also clear the rows that depend on a node. They take an open connection and start no
 * transaction themselves, so they are meant to run inside the callback given to inWrite, which
 * commits and then closes. That close depends on g_holds, the count shared with ConnectionHold.
 * Values travel as numbered placeholders, while table and column names are pasted into the SQL and
 * must therefore be constants of the code.
 */
#include "organisation/OrganisationRows_p.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/Field.h"
#include "platform/ado/TransactionGuard.h"
#include "widgets/OrPartVare_Cls.h"

#include <QStringList>

namespace organisation::rows {

namespace {

// One column name with the value to store in it. Its place in a list decides the number of its
// placeholder.
struct Column
{
    QString name;
    QVariant value;
};

// placeholders(3) gives "?1, ?2, ?3" and placeholders(2, 4) gives "?4, ?5"; a count of 0 gives an
// empty text.
QString placeholders(qsizetype count, qsizetype first = 1)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?%1").arg(first + i);
    return marks.join(QStringLiteral(", "));
}

// The counter of the first row that `where` finds in `table`, ordered by the counter; a null value
// when there is none.
QVariant firstRow(const ado::ConnectionPtr &conn, const QString &table, const QString &counter, const QString &where,
                  const QVariantList &keys)
{
    // The order makes the choice repeatable when several rows match: the lowest counter wins.
    // Passing the three texts in one arg call fills them in a single pass, so nothing inside
    // `where` is taken for a place marker.
    const ado::RecordsetPtr rs = read(conn,
                                      QStringLiteral("select * from %1 where %2 order by %1.%3").arg(table, where, counter),
                                      keys);
    return rs->Eof() ? QVariant() : rs->Field(counter).Value();
}

void insertRow(const ado::ConnectionPtr &conn, const QString &table, const QList<Column> &columns)
{
    QStringList names;
    QVariantList values;
    // Names and values grow in the same loop, so the nth name meets ?n.
    for (const Column &c : columns) {
        names << c.name;
        values << c.value;
    }
    conn->ExecuteBound(QStringLiteral("insert into %1 (%2) values (%3)")
                           .arg(table, names.join(QStringLiteral(", ")), placeholders(values.size())),
                       values);
}

// Overwrites the row whose counter is `existing`.
void updateRow(const ado::ConnectionPtr &conn, const QString &table, const QString &counter, const QVariant &existing,
               const QList<Column> &columns)
{
    QStringList sets;
    QVariantList values;
    for (const Column &c : columns) {
        values << c.value;
        // The value is appended first, so the size is already its 1-based number: the first column
        // gets ?1. With the 14 columns of nodeColumns the counter in the where clause becomes ?15.
        sets << QStringLiteral("%1 = ?%2").arg(c.name).arg(values.size());
    }
    values << existing;
    conn->ExecuteBound(QStringLiteral("update %1 set %2 where %3 = ?%4")
                           .arg(table, sets.join(QStringLiteral(", ")), counter)
                           .arg(values.size()),
                       values);
}

// Overwrites the first row that `where` finds, or adds one when there is none.
void writeRow(const ado::ConnectionPtr &conn, const QString &table, const QString &counter, const QString &where,
              const QVariantList &keys, const QList<Column> &columns)
{
    // The row is found by `where` but updated by its counter, so among duplicates only the first
    // is changed and the others stay as they are.
    const QVariant existing = firstRow(conn, table, counter, where, keys);
    if (existing.isNull())
        insertRow(conn, table, columns);
    else
        updateRow(conn, table, counter, existing, columns);
}

// Deletes the first row that `where` finds, when there is one.
void deleteFirst(const ado::ConnectionPtr &conn, const QString &table, const QString &counter, const QString &where,
                 const QVariantList &keys)
{
    const QVariant existing = firstRow(conn, table, counter, where, keys);
    if (!existing.isNull())
        conn->ExecuteBound(QStringLiteral("delete from %1 where %2 = ?1").arg(table, counter), {existing});
}

// The OrSubExpand keys joined by ";"; "" when there are none.
QString expandedChildList(const OrPartVare_Cls &record)
{
    QStringList keys;
    if (record.OrSubExpand) {
        // A null entry still takes its place as an empty item: "a", null, "b" becomes "a;;b".
        for (const std::shared_ptr<QString> &key : *record.OrSubExpand)
            keys << (key ? *key : QString());
    }
    return keys.join(QLatin1Char(';'));
}

// The columns that the company, department and post rows share, named with the table's prefix; the
// position column has a name of its own per table.
QList<Column> nodeColumns(const QString &prefix, const QString &positionColumn, const OrPartVare_Cls &r)
{
    // Prefix "Dep_" with "OrKey" gives Dep_OrKey. The position does not follow this pattern
    // (COM_OrComPos, Dep_OrDepPos, Sta_OrStaPos), although its value is r.OrComPos for all three
    // tables.
    const auto column = [&prefix](const char *name) { return prefix + QLatin1String(name); };
    return {
        {column("OrKey"), bound(r.OrKey)},
        {column("OrCol"), r.OrCol},
        {positionColumn, r.OrComPos},
        {column("OrExpand"), r.OrExpand},
        {column("OrFax"), bound(r.OrFax)},
        {column("OrInformation"), bound(r.OrImformation)},
        {column("OrMail"), bound(r.OrMail)},
        {column("OrName"), bound(r.OrName)},
        {column("OrPath"), bound(r.OrPath)},
        {column("OrPhone"), bound(r.OrPhone)},
        {column("OrRow"), r.OrRow},
        {column("OrSubExpand"), bound(expandedChildList(r))},
        {column("OrType"), r.OrType},
        {column("OrWeb"), bound(r.OrWeb)},
    };
}

// The names writeLinkedNode needs to find a node's row: its table, the counter column that
// identifies one row, and the column with the node's key.
struct NodeTable
{
    QString table;
    QString counter;
    QString key;
};

// The table that ties a child's key to its parent's key, with its own counter column. Departments
// hang from the company and posts from departments through such rows.
struct LinkTable
{
    QString table;
    QString counter;
    QString parent;
    QString child;
};

// A department's or post's row, found by its key; a new one comes with its link to the parent
// (unless that link is there already), written before the row.
void writeLinkedNode(const ado::ConnectionPtr &conn, const NodeTable &node, const QList<Column> &columns,
                     const LinkTable &link, const QString &parentKey, const QString &key)
{
    const QString where = QStringLiteral("%1.%2=?1").arg(node.table, node.key);
    const QVariant existing = firstRow(conn, node.table, node.counter, where, {bound(key)});
    // An existing row is only overwritten. Its links are not looked at, so saving it with another
    // parent key neither adds nor moves a link.
    if (!existing.isNull()) {
        updateRow(conn, node.table, node.counter, existing, columns);
        return;
    }
    // The link can be present without the node's row, so it is looked up by both keys first;
    // inserting it blindly would leave the pair in the table twice.
    const QVariantList keys{bound(parentKey), bound(key)};
    const QString linkWhere = QStringLiteral("%1.%2=?1 and %1.%3=?2").arg(link.table, link.parent, link.child);
    if (firstRow(conn, link.table, link.counter, linkWhere, keys).isNull())
        insertRow(conn, link.table, {{link.parent, keys.at(0)}, {link.child, keys.at(1)}});
    insertRow(conn, node.table, columns);
}

// Turns a missing record into a TrappedError, which inWrite can catch and log, before anything is
// read through the pointer.
const OrPartVare_Cls &required(const OrPartVare_Cls *record)
{
    if (!record)
        throw TrappedError::objectNotSet();
    return *record;
}

} // namespace

ado::ConnectionPtr connection()
{
    ado::ConnectionPtr conn = OpenedProgramConnection();
    if (!conn)
        throw TrappedError::objectNotSet();
    return conn;
}

namespace {
int g_holds = 0; // live ConnectionHolds; the window thread alone loads
} // namespace

void closeConnection()
{
    // Inside a ConnectionHold this does nothing, so a helper that closes after its own work does
    // not cut off the reads still to come.
    if (g_holds == 0 && gDBBase)
        gDBBase->CloseConnection();
}

ConnectionHold::ConnectionHold()
{
    ++g_holds;
}

ConnectionHold::~ConnectionHold()
{
    // The count drops before the close, since closeConnection would still see this hold otherwise.
    // With two nested holds the inner one goes from 2 to 1 and the connection stays open.
    --g_holds;
    closeConnection();
}

bool inWrite(const QString &position, const std::function<void(const ado::ConnectionPtr &)> &write)
{
    // Set only after the commit, so a commit that raises a TrappedError also answers false.
    bool written = false;
    try {
        const ado::ConnectionPtr conn = connection();
        // Lives only within the try block: when `write` throws, the guard is destroyed without a
        // commit, before the error is logged and the connection closed. Other exceptions than
        // TrappedError pass on to the caller.
        ado::TransactionGuard transaction(*conn);
        write(conn);
        transaction.commit();
        written = true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, position, 1);
    }
    closeConnection();
    return written;
}

void writeCompany(const ado::ConnectionPtr &conn, const OrPartVare_Cls *record)
{
    const OrPartVare_Cls &r = required(record);
    // The condition "1=1" matches whatever row is there, so the table is treated as holding one
    // company: a company with a changed key overwrites the old row instead of adding a second.
    writeRow(conn, QStringLiteral("TSysOrCompanys"), QStringLiteral("COM_XH"), QStringLiteral("1=1"), {},
             nodeColumns(QStringLiteral("COM_"), QStringLiteral("COM_OrComPos"), r));
}

void writeDepartment(const ado::ConnectionPtr &conn, const OrPartVare_Cls *record)
{
    const OrPartVare_Cls &r = required(record);
    // The parent's key comes from the record's own OrFatherCol, whereas writePost and writeStaff
    // are given theirs by the caller. It has to be set before a new department is saved, or the
    // link gets the wrong company.
    writeLinkedNode(conn, {QStringLiteral("TSysOrDepartMents"), QStringLiteral("Dep_XH"), QStringLiteral("Dep_OrKey")},
                    nodeColumns(QStringLiteral("Dep_"), QStringLiteral("Dep_OrDepPos"), r),
                    {QStringLiteral("TSysOrComDeps"), QStringLiteral("CD_XH"), QStringLiteral("CD_OrComKey"),
                     QStringLiteral("CD_OrDepKey")},
                    r.OrFatherCol, r.OrKey);
}

void writePost(const ado::ConnectionPtr &conn, const OrPartVare_Cls *record, const QString &departmentKey)
{
    const OrPartVare_Cls &r = required(record);
    writeLinkedNode(conn, {QStringLiteral("TSysOrStations"), QStringLiteral("Sta_XH"), QStringLiteral("Sta_OrKey")},
                    nodeColumns(QStringLiteral("Sta_"), QStringLiteral("Sta_OrStaPos"), r),
                    {QStringLiteral("TSysOrDepStas"), QStringLiteral("DS_XH"), QStringLiteral("DS_OrDepKey"),
                     QStringLiteral("DS_OrStaKey")},
                    departmentKey, r.OrKey);
}

void writeStaff(const ado::ConnectionPtr &conn, const OrPartVare_Cls *record, const QString &postKey)
{
    const OrPartVare_Cls &r = required(record);
    // A staff row is node and link in one, found by the pair of post and user. The same user on
    // two posts therefore has two rows, each with its own position, and no separate link table is
    // involved.
    writeRow(conn, QStringLiteral("TSysOrStaUsrs"), QStringLiteral("SU_XH"),
             QStringLiteral("TSysOrStaUsrs.SU_OrStaKey=?1 and TSysOrStaUsrs.SU_OrUsrKey=?2"),
             {bound(postKey), bound(r.OrKey)},
             {
                 {QStringLiteral("SU_OrStaKey"), bound(postKey)},
                 {QStringLiteral("SU_OrUsrKey"), bound(r.OrKey)},
                 {QStringLiteral("SU_OrUsrName"), bound(r.OrName)},
                 {QStringLiteral("SU_OrStaPos"), r.OrComPos},
                 {QStringLiteral("SU_OrStaRow"), r.OrRow},
                 {QStringLiteral("SU_OrStaType"), r.OrType},
                 {QStringLiteral("SU_OrUsrPath"), bound(r.OrPath)},
             });
}

void deleteCompany(const ado::ConnectionPtr &conn)
{
    // Only the first company row is removed, in keeping with the single row that writeCompany
    // maintains. The tables after it are emptied without a condition.
    deleteFirst(conn, QStringLiteral("TSysOrCompanys"), QStringLiteral("COM_XH"), QStringLiteral("1=1"), {});
    // Everything below the company goes with it, so no user keeps a post's roles through it.
    for (const char *table : {"TSysOrComDeps", "TSysOrDepartMents", "TSysOrDepStas", "TSysOrStations",
                              "TSysOrStaUsrs", "TSysOrStaRoles"})
        conn->ExecuteBound(QStringLiteral("delete from %1").arg(QLatin1String(table)), {});
}

void deleteDepartment(const ado::ConnectionPtr &conn, const QString &companyKey, const QString &departmentKey)
{
    const QVariant key = bound(departmentKey);
    // The company key matters for this link alone. When no such link is found, the steps below
    // still run by the department's key.
    deleteFirst(conn, QStringLiteral("TSysOrComDeps"), QStringLiteral("CD_XH"),
                QStringLiteral("TSysOrComDeps.CD_OrComKey=?1 and TSysOrComDeps.CD_OrDepKey=?2"),
                {bound(companyKey), key});
    // The department's posts, found through their links, go with it: their staff rows and role
    // links first (the users there no longer hold the posts' roles), then the post rows.
    const QString posts = QStringLiteral("(select TSysOrDepStas.DS_OrStaKey from TSysOrDepStas "
                                         "where TSysOrDepStas.DS_OrDepKey=?1)");
    // These three deletes find the posts through TSysOrDepStas, so the links have to outlive them.
    // Were the links deleted first, the subselect would be empty and the staff, role and post rows
    // would stay behind.
    conn->ExecuteBound(QStringLiteral("delete from TSysOrStaUsrs where TSysOrStaUsrs.SU_OrStaKey in ") + posts, {key});
    conn->ExecuteBound(QStringLiteral("delete from TSysOrStaRoles where TSysOrStaRoles.SR_STaKey in ") + posts, {key});
    conn->ExecuteBound(QStringLiteral("delete from TSysOrStations where TSysOrStations.Sta_OrKey in ") + posts, {key});
    conn->ExecuteBound(QStringLiteral("delete from TSysOrDepStas where TSysOrDepStas.DS_OrDepKey=?1"), {key});
    deleteFirst(conn, QStringLiteral("TSysOrDepartMents"), QStringLiteral("Dep_XH"),
                QStringLiteral("TSysOrDepartMents.Dep_OrKey=?1"), {key});
}

void deletePost(const ado::ConnectionPtr &conn, const QString &departmentKey, const QString &postKey)
{
    const QVariant key = bound(postKey);
    // Only the link to this department goes, one row at most; the staff and role rows below go by
    // the post's key alone, whatever the department.
    deleteFirst(conn, QStringLiteral("TSysOrDepStas"), QStringLiteral("DS_XH"),
                QStringLiteral("TSysOrDepStas.DS_OrDepKey=?1 and TSysOrDepStas.DS_OrStaKey=?2"),
                {bound(departmentKey), key});
    conn->ExecuteBound(QStringLiteral("delete from TSysOrStaUsrs where TSysOrStaUsrs.SU_OrStaKey=?1"), {key});
    // A post made again under the same key starts without the old roles.
    conn->ExecuteBound(QStringLiteral("delete from TSysOrStaRoles where TSysOrStaRoles.SR_STaKey=?1"), {key});
    deleteFirst(conn, QStringLiteral("TSysOrStations"), QStringLiteral("Sta_XH"),
                QStringLiteral("TSysOrStations.Sta_OrKey=?1"), {key});
}

void deleteStaff(const ado::ConnectionPtr &conn, const QString &postKey, const QString &staffKey)
{
    // The pair of keys limits the delete to this post, so the user's rows on other posts remain.
    deleteFirst(conn, QStringLiteral("TSysOrStaUsrs"), QStringLiteral("SU_XH"),
                QStringLiteral("TSysOrStaUsrs.SU_OrStaKey=?1 and TSysOrStaUsrs.SU_OrUsrKey=?2"),
                {bound(postKey), bound(staffKey)});
}

QHash<QString, QStringList> readStaffKeys(const ado::ConnectionPtr &conn)
{
    QHash<QString, QStringList> stored;
    // The post keys are folded so that a lookup with a folded key finds them: rows stored under
    // "Ab" and "AB" share the entry "ab". The staff keys keep their stored spelling, because the
    // deletes use them as they are.
    for (ado::RecordsetPtr rs = read(conn, QStringLiteral("select TSysOrStaUsrs.SU_OrStaKey, TSysOrStaUsrs.SU_OrUsrKey "
                                                          "from TSysOrStaUsrs"));
         !rs->Eof(); rs->MoveNext())
        stored[text(*rs, QStringLiteral("SU_OrStaKey")).toCaseFolded()] << text(*rs, QStringLiteral("SU_OrUsrKey"));
    return stored;
}

void deleteStaffExcept(const ado::ConnectionPtr &conn, const QString &postKey, const QStringList &stored,
                       const QStringList &keep)
{
    QStringList gone;
    // Stored keys A, a and B with b to keep leave just A in `gone`: B is matched without regard to
    // case, and a repeats A. An empty `keep` lets no stored key survive.
    for (const QString &key : stored) {
        if (!keep.contains(key, Qt::CaseInsensitive) && !gone.contains(key, Qt::CaseInsensitive))
            gone << key;
    }
    for (const QString &key : gone)
        conn->ExecuteBound(QStringLiteral("delete from TSysOrStaUsrs where TSysOrStaUsrs.SU_OrStaKey=?1 and "
                                          "TSysOrStaUsrs.SU_OrUsrKey=?2"),
                           {bound(postKey), bound(key)});
}

// Keys pass through here both when they are stored and when they are looked up. The two sides must
// stay alike, or a writer would miss its own row and insert another.
QVariant bound(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

ado::RecordsetPtr read(const ado::ConnectionPtr &conn, const QString &sql, const QVariantList &values)
{
    return conn->ExecuteBound(sql, values);
}

QString text(ado::Recordset &row, const QString &column)
{
    return PublicFunction_Bas::NzValue(row.Field(column).Value(), QString()).toString();
}

qint32 number(ado::Recordset &row, const QString &column)
{
    // The Null is replaced before the conversion, so vb::CLng is not handed one; flag does the
    // same for vb::CBool.
    return vb::CLng(PublicFunction_Bas::NzValue(row.Field(column).Value(), 0));
}

bool flag(ado::Recordset &row, const QString &column)
{
    return vb::CBool(PublicFunction_Bas::NzValue(row.Field(column).Value(), false));
}

} // namespace organisation::rows
