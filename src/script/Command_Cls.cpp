/*
 * Holds one command of the TSysOrder table, together with its collection of buttons and the
 * statement tree parsed from its CmdBody. cID is the row's Ord_XH, and 0 stands for a command not
 * yet saved; writeCmd then inserts a row and takes over its number. Commands and MOrder make the
 * collection and the tree on first request. Changing CmdBody does not discard a kept tree, so
 * ReLoadOrders has to follow a change of the script.
 */
#include "script/Command_Cls.h"

#include "base/Messages.h"
#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "db/SQLAction_Cls.h"
#include "ledger/CatalogueRows_p.h"
#include "script/Commands_cls.h"
#include "script/Order_cls.h"

namespace catalogue = ledger::catalogue;

namespace {

const QString kSelect = QStringLiteral("SELECT * FROM TSysOrder WHERE ");
const QString kInReadCmd = QStringLiteral("In[ReadCmd]");

QVariant column(ado::Recordset &row, const char *name, const QVariant &whenEmpty)
{
    return PublicFunction_Bas::NzValue(row.Field(QLatin1String(name)).Value(), whenEmpty);
}

// Fills the members every reading gives from the current row, empty columns by their defaults.
// The number (cID) and the type are left to the caller.
void fillFromRow(Command_Cls &command, ado::Recordset &row)
{
    command.FrmKEY = column(row, "OrdKEy", QString()).toString();
    command.ViewName = column(row, "OrdName", QString()).toString();
    command.CmdBody = column(row, "OrdBody", QString()).toString();
    command.Tag = column(row, "OrdElse", QString()).toString();
    command.CmdPos = column(row, "OrdPos", QString()).toString();
    command.Cmd_Ver = vb::CLng(column(row, "OrdVer", 0));
    // An empty date column becomes 2000-1-1, not the zero date that a new command starts with.
    command.CmdCDate = vb::CDate(column(row, "OrdCDate", QStringLiteral("2000-1-1")));
    command.UserTime = vb::CLng(column(row, "OrdTime", 1));
    command.Level = vb::CLng(column(row, "OrdEvel", 1));
}

// Reads the first row of `where` into the command, the number too when `withNumber`; the type is
// not read. A failure is logged and shown; the members read before it keep their new values.
void readFirstRow(Command_Cls &command, const QString &where, const QVariant &value, bool withNumber)
{
    // Sorted by Ord_XH, so the lowest number wins when several rows match. Without a match, or
    // after a failed query, the command keeps its values.
    const ado::RecordsetPtr rows =
        catalogue::queryBound(kSelect + where + QStringLiteral(" ORDER BY Ord_XH"), {value}, true, kInReadCmd);
    if (!rows || rows->Eof())
        return;
    try {
        if (withNumber)
            command.cID = vb::CLng(rows->Field(QStringLiteral("Ord_XH")).Value());
        fillFromRow(command, *rows);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kInReadCmd, 1);
    }
}

} // namespace

Command_Cls::Command_Cls() : CmdCDate(zeroDate()) {}

Command_Cls::~Command_Cls() = default;

QDateTime Command_Cls::zeroDate()
{
    // 30 December 1899 is day zero of OLE Automation dates, the value of an unset VB date.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

void Command_Cls::SetDubClickvenCmd()
{
    // The key is built from the position, so the check below keeps a second call from adding the
    // same event command again.
    const QString key = CmdPos + QStringLiteral("-DubClickEven");
    if (Commands()->HasFrmKey(key, QString(), false))
        return;
    auto command = std::make_shared<Command_Cls>();
    command->CmdType = CmdTypeCode::EventCommand;
    command->ViewName = QStringLiteral("表格点击事件");
    command->CmdPos = CmdPos;
    command->CmdCDate = QDateTime::currentDateTime();
    command->FrmKEY = key;
    command->writeCmd(); // a failure has been shown; the command stays in memory all the same
    // Filed after the writing, because the index depends on the number the row was given: "O57"
    // when saved as row 57, the FrmKEY when the writing failed.
    Commands()->AddItem(command, command->GetKeyIndex());
}

std::shared_ptr<Command_Cls> Command_Cls::FindByKey(const QString &key)
{
    std::shared_ptr<Command_Cls> found;
    for (const auto &command : *Commands()) {
        // There is no early exit: when several keys match, ignoring case, the last one in the list
        // is returned.
        if (command->FrmKEY.compare(key, Qt::CaseInsensitive) == 0)
            found = command;
    }
    return found;
}

void Command_Cls::AddDBOpt(const QString &positionKey)
{
    Commands_cls::AddDefBUt(QStringLiteral("DBGrid"), positionKey);
}

bool Command_Cls::DelByID(const QString &rowNumber)
{
    bool whole = false;
    // " 12 " gives 12, while "12a" or an empty text answers false before the database is touched.
    // Only the row is deleted; command objects in memory stay.
    const qint32 number = rowNumber.trimmed().toInt(&whole);
    if (!whole)
        return false;
    SQLAction_Cls action;
    return action.SQLNotBakBound(QStringLiteral("DELETE FROM TSysOrder WHERE Ord_XH = ?1"), {number}, true);
}

QString Command_Cls::GetKeyIndex() const
{
    return cID != 0 ? QLatin1Char('O') + QString::number(cID) : FrmKEY;
}

void Command_Cls::ReRead(const QString &positionKey)
{
    // GetButtonByPos adds to the list in place, so a new one is set first. Whoever still holds the
    // earlier list keeps it unchanged.
    m_commands = std::make_shared<Commands_cls>();
    GetButtonByPos(positionKey);
}

void Command_Cls::GetButtonByPos(const QString &positionKey)
{
    const std::shared_ptr<Commands_cls> buttons = Commands();
    const ado::RecordsetPtr rows = catalogue::queryBound(kSelect + QStringLiteral("OrdPos = ?1 ORDER BY Ord_XH"),
                                                        {positionKey}, true, QStringLiteral("In[GetButtonByPos]"));
    if (!rows)
        return; // already shown; the entry keeps the buttons it has
    for (; !rows->Eof(); rows->MoveNext()) {
        auto button = std::make_shared<Command_Cls>();
        button->cID = vb::CLng(rows->Field(QStringLiteral("Ord_XH")).Value());
        fillFromRow(*button, *rows);
        // Only this reading takes the type from the row, with 1 for an empty column; ReadCmd and
        // ReadCmdByKEystr leave CmdType as it was.
        button->CmdType = vb::CLng(column(*rows, "CmdType", 1));
        buttons->AddItem(button, QLatin1Char('O') + QString::number(button->cID));
    }
}

std::shared_ptr<Commands_cls> Command_Cls::Commands()
{
    if (!m_commands)
        m_commands = std::make_shared<Commands_cls>();
    return m_commands;
}

void Command_Cls::setCommands(std::shared_ptr<Commands_cls> commands)
{
    m_commands = std::move(commands);
}

std::shared_ptr<Order_cls> Command_Cls::MOrder()
{
    // An empty CmdBody with no kept tree gives null, so callers have to test the result.
    return m_order ? m_order : getOrders();
}

void Command_Cls::setMOrder(std::shared_ptr<Order_cls> order)
{
    m_order = std::move(order);
}

void Command_Cls::ReLoadOrders()
{
    // Parsed into a new root, kept only when the whole script parsed: a host never runs part of it.
    m_order.reset();
    auto order = std::make_shared<Order_cls>();
    // If this throws, m_order is still null and the next MOrder call parses again.
    order->LoadOrder(CmdBody);
    m_order = std::move(order);
}

std::shared_ptr<Order_cls> Command_Cls::getOrders()
{
    if (CmdBody.isEmpty())
        return nullptr;
    // Always a fresh root: parsing into the kept one would append the statements a second time.
    ReLoadOrders();
    return m_order;
}

bool Command_Cls::writeCmd()
{
    try {
        const ado::ConnectionPtr conn = catalogue::connection();
        // "Where 1=2" matches no row: it opens an empty recordset that still has the table's
        // columns, ready for AddNew.
        const QString where = cID != 0 ? QStringLiteral(" where Ord_XH=") + QString::number(cID)
                                       : QStringLiteral(" Where 1=2 ");
        const ado::RecordsetPtr rs = catalogue::openForEdit(conn, QStringLiteral(" Select *  from TSysOrder ") + where);
        if (rs->Eof())
            rs->AddNew(); // new, or its row was deleted meanwhile: a new row and a new number
        rs->Field(QStringLiteral("OrdKEy")).setValue(FrmKEY);
        rs->Field(QStringLiteral("OrdName")).setValue(ViewName);
        rs->Field(QStringLiteral("OrdBody")).setValue(CmdBody);
        rs->Field(QStringLiteral("OrdElse")).setValue(Tag);
        rs->Field(QStringLiteral("OrdPos")).setValue(CmdPos);
        rs->Field(QStringLiteral("OrdVer")).setValue(QString::number(Cmd_Ver));
        rs->Field(QStringLiteral("OrdCDate")).setValue(CmdCDate);
        rs->Field(QStringLiteral("OrdTime")).setValue(UserTime);
        rs->Field(QStringLiteral("OrdEvel")).setValue(Level);
        rs->Field(QStringLiteral("CmdType")).setValue(CmdType);
        rs->UpdateBatch(ado::adAffectCurrent);
        // Read after UpdateBatch, since a new row has its number only once it is stored. A failure
        // before this point leaves cID as it was.
        cID = vb::CLng(rs->Field(QStringLiteral("Ord_XH")).Value());
        rs->Close();
        catalogue::closeConnection();
        return true;
    } catch (const TrappedError &e) {
        catalogue::closeConnection();
        PublicFunction_Bas::LogError(e, QStringLiteral("In[WriteCmd]"), 1);
        return false;
    }
}

void Command_Cls::ReadCmdByKEystr(const QString &key)
{
    // An empty key could otherwise match rows whose OrdKEy is an empty text.
    if (key.isEmpty())
        return;
    readFirstRow(*this, QStringLiteral("OrdKEy = ?1"), key, true);
}

void Command_Cls::ReadCmd(qint32 rowNumber)
{
    if (rowNumber == 0)
        return;
    // Set before the reading and kept even when no row is found; a later writeCmd then adds a new
    // row and replaces the number.
    cID = rowNumber;
    readFirstRow(*this, QStringLiteral("Ord_XH = ?1"), rowNumber, false);
}
