#pragma once

// Shared by the organisation methods of SysButton: the program's connection, one transaction per
// write with the failure logged, the rows of the organisation tables written and deleted with the
// keys and names as bound values, and the column values as the loading reads them.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class OrPartVare_Cls;

namespace organisation::rows {

// The type words of a node key ("name,word,parent key").
inline const QString kCompanyWord = QStringLiteral("公司");
inline const QString kDepartmentWord = QStringLiteral("部门");
inline const QString kPostWord = QStringLiteral("岗位");
inline const QString kStaffWord = QStringLiteral("职员");

// The program's connection, opened when closed; raises the object error when there is none.
ado::ConnectionPtr connection();
// Closes the program's connection after a piece of work, unless a ConnectionHold keeps it open.
void closeConnection();

// Keeps the program's connection open between the reads of a whole tree, so that it is opened once
// instead of once per level and node; it is closed when the last hold goes.
class ConnectionHold
{
public:
    ConnectionHold();
    ~ConnectionHold();
    ConnectionHold(const ConnectionHold &) = delete;
    ConnectionHold &operator=(const ConnectionHold &) = delete;
};

// Runs `write` on the program's connection in one transaction and closes the connection. A
// failure takes the whole write back, is logged and shown with `position`, and answers false.
bool inWrite(const QString &position, const std::function<void(const ado::ConnectionPtr &)> &write);

// Row writers: each finds the node's row by its key, overwrites it or adds it, and adds the link
// of a new department or post. A record that is missing raises the object error.
void writeCompany(const ado::ConnectionPtr &conn, const OrPartVare_Cls *record);
void writeDepartment(const ado::ConnectionPtr &conn, const OrPartVare_Cls *record);
void writePost(const ado::ConnectionPtr &conn, const OrPartVare_Cls *record, const QString &departmentKey);
void writeStaff(const ado::ConnectionPtr &conn, const OrPartVare_Cls *record, const QString &postKey);

// Row deletes with their cascades (see SysButton's DelComVar, DelDepVar, DelStaVar, DelUsrVar).
void deleteCompany(const ado::ConnectionPtr &conn);
void deleteDepartment(const ado::ConnectionPtr &conn, const QString &companyKey, const QString &departmentKey);
void deletePost(const ado::ConnectionPtr &conn, const QString &departmentKey, const QString &postKey);
void deleteStaff(const ado::ConnectionPtr &conn, const QString &postKey, const QString &staffKey);
// The staff keys of every post as stored, by the post's key folded to one case.
QHash<QString, QStringList> readStaffKeys(const ado::ConnectionPtr &conn);
// Deletes the post's stored staff rows (`stored`, as read above) whose key is not among `keep`;
// keys compare without regard to case.
void deleteStaffExcept(const ado::ConnectionPtr &conn, const QString &postKey, const QStringList &stored,
                       const QStringList &keep);

// A text as a bound value: an empty text is "", never Null, so that a row written with it is found
// by it again.
QVariant bound(const QString &text);

// The rows of a query whose "?1".."?N" stand for the values, read at once.
ado::RecordsetPtr read(const ado::ConnectionPtr &conn, const QString &sql, const QVariantList &values = {});

// Column values as the loading takes them: a Null text reads as "", a Null number as 0, a Null
// flag as false.
QString text(ado::Recordset &row, const QString &column);
qint32 number(ado::Recordset &row, const QString &column);
bool flag(ado::Recordset &row, const QString &column);

} // namespace organisation::rows
