// Reading and writing a saved query's row of TSysDBSelect (and a row of any kind by number).

#include "query/RemindSub_Cls.h"
#include "query/QueryServices_p.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "query/RemindSub_ClsRows_p.h"
#include "script/Commands_cls.h"

namespace catalogue = ledger::catalogue;

namespace {

// The saved queries' rows, or no row when the number names none.
QString savedQueryRowSql(const std::optional<qint64> &number)
{
    // The condition 1=2 still yields a set with all the columns, which SavetoDB needs to add a row
    // to. So "12" selects row 12, while an empty text or "N1" selects nothing. The kind filter
    // keeps a row of another kind with that number from being edited as a saved query.
    return QStringLiteral("Select * from TSysDBSelect Where SType='11' and ")
           + (number ? QStringLiteral("SEL_XH=") + QString::number(*number) : QStringLiteral("1=2"));
}

// Takes the function number out of every menu's function list (Mextend, numbers joined by ",").
void savedQueryDropFromMenuLists(const ado::ConnectionPtr &conn, const QString &number)
{
    // The Like only narrows the menus: for number 12 it also finds a list holding 112. The exact
    // comparison of items below decides.
    const ado::RecordsetPtr menus = catalogue::openForEdit(
        conn, QStringLiteral("Select Men_XH, Mextend From TSysViewMenu Where Mextend Like ")
                  + catalogue::sqlText(QLatin1Char('%') + number + QLatin1Char('%')));
    bool changed = false;
    for (; !menus->Eof(); menus->MoveNext()) {
        QStringList items = query::rows::text(*menus, QStringLiteral("Mextend")).split(QLatin1Char(','));
        // Every occurrence of the number goes, with spaces around it ignored: for 12, "3,12,112"
        // becomes "3,112". A list without an exact match is left unwritten.
        if (items.removeIf([&](const QString &item) { return item.trimmed() == number; }) == 0)
            continue;
        menus->Field(QStringLiteral("Mextend")).setValue(items.join(QLatin1Char(',')));
        changed = true;
    }
    // The changes to all menus are sent together after the loop; without this call none of them
    // would be stored.
    if (changed)
        menus->UpdateBatch();
}

} // namespace

// Leaves RemindID and RCreatTime alone, which is why Refalsh can call it directly while readRow
// adds both. The columns must match those of writeDefinition, or a value would be lost between
// saving and reading.
void RemindSub_Cls::readDefinition(ado::Recordset &row)
{
    RemindName = query::rows::text(row, QStringLiteral("SName"));
    RSQLRela = query::rows::text(row, QStringLiteral("SElseTable"));
    RSQLTxt = query::rows::text(row, QStringLiteral("SSQL"));
    RSQlUser = query::rows::text(row, QStringLiteral("SUser"));
    RSQlWhere = query::rows::text(row, QStringLiteral("SSQlWhere"));
    RSQlSort = query::rows::text(row, QStringLiteral("SSQlSort"));
    RInfo = query::rows::text(row, QStringLiteral("ShowInfo"));
    // writeDefinition stores the flag as text, so it is converted back to a number here; Null
    // counts as 0.
    rApply = vb::CInt(PublicFunction_Bas::NzValue(row.Field(QStringLiteral("ApplyOK")).Value(), 0));
    rMainTable = query::rows::text(row, QStringLiteral("SMainTable"));
    SortIndex = query::rows::text(row, QStringLiteral("SIndexField"));
    InputField = query::rows::text(row, QStringLiteral("SSelInput"));
    // Only the exact text "1" permits editing; Null, "0" or any other value does not.
    CanWrite = query::rows::text(row, QStringLiteral("Sextend1")) == QLatin1String("1");
    GroupStr = query::rows::text(row, QStringLiteral("SGroup"));
}

void RemindSub_Cls::readRow(ado::Recordset &row)
{
    readDefinition(row);
    RemindID = query::rows::text(row, QStringLiteral("SEL_XH"));
    const QVariant created = row.Field(QStringLiteral("SCreatTime")).Value();
    // Null is dealt with before the conversion. The substitute differs from the 1899-12-30 that a
    // new object starts with.
    RCreatTime = created.isNull() ? QDateTime(QDate(1900, 1, 1), QTime(0, 0)) : vb::CDate(created);
}

// Only fills the columns of the row the set stands on, found or just added; nothing is stored
// until the caller runs UpdateBatch.
void RemindSub_Cls::writeDefinition(ado::Recordset &row) const
{
    row.Field(QStringLiteral("SName")).setValue(RemindName);
    row.Field(QStringLiteral("SElseTable")).setValue(RSQLRela);
    row.Field(QStringLiteral("SSQL")).setValue(RSQLTxt);
    row.Field(QStringLiteral("SMainTable")).setValue(rMainTable);
    row.Field(QStringLiteral("SSQlWhere")).setValue(RSQlWhere);
    row.Field(QStringLiteral("SSQlSort")).setValue(RSQlSort);
    row.Field(QStringLiteral("ShowInfo")).setValue(RInfo);
    row.Field(QStringLiteral("ApplyOK")).setValue(QString::number(rApply));
    row.Field(QStringLiteral("SUser")).setValue(RSQlUser);
    row.Field(QStringLiteral("SSelInput")).setValue(InputField);
    row.Field(QStringLiteral("Sextend1")).setValue(CanWrite ? QStringLiteral("1") : QStringLiteral("0"));
    row.Field(QStringLiteral("SIndexField")).setValue(SortIndex);
    row.Field(QStringLiteral("SGroup")).setValue(GroupStr);
}

bool RemindSub_Cls::ReadByID(const QString &id)
{
    const std::optional<qint64> number = query::rows::rowNumber(id);
    if (!number)
        return false;
    const ado::RecordsetPtr rs =
        query::action().SQLBakReSet(QStringLiteral(" Select   * from TSysDBSelect Where    SEL_XH=") + QString::number(*number), true);
    // A failed statement and a missing row answer alike, before any field of the object is
    // touched.
    if (!rs || rs->Eof())
        return false;
    readRow(*rs);
    return true;
}

bool RemindSub_Cls::ReadByTableKeyType(const QString &TableKey, qint16 tType)
{
    // SType holds text, so the kind is bound as text. With several rows for one table the order
    // makes the lowest number win.
    const ado::RecordsetPtr rs = catalogue::queryBound(
        QStringLiteral("Select * from TSysDBSelect Where SType=?1 and SMainTable=?2 Order By SEL_XH"),
        {QString::number(tType), TableKey}, false, QStringLiteral("in [RemindSub_Cls:ReadByTableKeyType]"));
    if (!rs || rs->Eof())
        return false;
    readRow(*rs);
    return true;
}

bool RemindSub_Cls::Refalsh(const QString &pRemindID)
{
    // The new number stays in RemindID even when no row is found below.
    if (!pRemindID.isEmpty())
        RemindID = pRemindID;
    const std::optional<qint64> number = query::rows::rowNumber(RemindID);
    if (!number)
        return true;
    const ado::RecordsetPtr rs = query::action().SQLBakReSet(savedQueryRowSql(number), true);
    if (!rs || rs->Eof())
        return true;
    readDefinition(*rs);
    // Any non-zero flag becomes -1, so a stored 1 reads as -1 here, while ReadByID and
    // ReadByTableKeyType keep the 1.
    rApply = rApply != 0 ? -1 : 0;
    return true;
}

bool RemindSub_Cls::SavetoDB()
{
    const ado::ConnectionPtr conn = catalogue::connection();
    QString number;
    // The row and the buttons of a new query's grid land together.
    catalogue::inTransaction(conn, [&] {
        // A RemindID whose row is gone, or is of another kind, gives an empty set too, and the
        // query is then saved as a new row under another number.
        const ado::RecordsetPtr row = catalogue::openForEdit(conn, savedQueryRowSql(query::rows::rowNumber(RemindID)));
        // Taken before AddNew, since the set stands on a row afterwards and Eof could no longer
        // tell a new query from an old one.
        const bool isNew = row->Eof();
        if (isNew)
            row->AddNew();
        writeDefinition(*row);
        row->Field(QStringLiteral("SType")).setValue(QStringLiteral("11"));
        row->UpdateBatch(ado::adAffectCurrent);
        // The number is not set by this code, so it can be read only once the row has been
        // written.
        number = query::rows::text(*row, QStringLiteral("SEL_XH"));
        // The grid's key is the number followed by G, such as 12G. Only a new row gets the
        // buttons; otherwise each save would add them again.
        if (isNew)
            Commands_cls::AddDefBUt(QStringLiteral("DBGrid"), number + QLatin1Char('G'));
    });
    // Assigned only after the transaction has succeeded, so a failed save leaves the object with
    // its former number.
    RemindID = number;
    catalogue::closeConnection();
    return true;
}

bool RemindSub_Cls::SavetoDBByID(const QString &id)
{
    try {
        // A text that names no row number (an unread query's empty id) writes nothing: it must
        // not add a stray row.
        const qint64 number = query::rows::number(id);
        // No kind is asked for, so a row of any kind is found, and an existing row keeps its SType
        // because writeDefinition does not set it.
        const ado::RecordsetPtr row = catalogue::openForEdit(
            catalogue::connection(), QStringLiteral("Select * from TSysDBSelect Where SEL_XH=") + QString::number(number));
        if (row->Eof())
            row->AddNew();
        writeDefinition(*row);
        row->UpdateBatch(ado::adAffectCurrent);
        // A new row need not get the number asked for: if 50 has no row and the database assigns
        // 73, RemindID becomes 73.
        RemindID = query::rows::text(*row, QStringLiteral("SEL_XH"));
        catalogue::closeConnection();
        return true;
    } catch (const TrappedError &e) {
        catalogue::closeConnection();
        PublicFunction_Bas::LogError(e, QStringLiteral("保存设置失败"), 1);
        return false;
    }
}

bool RemindSub_Cls::Del(const QString &pRemindID)
{
    if (!pRemindID.isEmpty())
        RemindID = pRemindID;
    const std::optional<qint64> number = query::rows::rowNumber(RemindID);
    if (!number)
        return false;
    // Declared outside the try so that the handler can put the statement in the log.
    const QString sql = QStringLiteral("Delete from TSysDBSelect Where SType='11' and SEL_XH=?1");
    try {
        // A database without the menu table can still delete queries; only the clean-up of the
        // lists is skipped.
        const bool menus = gDBBase && gDBBase->DbTableExists(QStringLiteral("TSysViewMenu"));
        const ado::ConnectionPtr conn = catalogue::connection();
        // The start pages' menus stop listing the query together with its row.
        catalogue::inTransaction(conn, [&] {
            // Matching no row is not an error here: the menu lists are still cleaned and the
            // answer is still true. An error in either step undoes both.
            conn->ExecuteBound(sql, {*number});
            if (menus)
                savedQueryDropFromMenuLists(conn, QString::number(*number));
        });
        catalogue::closeConnection();
        return true;
    } catch (const TrappedError &e) {
        catalogue::closeConnection();
        PublicFunction_Bas::LogError(e, QStringLiteral("in [RemindSub_Cls:Del],pmSQL=[") + sql + QLatin1Char(']'), 1);
        return false;
    }
}
