/*
 * Keeps command lists on two levels: the program-wide list holds position entries, and each
 * entry's own list holds the buttons of its position. HasFrmKey makes a missing entry and has it
 * read its buttons; HasOrderByKey goes through HasFrmKey first, then finds or makes one command in
 * that entry's list. AddDefBUt works on the TSysOrder table alone, so an entry already in memory
 * has to be reread to show the new rows. FrmKEY holds the bare key while the list key carries "O"
 * in front, so a lookup must know which of the two it compares.
 */
#include "script/Commands_cls.h"

#include "ledger/CatalogueRows_p.h"
#include "script/Command_Cls.h"

namespace catalogue = ledger::catalogue;

std::shared_ptr<Commands_cls> gCommandPositions;

namespace {

struct DefaultButton
{
    const char16_t *name;
    const char16_t *script;
};

// Each script is a run of lines ended by "-R-", a line being a level number followed by items that
// start with "#". The adjacent literals of the last button join into one script of four lines with
// the levels 0, 1, 1 and 0: the two lines of level 1 belong to the condition that the first line
// opens and the last one closes.
constexpr DefaultButton kGridButtons[] = {
    {u"提取增加(&G)", u"0#KAct_\\view:执行#KAID_GAddNew_\\view:提取增加-R-"},
    {u"增加(&A)", u"0#KAct_\\view:执行#KAID_AddNew_\\view:显示增加-R-"},
    {u"修改(&S)", u"0#KAct_\\view:执行#KAID_DBUpdata_\\view:显示修改-R-"},
    {u"删除 ",
     u"0#KIStart_\\view:假如#KR_\\view:用户提示#KMsgbox_VAut_是否删除 ? \\view:是否删除  ?#KS_=\\view: = (等于)#KV_Yes"
     u"\\view:是#KO_\\view: 就-R-1#KVir_\\view:.编辑.-R-1#KAct_\\view:执行#KAID_DBDel_\\view:删除-R-0#KIEnd_\\view:"
     u"假如结束-R-"},
};

// The name a position gets when none is given, by the last character of its key: a record grid
// "G", a record editor "I", and for a command of a position also a cell command "A". Empty for
// any other character.
QString defaultName(const QString &positionKey, bool cellCommands)
{
    if (positionKey.isEmpty())
        return QString();
    // Case counts here: a key ending in "g" gets no name.
    const QChar last = positionKey.back();
    if (last == u'G')
        return QStringLiteral("记录网格");
    if (last == u'I')
        return QStringLiteral("记录编辑");
    // HasOrderByKey passes true and HasFrmKey false, so a position key ending in "A" names a new
    // command but leaves a new position entry without a name.
    if (cellCommands && last == u'A')
        return QStringLiteral("表格修改");
    return QString();
}

} // namespace

std::shared_ptr<Commands_cls> Commands_cls::positions()
{
    if (!gCommandPositions)
        gCommandPositions = std::make_shared<Commands_cls>();
    return gCommandPositions;
}

std::shared_ptr<Command_Cls> Commands_cls::GetComdByKey(const QString &key) const
{
    // Compares FrmKEY and not the key of the list, so a button kept under "O" + cID is found as
    // well.
    for (const auto &command : m_items) {
        if (command->FrmKEY.compare(key, Qt::CaseInsensitive) == 0)
            return command;
    }
    return nullptr;
}

qint32 Commands_cls::AddDefBUt(const QString &positionType, const QString &positionKey, QStringList *present)
{
    if (present)
        present->clear();
    if (positionType != QLatin1String("DBGrid"))
        return 0;
    const ado::ConnectionPtr conn = catalogue::connection();
    // The look at the stored buttons and the write share one transaction, so the missing buttons
    // are added together or not at all.
    catalogue::inTransaction(conn, [&] {
        // The position's buttons as stored now: a default button is there when one of them bears
        // its name (blanks around it and case aside) or carries its script.
        QStringList names;
        QStringList scripts;
        const ado::RecordsetPtr stored =
            conn->ExecuteBound(QStringLiteral("SELECT OrdName, OrdBody FROM TSysOrder WHERE OrdPos = ?1"), {positionKey});
        for (; !stored->Eof(); stored->MoveNext()) {
            names << stored->Field(QStringLiteral("OrdName")).Value().toString().trimmed();
            scripts << stored->Field(QStringLiteral("OrdBody")).Value().toString();
        }
        // The condition 1=2 matches no row: the recordset only supplies the columns for AddNew,
        // and no existing row can be changed through it.
        const ado::RecordsetPtr rows = catalogue::openForEdit(conn, QStringLiteral(" Select *  from TSysOrder  Where 1=2 "));
        bool added = false;
        for (const DefaultButton &button : kGridButtons) {
            const QString name = QString::fromUtf16(button.name);
            const QString script = QString::fromUtf16(button.script);
            // The stored names were trimmed when read, so the default name is trimmed too; "删除 "
            // with its trailing blank could not match otherwise. The script must match exactly,
            // which means that a renamed button still counts as present while its script is
            // unchanged.
            if (names.contains(name.trimmed(), Qt::CaseInsensitive) || scripts.contains(script)) {
                if (present)
                    *present << name;
                continue;
            }
            added = true;
            rows->AddNew();
            // The other columns take the values of a new button: no description, the bottom bar,
            // level 0, never used, the zero date.
            rows->Field(QStringLiteral("OrdKEy")).setValue(positionKey);
            rows->Field(QStringLiteral("OrdName")).setValue(name);
            rows->Field(QStringLiteral("OrdBody")).setValue(script);
            rows->Field(QStringLiteral("OrdElse")).setValue(QString());
            rows->Field(QStringLiteral("OrdPos")).setValue(positionKey);
            rows->Field(QStringLiteral("OrdVer")).setValue(QStringLiteral("0"));
            rows->Field(QStringLiteral("OrdCDate")).setValue(Command_Cls::zeroDate());
            rows->Field(QStringLiteral("OrdTime")).setValue(0);
            rows->Field(QStringLiteral("OrdEvel")).setValue(0);
            rows->Field(QStringLiteral("CmdType")).setValue(CmdTypeCode::DefaultButton);
        }
        if (added)
            rows->UpdateBatch();
    });
    return 0;
}

bool Commands_cls::HasOrderByKey(const QString &positionKey, const QString &key, const QString &name, bool create,
                                 qint32 type)
{
    // With create set, this leaves an entry for positionKey in the list, so findExact below cannot
    // answer null. Even a plain question with create false may therefore add the position entry
    // and read its buttons.
    HasFrmKey(positionKey, QString(), true);
    // The entry just found or made, taken by its key rather than through Item, whose "O" rule would
    // miss a position key that itself begins with "O".
    const std::shared_ptr<Command_Cls> entry = findExact(positionKey);
    const std::shared_ptr<Commands_cls> buttons = entry->Commands();
    if (buttons->findExact(key))
        return true;
    if (!create)
        return false;

    auto command = std::make_shared<Command_Cls>();
    // Set before the read, because a read that finds no row changes nothing and the command would
    // be left without its key.
    command->FrmKEY = key;
    command->ReadCmdByKEystr(key);
    // A given name replaces the one read from the row, and so does the default name; the stored
    // name stays only when both are empty.
    if (!name.isEmpty())
        command->ViewName = name;
    else if (const QString byPosition = defaultName(positionKey, true); !byPosition.isEmpty())
        command->ViewName = byPosition;
    // The read does not fill CmdType, so type 0 leaves the command with its initial type whatever
    // its row says.
    if (type != 0)
        command->CmdType = type;
    // Set after the read, so that the position asked for replaces the one the row may have
    // brought. The change stays in memory; no row is written here.
    command->CmdPos = positionKey;
    buttons->AddItem(command, QLatin1Char('O') + key);
    return true;
}

bool Commands_cls::HasFrmKey(const QString &key, const QString &name, bool create)
{
    if (findExact(key))
        return true;
    if (!create)
        return false;
    auto entry = std::make_shared<Command_Cls>();
    entry->FrmKEY = key;
    entry->CmdPos = key;
    entry->ViewName = name.isEmpty() ? defaultName(key, false) : name;
    // A failed read does not stop the entry from being added: GetButtonByPos reports the failure
    // itself, and the new entry then joins the list without buttons.
    entry->GetButtonByPos(key);
    AddItem(entry, QLatin1Char('O') + key);
    return true;
}

void Commands_cls::AddItem(const std::shared_ptr<Command_Cls> &command, const QString &key)
{
    m_items.Add(command, key);
}

std::shared_ptr<Command_Cls> Commands_cls::Add(qint32 cID, const QString &FrmKEY, const QString &ViewName,
                                               const std::shared_ptr<QPixmap> &PicBut, const QString &CmdBody,
                                               const QString &CmdElse, const QString &CmdPos, qint32 Cmd_Ver,
                                               const QDateTime &CmdCDate, qint32 UserTime,
                                               const std::shared_ptr<Order_cls> &MOrders,
                                               const std::shared_ptr<Commands_cls> &Commands, const QString &sKey)
{
    auto command = std::make_shared<Command_Cls>();
    command->cID = cID;
    command->FrmKEY = FrmKEY;
    command->ViewName = ViewName;
    command->PicBut = PicBut;
    command->CmdBody = CmdBody;
    command->CmdElse = CmdElse;
    command->CmdPos = CmdPos;
    command->Cmd_Ver = Cmd_Ver;
    command->CmdCDate = CmdCDate;
    command->UserTime = UserTime;
    command->setMOrder(MOrders);
    command->setCommands(Commands);
    m_items.Add(command, sKey);
    return command;
}

std::shared_ptr<Command_Cls> Commands_cls::Item(const QString &key) const
{
    // "12" is looked up as "O12", and "o12" as it stands. A bare key such as "Order" gets no
    // prefix either, so an item added under "OOrder" has to be asked for by that full key.
    if (key.startsWith(u'O', Qt::CaseInsensitive))
        return m_items.Item(key);
    return m_items.Item(QLatin1Char('O') + key);
}

std::shared_ptr<Command_Cls> Commands_cls::findExact(const QString &key) const
{
    // Case counts here, unlike in GetComdByKey: "billG" does not find "BillG".
    for (const auto &command : m_items) {
        if (command->FrmKEY == key)
            return command;
    }
    return nullptr;
}
