// The stored buttons and event commands of TSysOrder: position entries and their buttons, rows
// read, written and deleted, the default buttons, the grid double-click command and the parsed
// script of a button; on both engines.

#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/Order_cls.h"

#include "core/VbValue.h"
#include "StoredButtonsFixture.h"

namespace {

class StoredButtonsTest : public StoredButtonsFixture
{
protected:
    // A row of the position with only a key, a name and a script; answers its number.
    qint32 addRow(const QString &position, const QString &key, const QString &name = QString(),
                  const QString &body = QString())
    {
        conn->ExecuteBound("INSERT INTO TSysOrder (OrdPos, OrdKEy, OrdName, OrdBody) VALUES (?1, ?2, ?3, ?4)",
                           {position, key, name, body});
        return scalar("SELECT Max(Ord_XH) FROM TSysOrder").toInt();
    }

    // The position's entry in gCommandPositions, made and loaded on first use.
    static std::shared_ptr<Command_Cls> entry(const QString &position)
    {
        EXPECT_TRUE(Commands_cls::positions()->HasFrmKey(position, QString(), true));
        return Commands_cls::positions()->GetComdByKey(position);
    }

    // "key|name" of the entry's buttons in order.
    static QStringList buttonsOf(Command_Cls &entry)
    {
        QStringList found;
        for (const auto &button : *entry.Commands())
            found << button->FrmKEY + "|" + button->ViewName;
        return found;
    }

};

TEST_P(StoredButtonsTest, PositionEntriesReadTheirButtonsOnceInRowOrder)
{
    const auto grid = entry("12G");
    EXPECT_EQ(grid->ViewName, "记录网格");
    EXPECT_EQ(grid->CmdPos, "12G");
    EXPECT_EQ(grid->cID, 0);
    EXPECT_EQ(grid->Commands()->Count(), 0);

    // A row added behind the entry's back appears only when the position is read again.
    const qint32 first = addRow("12G", "a", "first");
    const qint32 second = addRow("12G", "b", "second");
    addRow("13G", "c", "elsewhere");
    EXPECT_EQ(entry("12G"), grid);
    EXPECT_EQ(grid->Commands()->Count(), 0);
    // An update must not move a row: the bar keeps the order the rows were made in.
    exec(QStringLiteral("UPDATE TSysOrder SET OrdName = 'first!' WHERE Ord_XH = %1").arg(first));
    grid->ReRead("12G");
    EXPECT_EQ(buttonsOf(*grid), QStringList({"a|first!", "b|second"}));
    EXPECT_EQ(grid->Commands()->Item("O" + QString::number(second))->FrmKEY, "b");
    grid->GetButtonByPos("13G"); // adds to what is there
    EXPECT_EQ(grid->Commands()->Count(), 3);

    // Default names by the key's last character; a given name wins.
    const struct
    {
        const char *key;
        const char *name;
        const char *expected;
    } names[] = {{"1G", "", "记录网格"}, {"1I", "", "记录编辑"}, {"1A", "", ""},
                 {"3g", "", ""},         {"", "", ""},           {"2G", "自定", "自定"}};
    for (const auto &c : names) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(Commands_cls::positions()->HasFrmKey(c.key, QString::fromUtf8(c.name), true));
        EXPECT_EQ(Commands_cls::positions()->Item(QString::fromUtf8(c.key))->ViewName, QString::fromUtf8(c.expected));
    }

    // Item puts "O" in front of a key unless it begins with "O" or "o".
    ASSERT_TRUE(Commands_cls::positions()->HasFrmKey("o5I", QString(), true));
    const struct
    {
        const char *key;
        bool found;
    } items[] = {{"12G", true}, {"O12G", true}, {"o12g", true}, {"Oo5I", true}, {"o5I", false}, {"5I", false}};
    for (const auto &c : items) {
        SCOPED_TRACE(c.key);
        if (c.found)
            EXPECT_NE(Commands_cls::positions()->Item(c.key), nullptr);
        else
            EXPECT_EQ(trappedErrorOf([&] { Commands_cls::positions()->Item(c.key); }).Number, 5);
    }
}

TEST_P(StoredButtonsTest, EmptyColumnsReadAsTheirDefaults)
{
    const qint32 id = addRow("E1G", "k");
    const auto button = entry("E1G")->Commands()->Item(1);
    EXPECT_EQ(button->cID, id);
    EXPECT_EQ(button->ViewName, "");
    EXPECT_EQ(button->Tag, "");
    EXPECT_EQ(button->CmdBody, "");
    EXPECT_EQ(button->Cmd_Ver, 0);
    EXPECT_EQ(button->CmdType, 1);
    EXPECT_EQ(button->UserTime, 1);
    EXPECT_EQ(button->Level, 1);
    EXPECT_EQ(button->CmdCDate, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));

    // Reading one row does not read the type.
    Command_Cls byNumber;
    byNumber.ReadCmd(id);
    EXPECT_EQ(byNumber.cID, id);
    EXPECT_EQ(byNumber.FrmKEY, "k");
    EXPECT_EQ(byNumber.Level, 1);
    EXPECT_EQ(byNumber.CmdType, 0);
    Command_Cls byKey;
    byKey.CmdType = 14;
    byKey.ReadCmdByKEystr("K");
    EXPECT_EQ(byKey.cID, id);
    EXPECT_EQ(byKey.CmdType, 14);
    Command_Cls none;
    none.ReadCmdByKEystr("missing");
    none.ReadCmd(0);
    EXPECT_EQ(none.cID, 0);
    EXPECT_EQ(none.CmdCDate, Command_Cls::zeroDate());
    EXPECT_TRUE(messages->errors.isEmpty());
}

TEST_P(StoredButtonsTest, KeysAreFoundFirstLastOrExactly)
{
    const qint32 upper = addRow("K1G", "Btn", "upper");
    addRow("K1G", "btn", "lower");
    const auto grid = entry("K1G");
    EXPECT_EQ(grid->FindByKey("BTN")->ViewName, "lower");
    EXPECT_EQ(grid->Commands()->GetComdByKey("BTN")->ViewName, "upper");
    EXPECT_EQ(grid->FindByKey("none"), nullptr);
    EXPECT_EQ(grid->Commands()->GetComdByKey("none"), nullptr);
    EXPECT_FALSE(grid->Commands()->HasFrmKey("BTN", QString(), false));
    EXPECT_TRUE(grid->Commands()->HasFrmKey("btn", QString(), false));

    // Reading by a key two rows share takes the first row.
    Command_Cls byKey;
    byKey.ReadCmdByKEystr("BTN");
    EXPECT_EQ(byKey.cID, upper);
}

TEST_P(StoredButtonsTest, WritingDeletingAndWritingAgainWithQuotedKeys)
{
    Command_Cls button;
    button.FrmKEY = "it's";
    button.CmdPos = "p'1G";
    button.ViewName = "O'Neil";
    button.CmdBody = "0#KAct_a-R-";
    button.Tag = "说明'";
    button.Cmd_Ver = 2;
    button.Level = 8;
    button.CmdType = 14;
    ASSERT_TRUE(button.writeCmd());
    const qint32 id = button.cID;
    ASSERT_NE(id, 0);
    EXPECT_EQ(button.GetKeyIndex(), "O" + QString::number(id));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OrdVer FROM TSysOrder WHERE Ord_XH = %1").arg(id)).toString(), "2");
    EXPECT_EQ(vb::CDate(scalar(QStringLiteral("SELECT OrdCDate FROM TSysOrder WHERE Ord_XH = %1").arg(id))),
              Command_Cls::zeroDate());

    // Rewritten: the same row.
    button.ViewName = "changed";
    ASSERT_TRUE(button.writeCmd());
    EXPECT_EQ(button.cID, id);
    EXPECT_EQ(rows(), 1);

    // The quoted keys read back.
    Command_Cls read;
    read.ReadCmdByKEystr("it's");
    EXPECT_EQ(read.cID, id);
    EXPECT_EQ(read.CmdPos, "p'1G");
    EXPECT_EQ(read.Tag, "说明'");
    EXPECT_EQ(read.Cmd_Ver, 2);
    EXPECT_EQ(read.Level, 8);
    EXPECT_EQ(buttonsOf(*entry("p'1G")), QStringList({"it's|changed"}));

    // A number that is not a whole number deletes nothing.
    for (const char *number : {"", "abc", "1.5", "1 OR 1=1", "0x1"}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(button.DelByID(number));
        EXPECT_EQ(rows(), 1);
    }
    EXPECT_TRUE(button.DelByID(" " + QString::number(id) + " "));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(button.cID, id); // the object stays as it was

    // Written again, the deleted button gets a new row and a new number.
    ASSERT_TRUE(button.writeCmd());
    EXPECT_NE(button.cID, id);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rows(QStringLiteral("Ord_XH = %1 AND OrdName = 'changed'").arg(button.cID)), 1);

    // A write the database refuses answers false, keeps the number and is logged.
    refuseInserts("TSysOrder", "OrdName", "refused");
    Command_Cls refused;
    refused.ViewName = "refused";
    EXPECT_FALSE(refused.writeCmd());
    EXPECT_EQ(refused.cID, 0);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysErrlog WHERE ErrPos = 'In[WriteCmd]' AND ErrType = '1'").toInt(), 1);
}

TEST_P(StoredButtonsTest, CommandsOfAPositionByKey)
{
    const struct
    {
        const char *position;
        const char *name;
        qint32 type;
        const char *expectedName;
        qint32 expectedType;
    } cases[] = {
        {"1G", "", 0, "记录网格", 0}, {"1I", "", 15, "记录编辑", 15}, {"1A", "", 0, "表格修改", 0},
        {"1X", "", 0, "stored", 0},   {"", "", 0, "stored", 0},       {"1A", "given", 15, "given", 15},
        {"Ordr1A", "", 0, "表格修改", 0}, // a position key that begins with "O"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.position) + "/" + c.name);
        gCommandPositions.reset();
        const QString key = QString::fromUtf8(c.position) + "Cell";
        // The row lies outside the position, so the entry does not hold it: it is read by its key.
        const qint32 id = addRow("elsewhere", key, "stored");
        const auto positions = Commands_cls::positions();
        EXPECT_FALSE(positions->HasOrderByKey(c.position, key, QString(), false, 0));
        EXPECT_TRUE(positions->HasOrderByKey(c.position, key, QString::fromUtf8(c.name), true, c.type));
        const auto command = entry(c.position)->FindByKey(key);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->cID, id);
        EXPECT_EQ(command->ViewName, QString::fromUtf8(c.expectedName));
        EXPECT_EQ(command->CmdType, c.expectedType);
        EXPECT_EQ(command->CmdPos, QString::fromUtf8(c.position));
        // Found again without reading, by the exact key only.
        EXPECT_TRUE(positions->HasOrderByKey(c.position, key, QString(), false, 0));
        EXPECT_FALSE(positions->HasOrderByKey(c.position, key.toUpper(), QString(), false, 0));
        exec("DELETE FROM TSysOrder");
    }

    // A command that has no row stays new.
    gCommandPositions.reset();
    ASSERT_TRUE(Commands_cls::positions()->HasOrderByKey("N1G", "N1GCell", QString(), true, 0));
    EXPECT_EQ(entry("N1G")->Commands()->Item("ON1GCell")->cID, 0);
}

TEST_P(StoredButtonsTest, TheDoubleClickCommandIsMadeOnce)
{
    const auto grid = entry("7G");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    grid->SetDubClickvenCmd();
    grid->SetDubClickvenCmd();
    ASSERT_EQ(rows(), 1);
    const auto command = grid->Commands()->Item(1);
    EXPECT_EQ(command->FrmKEY, "7G-DubClickEven");
    EXPECT_EQ(command->ViewName, "表格点击事件");
    EXPECT_EQ(command->CmdType, 15);
    EXPECT_EQ(grid->Commands()->Item("O" + QString::number(command->cID)), command);
    EXPECT_EQ(rows("OrdKEy = '7G-DubClickEven' AND CmdType = 15 AND OrdPos = '7G'"), 1);
    EXPECT_GE(vb::CDate(scalar("SELECT OrdCDate FROM TSysOrder")), before);

    // Read again, the position still has it.
    grid->ReRead("7G");
    grid->SetDubClickvenCmd();
    EXPECT_EQ(rows(), 1);
}

TEST_P(StoredButtonsTest, DefaultButtonsAppearAfterReadingAgain)
{
    const auto grid = entry("3G");
    grid->AddDBOpt("3G");
    EXPECT_EQ(grid->Commands()->Count(), 0);
    grid->ReRead("3G");
    EXPECT_EQ(buttonsOf(*grid), QStringList({"3G|提取增加(&G)", "3G|增加(&A)", "3G|修改(&S)", "3G|删除 "}));
    for (const auto &button : *grid->Commands()) {
        EXPECT_EQ(button->CmdType, 8);
        EXPECT_EQ(button->Level, 0);
        EXPECT_EQ(button->CmdCDate, Command_Cls::zeroDate());
    }
    // A second call finds them there and writes nothing.
    grid->AddDBOpt("3G");
    grid->ReRead("3G");
    EXPECT_EQ(grid->Commands()->Count(), 4);
    EXPECT_EQ(rows(), 4);
    Commands_cls::AddDefBUt("Other", "4G");
    EXPECT_EQ(rows(), 4);
}

TEST_P(StoredButtonsTest, AButtonParsesItsScriptOnceAndOnlyWhole)
{
    addRow("S1G", "empty", "empty");
    addRow("S1G", "one", "one", "0#KAct_a-R-");
    addRow("S1G", "broken", "broken", "0#KAct_a-R-0#KCStart_c-R-1#KUp_x-R-");
    const auto grid = entry("S1G");

    const auto empty = grid->FindByKey("empty");
    EXPECT_EQ(empty->MOrder(), nullptr);
    EXPECT_EQ(empty->getOrders(), nullptr);

    const auto one = grid->FindByKey("one");
    const auto tree = one->MOrder();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->OType, 7);
    EXPECT_EQ(one->MOrder(), tree);
    EXPECT_EQ(tree->Orders()->Count(), 1);
    one->ReLoadOrders();
    EXPECT_NE(one->MOrder(), tree);
    EXPECT_EQ(one->getOrders()->Orders()->Count(), 1); // never parsed twice into one tree

    // A script that does not parse passes the error on and leaves no tree, not even its first line.
    const auto broken = grid->FindByKey("broken");
    EXPECT_NE(trappedErrorOf([&] { broken->MOrder(); }).Description.indexOf("line 4"), -1);
    broken->setMOrder(tree);
    EXPECT_THROW(broken->ReLoadOrders(), TrappedError);
    broken->CmdBody.clear();
    EXPECT_EQ(broken->MOrder(), nullptr);
    broken->ReLoadOrders(); // an empty script gives an empty tree
    ASSERT_NE(broken->MOrder(), nullptr);
    EXPECT_EQ(broken->MOrder()->Orders()->Count(), 0);
}

KORVANE_INSTANTIATE_ON_ENGINES(StoredButtonsTest);

} // namespace
