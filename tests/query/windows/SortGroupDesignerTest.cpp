// The multi-level filter designer worked with the mouse and the keyboard: its trees, adding,
// renaming, deleting, the info card, saving and the unsaved question, add mode, and the refusals.

#include "SortGroupTest.h"

#include "core/Twips.h"
#include "widgets/WindowHelpers.h"

namespace {

// Drives the designer window through clicks, key presses and prepared dialog answers, then
// compares four views of the outcome: the two trees, the global field list, the chosen source's
// own list and the rows in the table. A typical test opens a window, chooses a source, selects a
// node and runs a menu command on it. Dialog answers are queued before the action that raises the
// dialog, because the dialog is answered while that action is still running. Tests that need a
// fresh start call reopen() and open a new window, which reads back what was saved. The item
// states 5, 1 and 6 run through the file: added but not yet saved, stored, and changed.
class SortGroupDesignerTest : public SortGroupTest
{
protected:
    // USE5 chosen, the field A added under the column XM.
    Frm_SetSortGroup *withFieldA()
    {
        Frm_SetSortGroup *w = newSortGroup();
        chooseSource(w, "USE5");
        selectField(w, "XM");
        // The key joins the parent's key and the name, so XM and A give XMA. The field is then
        // current and unsaved in state 5, and a caller that goes on to another source or another
        // virtual field meets the save question, so it has to save or queue an answer first.
        withName(w, Frm_SetSortGroup::CmdAddChild, "A");
        return w;
    }
};

} // namespace

TEST_P(SortGroupDesignerTest, AnEmptyDatabaseListsEveryLedgerAndQueryAndAFieldTreeWithoutMemoOrBinaryFields)
{
    // The query is made before the window opens, since the source tree checked below is expected
    // to hold it already.
    const std::shared_ptr<RemindSub_Cls> query = savedQuery("物品查询");
    Frm_SetSortGroup *w = newSortGroup();
    EXPECT_EQ(w->windowTitle(), "多级筛选设置");
    // The expected size is given in twips and converted by tw, so the check follows the same
    // scaling as the other positions in this file.
    EXPECT_EQ(w->size(), QSize(tw(8610), tw(7065)));
    EXPECT_TRUE(w->windowFlags() & Qt::Tool);
    // The two flags are joined before the test, so the presence of either button is enough to fail
    // it.
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->Label8->text(), "关键字说明：[Top].n：上n级节点文本，[CurrText]：当前节点文本！");
    EXPECT_TRUE(w->FrameInfo->isHidden());
    EXPECT_TRUE(w->FrameRelation->isHidden());
    QStringList menu;
    // Joining id and caption pins the numbers, the texts and their order in one comparison. The
    // refusal table further down uses these ids 400 to 404 directly.
    for (const xtp::CommandControl *control : w->PopupBar()->Controls())
        menu << QString::number(control->Id()) + ":" + control->Caption();
    EXPECT_EQ(menu, QStringList({"400:添加子虚拟字段", "401:添加同级虚拟字段", "402:删除虚拟字段", "403:修改字段名称",
                                 "404:查看虚拟字段信息"}));
    // A right click over the field tree opens it.
    ASSERT_TRUE(clickAt(w->TVVMFields->viewport(), QPoint(5, 5), Qt::RightButton));
    // The menu is closed again before going on, as an open popup would take the next mouse press
    // meant for the trees.
    EXPECT_TRUE(w->PopupBar()->widget()->isVisible());
    ASSERT_TRUE(pressKey(w->PopupBar()->widget(), Qt::Key_Escape));
    EXPECT_FALSE(w->PopupBar()->widget()->isVisible());

    // With true, shape writes key:caption for a node and puts its children in brackets; without
    // it, the keys stand alone. The query's key is taken from the object, as it depends on the
    // number the query was saved under.
    EXPECT_EQ(shape(w->TVDataSSG, true), "tTableTopKey:台帐列表(USE1:物品 USE3:仓库 USE4:供应商 USE5:档案) sSelectTopKey:查询列表("
                                             + query->RemindKey() + ":物品查询)");
    EXPECT_EQ(w->ComboTableList->currentText(), "台帐列表");
    EXPECT_EQ(listed(w->ComboTableList), QStringList({"物品", "仓库", "供应商", "档案"}));
    EXPECT_EQ(w->ComboTableList3->currentText(), "台帐列表");
    EXPECT_EQ(shape(w->TVVMFields), "") << "empty until a source is chosen";

    // The root node can be clicked like any other, so the window has to tell it from a source and
    // leave CurrentSource null.
    chooseSource(w, "tTableTopKey");
    EXPECT_EQ(w->CurrentSource(), nullptr) << "a root is no source";
    chooseSource(w, "USE5");
    // Three columns are expected here. 备注 and 照片, which the relation panel offers as main fields
    // of the same ledger, must not appear in this tree.
    EXPECT_EQ(shape(w->TVVMFields, true), "USE5:档案中的【字段列表】(ID_XH:序号 XM:姓名 YX:有效)");
    ASSERT_NE(w->CurrentSource(), nullptr);
    EXPECT_EQ(w->CurrentSource()->VMDDataType(), 2);
    // Choosing the source also puts it into a global collection under its key. The pointer is
    // asserted first because the next line dereferences it.
    ASSERT_NE(gVMFieldDriveCol, nullptr);
    EXPECT_TRUE(gVMFieldDriveCol->HasItem("USE5"));
    EXPECT_EQ(w->CurrentItem(), nullptr);
    EXPECT_EQ(MessageBoxService::requests().size(), 0);
}

TEST_P(SortGroupDesignerTest, ASavedQueryIsASourceKeyedByItsNumberWithItsMainTablesFields)
{
    const std::shared_ptr<RemindSub_Cls> query = savedQuery("物品查询");
    Frm_SetSortGroup *w = newSortGroup();
    chooseSource(w, query->RemindKey());
    // The root carries the query's key, while the columns below it are those of the ledger the
    // query is built on.
    EXPECT_EQ(shape(w->TVVMFields, true),
              query->RemindKey() + ":物品查询中的【字段列表】(ID_XH:序号 MC:名称 SL:数量 RQ:日期)");
    selectField(w, "MC");
    withName(w, Frm_SetSortGroup::CmdAddChild, "类");
    ASSERT_NE(w->CurrentItem(), nullptr);
    EXPECT_TRUE(w->PushButSave->isEnabled());
    ASSERT_TRUE(clickWidget(w->PushButSave));
    // For a query the last two keys of the row part ways: the top key is the query's own with type
    // 3, and the main table is USE1. For a ledger such as USE5 both are the same.
    EXPECT_EQ(storedFields().value("MC类"), storedForm("类", "MC类", "MC", 6, query->RemindKey(), 3, "USE1"));
}

TEST_P(SortGroupDesignerTest, SetStaticTakesTheSourceKeyOfASavedQueryFromTheFunctionKey)
{
    // For kind 3 a leading Sel in any of the tried letter cases gives way to R, so sEL7 becomes
    // R7, and a key already in the R form stays. Kind 2 passes its key through, even one that
    // looks like Sel3. Kind 0 leaves the key empty.
    const struct
    {
        qint32 kind;
        QString given;
        QString key;
    } cases[] = {{3, "Sel12", "R12"}, {3, "sEL7", "R7"}, {3, "R5", "R5"},
                 {2, "USE1", "USE1"}, {2, "Sel3", "Sel3"}, {0, "USE1", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::number(c.kind) + " " + c.given).toStdString());
        auto *w = qobject_cast<Frm_SetSortGroup *>(WindowRegistry::Create(QStringLiteral("Frm_SetSortGroup")));
        ASSERT_NE(w, nullptr);
        // The window is not shown here, so this pointer is what deletes it at the end of the
        // round.
        const std::unique_ptr<QWidget> owned(w);
        // The arguments are the parent's key, caption and type, the source key, the source kind
        // and the add mode switch. With the switch off no field is added, hence the false property
        // below.
        CallByName(w, "SetStatic", {QString(), QString(), 0, c.given, c.kind, false});
        EXPECT_EQ(w->DataSourceKey(), c.key);
        EXPECT_FALSE(w->property("HasAddVMFieldSG").toBool());
    }
}

TEST_P(SortGroupDesignerTest, AddingKeysTheFieldByItsParentAndRefusesAKeyHeldAlready)
{
    Frm_SetSortGroup *w = newSortGroup();
    chooseSource(w, "USE5");
    selectField(w, "XM");
    // Receives what the input box displayed, so its prompt, title and preset text can be checked
    // after the command has returned.
    InputBoxShown shown;
    withName(w, Frm_SetSortGroup::CmdAddChild, "A", &shown);
    EXPECT_EQ(shown.prompt, "请输入虚拟字段名称！");
    EXPECT_EQ(shown.title, "添加虚拟字段");
    EXPECT_EQ(shown.preset, "");
    const std::shared_ptr<VMFieldItem_Cls> a = w->CurrentItem();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->VMFieldKey(), "XMA");
    EXPECT_EQ(a->VMFieldState(), 5);
    // Comparing shared pointers compares the objects they point to, so this and the next line
    // prove that both lists hold the very item that is current, not a copy of it.
    EXPECT_EQ(gVMFieldCol->Item("XMA"), a);
    EXPECT_EQ(w->CurrentSource()->VMDSubFieldCol()->Item("XMA"), a);
    EXPECT_EQ(KeyedTree::Key(w->TVVMFields->currentItem()), "XMA");
    EXPECT_TRUE(w->Unsaved());
    EXPECT_TRUE(w->HasAddVMFieldSG());

    // The same name under the same parent, then under another one.
    selectField(w, "XM");
    // The refusal is a message box raised inside the next call. XM and A give XMA once more, and
    // that key is held.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    withName(w, Frm_SetSortGroup::CmdAddChild, "A");
    EXPECT_EQ(prompts(), QStringList{"该字段已经存在！"});
    EXPECT_EQ(MessageBoxService::requests().last().icon(), 64);
    EXPECT_EQ(globalKeys(), QStringList{"XMA"});
    selectField(w, "ID_XH");
    withName(w, Frm_SetSortGroup::CmdAddChild, "A");
    // Uniqueness is a matter of the key, not the name: a second A is accepted because under ID_XH
    // it becomes ID_XHA.
    EXPECT_EQ(globalKeys(), QStringList({"XMA", "ID_XHA"}));

    // Under a virtual field, then beside a top field: the sibling hangs under the source itself.
    // Choosing another field while one is unsaved asks first.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    selectField(w, "XMA");
    EXPECT_EQ(prompts().last(), "之前的设置还没有保存，是否保存？");
    EXPECT_FALSE(w->Unsaved());
    withName(w, Frm_SetSortGroup::CmdAddChild, "B");
    selectField(w, "USE5");
    withName(w, Frm_SetSortGroup::CmdAddChild, "顶");
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    withName(w, Frm_SetSortGroup::CmdAddSibling, "邻");
    // A child of the source takes the source's key as its prefix, giving USE5顶. Its sibling shares
    // that parent and becomes USE5邻, not USE5顶邻. Both stand after the real columns.
    EXPECT_EQ(shape(w->TVVMFields, true),
              "USE5:档案中的【字段列表】(ID_XH:序号(ID_XHA:A【虚拟】) XM:姓名(XMA:A【虚拟】(XMAB:B【虚拟】)) YX:有效 "
              "USE5顶:顶【虚拟】 USE5邻:邻【虚拟】)");
    // Five fields exist by now, but just the two hanging directly under the source count as top
    // fields.
    EXPECT_EQ(w->CurrentSource()->GetTopVMFieldCol()->Count(), 2);
    ASSERT_TRUE(clickWidget(w->PushButSave));
    EXPECT_EQ(noticeTexts().last(), "保存成功！");
    EXPECT_FALSE(w->Unsaved());
    const QMap<QString, QStringList> rows = storedFields();
    // The keys come out of a QMap and are therefore sorted, which is why this order differs from
    // the order of adding.
    EXPECT_EQ(rows.keys(), QStringList({"ID_XHA", "USE5邻", "USE5顶", "XMA", "XMAB"}));
    // The number after the parent's key is the parent's type: 1 here for the virtual field XMA, 2
    // on the next line for the source itself, and 6 for a real column such as MC in the query test
    // above.
    EXPECT_EQ(rows.value("XMAB"), storedForm("B", "XMAB", "XMA", 1, "USE5", 2, "USE5"));
    EXPECT_EQ(rows.value("USE5邻"), storedForm("邻", "USE5邻", "USE5", 2, "USE5", 2, "USE5"));
    // The pointer was taken before any save, so this shows that saving updates the item in place,
    // from 5 to 1.
    EXPECT_EQ(a->VMFieldState(), 1);

    // Built anew from the lists, the tree is the same.
    reopen();
    w = newSortGroup();
    chooseSource(w, "USE5");
    EXPECT_EQ(shape(w->TVVMFields), "USE5(ID_XH(ID_XHA) XM(XMA(XMAB)) YX USE5顶 USE5邻)");
}

TEST_P(SortGroupDesignerTest, AnEmptyNameIsAskedOnceMore)
{
    // The answer belongs to the question whether to type the name again. The first row recovers
    // and yields XM再; the second gives an empty name twice; the third declines, so its second name
    // is unused.
    const struct
    {
        QString first;
        int answer;
        QString second;
        QStringList keys;
    } cases[] = {{"", MessageBoxService::IdYes, "再", {"XM再"}},
                 {"", MessageBoxService::IdYes, "", {}},
                 {"", MessageBoxService::IdNo, QString(), {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::number(c.answer) + c.second).toStdString());
        reopen();
        // The recorded boxes of the last round are dropped, because the prompts are compared as a
        // complete list below.
        MessageBoxService::clear();
        Frm_SetSortGroup *w = newSortGroup();
        chooseSource(w, "USE5");
        selectField(w, "XM");
        MessageBoxService::queueAnswer(c.answer);
        runCommand(w, Frm_SetSortGroup::CmdAddChild, [&] {
            // The input box opens twice after Yes and once after No, so the number of prepared
            // names follows the answer.
            answerNames(c.answer == MessageBoxService::IdYes ? QStringList{c.first, c.second} : QStringList{c.first});
        });
        // Exactly one question is expected even when the second name is empty too: the adding is
        // then given up without asking again.
        EXPECT_EQ(prompts(), QStringList{"添加失败！虚拟字段名称为空！是否重新输入？"});
        EXPECT_EQ(globalKeys(), c.keys);
        EXPECT_EQ(w->HasAddVMFieldSG(), !c.keys.isEmpty());
    }
}

TEST_P(SortGroupDesignerTest, RenamingKeepsTheKeyAndWritesTheNewName)
{
    Frm_SetSortGroup *w = withFieldA();
    // A new field keeps state 5 when renamed.
    InputBoxShown shown;
    // The quotation mark in the name is deliberate test data: it ends a string literal in SQL, so
    // the row compared after the save shows that the name reached the table whole.
    withName(w, Frm_SetSortGroup::CmdRename, "甲'乙", &shown);
    EXPECT_EQ(shown.title, "修改虚拟字段");
    EXPECT_EQ(w->CurrentItem()->VMFieldState(), 5);
    EXPECT_EQ(w->TVVMFields->currentItem()->text(0), "甲'乙") << "no mark until the tree is built again";
    ASSERT_TRUE(clickWidget(w->PushButSave));
    // The key still reads XMA although the name no longer ends it. Children and rows refer to a
    // field by key, so a rename must not touch it.
    EXPECT_EQ(storedFields().value("XMA"), storedForm("甲'乙", "XMA", "XM", 6, "USE5", 2, "USE5"));

    // A saved field is changed by a new name; an empty answer changes nothing.
    withName(w, Frm_SetSortGroup::CmdRename, QString());
    EXPECT_FALSE(w->Unsaved());
    withName(w, Frm_SetSortGroup::CmdRename, "丙");
    // A stored item moves from 1 to 6 on a rename, whereas the new one above stayed at 5.
    EXPECT_EQ(w->CurrentItem()->VMFieldState(), 6);
    EXPECT_TRUE(w->Unsaved());
    ASSERT_TRUE(clickWidget(w->PushButSave));
    // Still a single row: the save changed the row of XMA instead of adding a second one.
    EXPECT_EQ(storedFields().keys(), QStringList{"XMA"});
    EXPECT_EQ(storedFields().value("XMA").first(), "VMF_Name=丙");
    // Choosing the source again builds the tree anew, and it is the building that appends 【虚拟】 to
    // the name.
    chooseSource(w, "USE5");
    EXPECT_EQ(w->FieldNodes().Find("XMA")->text(0), "丙【虚拟】");
}

TEST_P(SortGroupDesignerTest, NoToTheSaveQuestionKeepsTheEditsForALaterSave)
{
    Frm_SetSortGroup *w = withFieldA();
    // No clears the window's unsaved flag without discarding the item. XMA stays in the lists and
    // is written by the next save, together with whatever was added in between.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    chooseSource(w, "USE3");
    // Asserted, not merely expected, because first() on an empty list would be invalid.
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "之前的设置还没有保存，是否保存？");
    EXPECT_EQ(MessageBoxService::requests().first().title, "保存提示：");
    EXPECT_FALSE(w->Unsaved());
    EXPECT_EQ(storedFields().size(), 0);

    // Back on the ledger, another field added and saved: both are written.
    chooseSource(w, "USE5");
    EXPECT_EQ(MessageBoxService::requests().size(), 1) << "nothing unsaved, nothing asked";
    selectField(w, "YX");
    withName(w, Frm_SetSortGroup::CmdAddChild, "B");
    ASSERT_TRUE(clickWidget(w->PushButSave));
    // YXB was the field just added; XMA is the one the earlier No had left unwritten.
    EXPECT_EQ(storedFields().keys(), QStringList({"XMA", "YXB"}));

    // Yes saves before the other source is taken; so does closing.
    selectField(w, "XMA");
    withName(w, Frm_SetSortGroup::CmdRename, "改");
    // The answer is used up by the source change on the next line. The question has to be settled
    // while the old source is still chosen, so that the rename is stored under it.
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    chooseSource(w, "USE3");
    EXPECT_EQ(storedFields().value("XMA").first(), "VMF_Name=改");
    chooseSource(w, "USE5");
    selectField(w, "XMA");
    withName(w, Frm_SetSortGroup::CmdRename, "关");
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    // Closing by the button goes through the same question, and the Yes queued above has to store
    // the name before the window goes out of view.
    ASSERT_TRUE(clickWidget(w->PushButton7));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(storedFields().value("XMA").first(), "VMF_Name=关");
}

TEST_P(SortGroupDesignerTest, DeletingTakesTheWholeSubtreeOutOfTheTableTheTreeAndBothLists)
{
    Frm_SetSortGroup *w = withFieldA();
    ASSERT_TRUE(clickWidget(w->PushButSave));
    // A field just added is the current one, so each further child hangs below the last: XMA,
    // XMAB, XMABC. D is added on the source node and becomes USE5D, the one field outside the
    // subtree.
    withName(w, Frm_SetSortGroup::CmdAddChild, "B");
    ASSERT_TRUE(clickWidget(w->PushButSave));
    withName(w, Frm_SetSortGroup::CmdAddChild, "C");
    ASSERT_TRUE(clickWidget(w->PushButSave));
    selectField(w, "USE5");
    withName(w, Frm_SetSortGroup::CmdAddChild, "D");
    ASSERT_TRUE(clickWidget(w->PushButSave));
    ASSERT_EQ(storedFields().size(), 4);

    // Read back from the table by a new opening.
    reopen();
    w = newSortGroup();
    chooseSource(w, "USE5");
    selectField(w, "XMA");
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    runCommand(w, Frm_SetSortGroup::CmdDelete);
    EXPECT_EQ(prompts(), QStringList{"是否确定删除该虚拟字段？"});
    // No leaves the four rows in place and XMA selected, so the second delete needs no new
    // selection.
    EXPECT_EQ(storedFields().size(), 4);

    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    runCommand(w, Frm_SetSortGroup::CmdDelete);
    // One command on XMA removes three rows: XMA, XMAB and XMABC. The same three must go from the
    // global list and the source's list as well, or those would disagree with the table.
    EXPECT_EQ(storedFields().keys(), QStringList{"USE5D"});
    EXPECT_EQ(globalKeys(), QStringList{"USE5D"});
    EXPECT_EQ(sourceKeys(w->CurrentSource()), QStringList{"USE5D"});
    EXPECT_EQ(shape(w->TVVMFields), "USE5(ID_XH XM YX USE5D)");
    // The deleted field was the current one, so the window must not go on holding it.
    EXPECT_EQ(w->CurrentItem(), nullptr);
    // A later save writes nothing back.
    ASSERT_TRUE(clickWidget(w->PushButSave));
    EXPECT_EQ(storedFields().keys(), QStringList{"USE5D"});
}

TEST_P(SortGroupDesignerTest, ADeleteTheDatabaseRefusesKeepsEverything)
{
    Frm_SetSortGroup *w = withFieldA();
    ASSERT_TRUE(clickWidget(w->PushButSave));
    withName(w, Frm_SetSortGroup::CmdAddChild, "B");
    ASSERT_TRUE(clickWidget(w->PushButSave));
    selectField(w, "XMA");
    exec("ALTER TABLE TSysVMField RENAME TO TSysVMFieldGone");
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    // Two boxes follow each other in one command, the delete question and then the failure
    // message, and the answers are taken in that order.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    runCommand(w, Frm_SetSortGroup::CmdDelete);
    // The table gets its name back before the checks, since storedFields reads from it.
    exec("ALTER TABLE TSysVMFieldGone RENAME TO TSysVMField");
    EXPECT_EQ(prompts().last(), "未知错误，删除失败！");
    EXPECT_EQ(storedFields().keys(), QStringList({"XMA", "XMAB"}));
    EXPECT_EQ(globalKeys(), QStringList({"XMA", "XMAB"}));
    // The lists and the tree may be changed just when the database has accepted the delete. Here
    // XMA and its child XMAB must survive in the table, both lists and the tree alike.
    EXPECT_EQ(sourceKeys(w->CurrentSource()), QStringList({"XMA", "XMAB"}));
    EXPECT_EQ(shape(w->TVVMFields), "USE5(ID_XH XM(XMA(XMAB)) YX)");
    EXPECT_NE(w->CurrentItem(), nullptr);
}

TEST_P(SortGroupDesignerTest, ASaveThatFailsNamesTheFieldsAndStaysUnsaved)
{
    Frm_SetSortGroup *w = withFieldA();
    // The save is made to fail in the same way as the delete in the test before.
    exec("ALTER TABLE TSysVMField RENAME TO TSysVMFieldGone");
    ASSERT_TRUE(clickWidget(w->PushButSave));
    exec("ALTER TABLE TSysVMFieldGone RENAME TO TSysVMField");
    ASSERT_FALSE(messages->notices.isEmpty());
    // The text of the notice names the field by its name A, not by its key XMA, and the failure
    // itself is told in the title.
    EXPECT_EQ(messages->notices.last().text, "A");
    EXPECT_EQ(messages->notices.last().title, "存储失败！");
    EXPECT_EQ(messages->notices.last().kind, 2);
    // Flag and state must outlive the failure: the second click on the save button writes the
    // field without any new edit in between.
    EXPECT_TRUE(w->Unsaved());
    EXPECT_EQ(w->CurrentItem()->VMFieldState(), 5);
    ASSERT_TRUE(clickWidget(w->PushButSave));
    EXPECT_EQ(noticeTexts().last(), "保存成功！");
    EXPECT_EQ(storedFields().keys(), QStringList{"XMA"});
}

TEST_P(SortGroupDesignerTest, TheInfoCardDescribesTheCurrentField)
{
    Frm_SetSortGroup *w = withFieldA();
    // Both texts are set on the item directly, so the card is checked without going through the
    // editor's boxes and panels.
    w->CurrentItem()->setVMFieldSubSQL("select CKMC from USE3 where USE3.[CKMC] = 'x'");
    w->CurrentItem()->setVMFieldRelSql("USE5.[XM][ = (等于)]USE3.[CKMC]");
    runCommand(w, Frm_SetSortGroup::CmdInfo);
    EXPECT_FALSE(w->FrameInfo->isHidden());
    EXPECT_EQ(w->FrameInfo->pos(), QPoint(tw(1680), tw(600)));
    // The content line is the part of the sub-select after where, with table and column turned
    // into captions. In the relation just the main side is turned, so USE5.[XM] reads 档案.[姓名]
    // while USE3.[CKMC] stays. The last line is 【无】 because no other condition was set.
    EXPECT_EQ(QStringList({w->LabMTable->text(), w->LabMField->text(), w->LabSeltable->text(), w->LabSelField->text(),
                           w->FlatEditSelCondision->text(), w->FlatEditCondisionRef->text(),
                           w->FlatEditCondisionOthe->text()}),
              QStringList({"档案", "A", "仓库", "仓库名称", "仓库.[仓库名称] = 'x'", "档案.[姓名][ = (等于)]USE3.[CKMC]",
                           "【无】"}));
    ASSERT_TRUE(clickWidget(w->PushButton2));
    EXPECT_TRUE(w->FrameInfo->isHidden());
}

TEST_P(SortGroupDesignerTest, AddModeStartsWithTheGivenSourceAndParentAlone)
{
    const std::shared_ptr<RemindSub_Cls> query = savedQuery("物品查询");
    // The list in the middle goes to SetStatic: parent key, caption and type, source key, source
    // kind, add mode. USE9 and Sel999 match no source, so the tree shows its root alone, the given
    // parent is still displayed, a notice appears and no field is added.
    const struct
    {
        QString name;
        QVariantList setStatic;
        QString sources;
        QString fields;
        QString notice;
        QStringList keys;
    } cases[] = {
        {"加", {"XM", "姓名", 6, "USE5", 2, true}, "tTableTopKey(USE5)", "XM(XM加)", "", {"XM加"}},
        {"", {"XM", "姓名", 6, "USE5", 2, true}, "tTableTopKey(USE5)", "XM", "", {}},
        {"加", {"MC", "名称", 6, "Sel" + query->RemindID, 3, true}, "sSelectTopKey(" + query->RemindKey() + ")",
         "MC(MC加)", "", {"MC加"}},
        {"加", {"XM", "姓名", 6, "USE9", 2, true}, "tTableTopKey", "XM", "无法对应到数据台帐，请选择数据台帐！", {}},
        {"加", {"MC", "名称", 6, "Sel999", 3, true}, "sSelectTopKey", "MC", "无法对应到数据台帐，请选择数据台帐！", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.setStatic.at(3).toString() + " " + c.name).toStdString());
        reopen();
        messages->notices.clear();
        MessageBoxService::clear();
        // An empty name brings up the question whether to type it again, and No ends the adding
        // there.
        if (c.name.isEmpty())
            MessageBoxService::queueAnswer(MessageBoxService::IdNo);
        // In add mode the name is asked for while the window is being opened, so the answer has to
        // be ready before newSortGroup is called.
        answerNameBox(c.name);
        Frm_SetSortGroup *w = newSortGroup(c.setStatic);
        EXPECT_EQ(shape(w->TVDataSSG), c.sources);
        // The source is fixed by the caller in add mode, so the tree is locked, also when the
        // source could not be found.
        EXPECT_FALSE(w->TVDataSSG->isEnabled());
        EXPECT_EQ(shape(w->TVVMFields), c.fields);
        EXPECT_EQ(noticeTexts(), c.notice.isEmpty() ? QStringList() : QStringList{c.notice});
        EXPECT_EQ(globalKeys(), c.keys);
        EXPECT_EQ(w->property("HasAddVMFieldSG").toBool(), !c.keys.isEmpty());
        if (!c.keys.isEmpty()) {
            // The parent's type is taken over from the third SetStatic value.
            EXPECT_EQ(w->CurrentItem()->VMFieldFType(), 6);
            ASSERT_TRUE(clickWidget(w->PushButSave));
            EXPECT_EQ(storedFields().keys(), c.keys);
            // Without this the row would be read back in the next round and show up among its
            // keys.
            exec("DELETE FROM TSysVMField");
        }
    }
}

TEST_P(SortGroupDesignerTest, ShownAsTheRecordWindowShowsItTheAddingRunsAtTheShowing)
{
    auto *w = qobject_cast<Frm_SetSortGroup *>(WindowRegistry::Create(QStringLiteral("Frm_SetSortGroup")));
    ASSERT_NE(w, nullptr);
    const std::unique_ptr<QWidget> owned(w);
    // This has to come before the window is shown, because the showing starts the adding with the
    // values set here.
    CallByName(w, "SetStatic", {"XM", "姓名", 6, "USE5", 2, true});
    // The name typed, then the window closed with No to the save question.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    // execModal does not return until the window is closed, so the typing is queued beforehand and
    // runs inside its event loop.
    QTimer::singleShot(0, [w] {
        auto *box = qobject_cast<Frm_INputC *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        typeInto(box->Txt_Input, "新");
        // Queued before OK is clicked, the closing click runs from the event loop and not within
        // this handler. With w as its context it is dropped if the window is gone by then.
        QTimer::singleShot(0, w, [w] { clickWidget(w->PushButton7); });
        clickWidget(box->OKButton);
    });
    execModal(w);
    EXPECT_FALSE(w->isVisible());
    // Closing does not destroy the window, so the opener can still ask it whether a field was
    // added. The field counts as added and stays in the global list although No kept it out of the
    // table.
    EXPECT_TRUE(w->property("HasAddVMFieldSG").toBool());
    EXPECT_EQ(globalKeys(), QStringList{"XM新"});
    EXPECT_EQ(prompts(), QStringList{"之前的设置还没有保存，是否保存？"});
    EXPECT_EQ(storedFields().size(), 0);
}

TEST_P(SortGroupDesignerTest, RefusalsLeaveEverythingAsItWas)
{
    // How far the window is set up: nothing chosen, a source, a current field, a content table too,
    // the relation panel opened for the field and a real field clicked after.
    enum Stage { Nothing, Source, Field, ContentTable, PanelWithoutField };
    using Act = std::function<void(Frm_SetSortGroup *)>;
    const auto command = [](int id) { return Act([id](Frm_SetSortGroup *w) { runCommand(w, id); }); };
    // Selects the node as part of the act itself, after the state before the act has been
    // recorded.
    const auto select = [](const QString &key, Act then) {
        return Act([key, then](Frm_SetSortGroup *w) {
            selectField(w, key);
            then(w);
        });
    };
    // Each row names a situation, how far to prepare the window, the refused action and the one
    // notice it must give.
    const struct
    {
        const char *situation;
        Stage stage;
        Act act;
        QString notice;
    } cases[] = {
        {"adding without a node", Nothing, command(400), "没有父节点，请选择添加子虚拟字段的父节点！"},
        {"adding beside without a node", Nothing, command(401), "没有选择节点，请选择添加虚拟字段的临近节点！"},
        {"adding beside the root", Source, select("USE5", command(401)), "数据台帐不能添加同级虚拟字段！"},
        {"deleting a real field", Source, select("XM", command(402)), "请选择需要删除的虚拟字段！"},
        {"renaming nothing", Source, command(403), "请选择需要修改的虚拟字段！"},
        {"the info card without a field", Source, command(404), "请选择虚拟字段！"},
        {"the relation panel without a field", Source, [](Frm_SetSortGroup *w) { EXPECT_TRUE(clickWidget(w->CheCondition)); },
         "请选择虚拟字段！"},
        // The panel closes when a real field is clicked, so no person confirms without a field:
        // the button's handler is called for its own guard.
        {"confirming without a field", PanelWithoutField, [](Frm_SetSortGroup *w) { w->PushButSubSure_Click(); },
         "请选择虚拟字段！"},
        {"a condition without a field", Source, [](Frm_SetSortGroup *w) { EXPECT_TRUE(clickWidget(w->PBDataCondition)); },
         "请选择虚拟字段，非虚拟字段无法设置条件！"},
        // No person reaches the main-field list without a source (the relation panel needs a
        // current field): the list's handler is called for its own guard.
        {"a main field without a source", Nothing,
         [](Frm_SetSortGroup *w) {
             // The text is set by hand and the handler called directly, because without a source
             // the list offers nothing to pick.
             w->ComboFields3->setEditText("姓名");
             w->ComboFields3_Click();
         },
         "请选择主数据台帐！"},
        {"a content condition without a content table", Field,
         [](Frm_SetSortGroup *w) { EXPECT_TRUE(clickWidget(w->PBContentCondition)); }, "请选择数据台帐！"},
        {"a content condition without a display field", ContentTable,
         [](Frm_SetSortGroup *w) { EXPECT_TRUE(clickWidget(w->PBContentCondition)); }, "请选择筛选栏目字段！"},
        {"the relation panel without a content table", Field,
         [](Frm_SetSortGroup *w) { EXPECT_TRUE(clickWidget(w->CheCondition)); }, "请选择具体栏目！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.situation);
        reopen();
        // Rounds that reach Field save a row for XMA. It must be gone before the next window, or
        // adding A under XM would meet a key already held.
        exec("DELETE FROM TSysVMField");
        Frm_SetSortGroup *w = newSortGroup();
        // The stages build on one another in the order of the enum, so the comparisons run every
        // step up to the wanted one: PanelWithoutField also has the source, the field and the
        // content table.
        if (c.stage >= Source)
            chooseSource(w, "USE5");
        if (c.stage >= Field) {
            selectField(w, "XM");
            withName(w, Frm_SetSortGroup::CmdAddChild, "A");
            // Saved here so that the window starts the act with nothing unsaved, which is checked
            // again afterwards.
            ASSERT_TRUE(clickWidget(w->PushButSave));
        }
        if (c.stage >= ContentTable)
            pick(w->ComboTableList, "仓库");
        if (c.stage >= PanelWithoutField) {
            ASSERT_TRUE(clickWidget(w->CheCondition));
            ASSERT_TRUE(w->FrameRelation->isVisible());
            // A real column is no virtual field, so selecting it empties CurrentItem and closes
            // the panel. The null item is asserted because the case to be tried depends on it.
            selectField(w, "XM");
            ASSERT_EQ(w->CurrentItem(), nullptr);
            EXPECT_TRUE(w->FrameRelation->isHidden());
            EXPECT_FALSE(w->CheCondition->isChecked());
        }
        // Notices from the preparation, such as the one for a successful save, must not mix with
        // the single one expected from the act.
        messages->notices.clear();
        MessageBoxService::clear();
        const QStringList keys = globalKeys();
        // 0 stands for no current item, here and in the comparison after the act, so an item that
        // appears or disappears is noticed too.
        const qint32 state = w->CurrentItem() ? w->CurrentItem()->VMFieldState() : 0;
        c.act(w);
        // The whole list is compared: one notice, no second one, and below it no message box
        // either.
        EXPECT_EQ(noticeTexts(), QStringList{c.notice});
        EXPECT_EQ(messages->notices.first().kind, 2);
        EXPECT_EQ(prompts(), QStringList());
        EXPECT_EQ(globalKeys(), keys);
        EXPECT_FALSE(w->Unsaved());
        EXPECT_EQ(w->CurrentItem() ? w->CurrentItem()->VMFieldState() : 0, state);
    }
}

// googletest runs TEST_P bodies through an instantiation, so without this line none of the tests
// above would run.
KORVANE_INSTANTIATE_ON_ENGINES(SortGroupDesignerTest);
