// The virtual field editor of the multi-level filter designer worked with the mouse and the keyboard: showing a
// stored field, the content and data conditions, the relation panel with its operator list, the
// additional conditions and what is written at saving.

#include "SortGroupTest.h"

namespace {

// Works the editor half of the designer: boxes and panels that turn picks and typed text into the
// sub-select, data condition, relation and additional conditions of one field. Tests start either
// from a field written straight to the table or from one just added in the window. They then
// compare the item in memory, the window's pending values and finally the stored row. Conditions
// are held with table and column keys but displayed with captions, so both forms occur in the
// expectations. A content table has to be picked before a display field or the relation panel can
// be used.
class SortGroupEditorTest : public SortGroupTest
{
protected:
    // A stored field under USE5's column XM: the names of 仓库 (USE3) with a condition, related by
    // XM = CKMC, with the additional texts given.
    std::shared_ptr<VMFieldItem_Cls> storedField(const QString &supper = QString(), const QString &subSup = QString())
    {
        // The item is filled and saved without a window. It has to be stored before showStored
        // opens one, because that selects the node XMA.
        auto item = std::make_shared<VMFieldItem_Cls>();
        item->setVMFieldKey("XMA");
        item->setVMFieldName("A");
        item->setVMFieldType(1);
        item->setVMFieldFKey("XM");
        item->setVMFieldFType(6);
        // The top key and the main table are the same here because the source is a ledger.
        item->setVMFieldTopKey("USE5");
        item->setVMFieldTopType(2);
        item->setVMFieldMTableKey("USE5");
        item->setVMFieldSubSQL(kSub);
        item->setVMFieldRelSql("USE5.[XM][ = (等于)]USE3.[CKMC]");
        item->setVMFieldSupperSql(supper);
        item->setVMFieldSubSupSql(subSup);
        // EXPECT and not ASSERT, since an ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(item->SavetoDB());
        return item;
    }

    // A new designer on USE5 with the stored field current.
    Frm_SetSortGroup *showStored()
    {
        Frm_SetSortGroup *w = newSortGroup();
        chooseSource(w, "USE5");
        selectField(w, "XMA");
        return w;
    }

    // USE5 chosen, a new field A under XM current.
    Frm_SetSortGroup *newField()
    {
        Frm_SetSortGroup *w = newSortGroup();
        chooseSource(w, "USE5");
        selectField(w, "XM");
        withName(w, Frm_SetSortGroup::CmdAddChild, "A");
        return w;
    }

    // The form the window itself builds: display column, content table, then the condition with
    // bracketed column names. Tests compare the stored text with it character by character.
    const QString kSub = "select CKMC from USE3 where USE3.[CKMC] = 'x'";
};

} // namespace

TEST_P(SortGroupEditorTest, ShowingAStoredFieldFillsTheBoxesAndChangesNothing)
{
    storedField();
    Frm_SetSortGroup *w = showStored();
    // The boxes are filled by taking the stored texts apart: kSub gives the table USE3 and the
    // column CKMC, the relation gives XM, the operator and CKMC. Each is displayed by its caption.
    EXPECT_EQ(w->ComboTableList->currentText(), "仓库");
    EXPECT_EQ(w->ComboFields->currentText(), "仓库名称");
    EXPECT_EQ(listed(w->ComboFields), QStringList({"仓库号", "仓库名称"}));
    EXPECT_EQ(w->ComboBoxOStr->currentText(), " = (等于)");
    EXPECT_EQ(w->ComboFields3->currentText(), "姓名");
    EXPECT_EQ(w->ComboTableList3->currentText(), "仓库名称");
    // An empty additional condition is displayed as 【无】, not as a blank box.
    EXPECT_EQ(w->txtsupsql->text(), "【无】");
    EXPECT_EQ(w->Txtsubsupsql->toPlainText(), "【无】");
    EXPECT_EQ(QStringList({w->ContentTable(), w->DisplayField(), w->MainField(), w->IndexField()}),
              QStringList({"USE3", "CKMC", "XM", "CKMC"}));
    EXPECT_EQ(w->PendingSubSelect(), "select CKMC from USE3") << "rebuilt without its condition";
    // Filling the boxes must not pass for an edit. State 1 and the unset flag mean that merely
    // looking at a field raises no save question.
    EXPECT_EQ(w->CurrentItem()->VMFieldState(), 1);
    EXPECT_FALSE(w->Unsaved());
    EXPECT_EQ(listed(w->ComboBoxOStr).size(), 11) << "the text field's operators";
}

TEST_P(SortGroupEditorTest, SavingAfterTypingOnlyAnAdditionalConditionKeepsTheSubSelectAndSkipsNone)
{
    // A null text leaves that box alone, so 旧四 must survive in the first row. In the second, 【无】
    // counts as no condition even with spaces around it and is stored as empty, while the line
    // break in the other box is kept.
    const struct
    {
        const char *typed;
        QString data;    // typed into the data group's box; null: left as shown
        QString content; // typed into the content group's box; null: left as shown
        QString three;
        QString four;
    } cases[] = {
        {"data only", "[CurrText]外", QString(), "[CurrText]外", "旧四"},
        {"data at none", " 【无】 ", "附\n加", "", "附\n加"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        reopen();
        exec("DELETE FROM TSysVMField");
        storedField(QString(), "旧四");
        Frm_SetSortGroup *w = showStored();
        EXPECT_EQ(w->Txtsubsupsql->toPlainText(), "旧四");
        if (!c.data.isNull())
            typeLines(w->txtsupsql, c.data);
        if (!c.content.isNull())
            typeLines(w->Txtsubsupsql, c.content);
        // Typing alone is enough to mark the stored field as changed.
        EXPECT_TRUE(w->Unsaved());
        EXPECT_EQ(w->CurrentItem()->VMFieldState(), 6);
        ASSERT_TRUE(clickWidget(w->PushButSave));
        // The first of the five texts is still kSub with its where part, although the pending
        // select was rebuilt without it when the field was shown. Writing the pending one here
        // would lose the condition. The others are data condition, relation, and the additional
        // data and content conditions.
        EXPECT_EQ(storedFields().value("XMA"),
                  storedForm("A", "XMA", "XM", 6, "USE5", 2, "USE5",
                             {kSub, "", "USE5.[XM][ = (等于)]USE3.[CKMC]", c.three, c.four}));
    }
}

TEST_P(SortGroupEditorTest, TypingKeepsANewFieldNew)
{
    Frm_SetSortGroup *w = newField();
    ASSERT_TRUE(typeInto(w->txtsupsql, "x"));
    // A new field stays at 5 when text is typed, whereas the stored one in the test before went
    // from 1 to 6.
    EXPECT_EQ(w->CurrentItem()->VMFieldState(), 5);
    EXPECT_TRUE(w->Unsaved());
}

TEST_P(SortGroupEditorTest, TheContentConditionSetTwiceIsWrittenOnceAndTheDataConditionOnTheMainTable)
{
    Frm_SetSortGroup *w = newField();
    pick(w->ComboTableList, "仓库");
    // One pick of the table fills two lists: the display fields here and the related columns of
    // the relation panel below.
    EXPECT_EQ(listed(w->ComboFields), QStringList({"仓库号", "仓库名称"}));
    EXPECT_EQ(listed(w->ComboTableList3), QStringList({"仓库号", "仓库名称"}));
    pick(w->ComboFields, "仓库名称");
    EXPECT_EQ(w->PendingSubSelect(), "select CKMC from USE3");
    // Unlike typing, picking the content column moves even a new field from 5 to 6. The row is
    // still expected to exist after the save at the end.
    EXPECT_EQ(w->CurrentItem()->VMFieldState(), 6);

    QStringList offered;
    QString shownOld;
    // The builder is answered with a column, an operator and a value. It also reports the columns
    // it offered and the old condition it displayed, here those of USE3 and nothing.
    answerBuilder(w, w->PBContentCondition, "CKMC", conditiontext::kOpEqual, "a", &offered, &shownOld);
    EXPECT_TRUE(offered.contains("CKMC"));
    EXPECT_FALSE(offered.contains("XM"));
    EXPECT_EQ(shownOld, "");
    EXPECT_EQ(w->ConditionTable(), "USE3");
    EXPECT_EQ(w->CurrentItem()->VMFieldSubSQL(), "select CKMC from USE3 where USE3.[CKMC] = 'a'");

    answerBuilder(w, w->PBContentCondition, "CKMC", conditiontext::kOpEqual, "b", nullptr, &shownOld);
    // The second opening receives the first condition in its caption form.
    EXPECT_TRUE(shownOld.contains("仓库.[仓库名称]")) << shownOld.toStdString();
    // The new condition replaces the old one: a single where with 'b', not a second one appended
    // to 'a'.
    EXPECT_EQ(w->CurrentItem()->VMFieldSubSQL(), "select CKMC from USE3 where USE3.[CKMC] = 'b'");

    // Closed without a condition: nothing changes.
    answerBuilder(w, w->PBContentCondition, QString(), QString(), QString());
    EXPECT_EQ(w->CurrentItem()->VMFieldSubSQL(), "select CKMC from USE3 where USE3.[CKMC] = 'b'");

    // The data condition works on the main table, so the builder now offers the columns of USE5,
    // and the result is a bare condition without a select around it.
    answerBuilder(w, w->PBDataCondition, "XM", conditiontext::kOpEqual, "q", &offered);
    EXPECT_TRUE(offered.contains("XM"));
    EXPECT_FALSE(offered.contains("CKMC"));
    EXPECT_EQ(w->ConditionTable(), "USE5");
    EXPECT_EQ(w->CurrentItem()->VMFieldSQL(), "USE5.[XM] = 'q'");

    ASSERT_TRUE(clickWidget(w->PushButSave));
    EXPECT_EQ(storedFields().value("XMA"),
              storedForm("A", "XMA", "XM", 6, "USE5", 2, "USE5",
                         {"select CKMC from USE3 where USE3.[CKMC] = 'b'", "USE5.[XM] = 'q'", "", "", ""}));
}

TEST_P(SortGroupEditorTest, TheFirstMainFieldsTypeDecidesTheOperatorList)
{
    // The operators depend on the type of the main field picked first. 照片 allows no query, so it
    // brings a message box and leaves the operator list empty.
    const struct
    {
        QString first;
        QStringList operators;
        QStringList boxes;
    } cases[] = {
        {"有效", conditiontext::OperatorsForType(-7), {}},
        {"序号", conditiontext::OperatorsForType(-6), {}},
        {"照片", {}, {"该字段不支持查询。"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        reopen();
        MessageBoxService::clear();
        Frm_SetSortGroup *w = newField();
        // The relation panel refuses to open without a content table, so this pick comes first.
        pick(w->ComboTableList, "仓库");
        ASSERT_TRUE(clickWidget(w->CheCondition));
        // Just the 照片 round uses this answer. In the others it is left over and dropped by the
        // clear at the start of the next round.
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        EXPECT_TRUE(w->FrameRelation->isVisible());
        // This list also offers 备注 and 照片, which the field tree leaves out.
        EXPECT_EQ(listed(w->ComboFields3), QStringList({"序号", "姓名", "备注", "有效", "照片"}));
        EXPECT_EQ(w->ComboFields3->currentText(), "【无】");
        EXPECT_EQ(w->ComboBoxOStr->currentText(), "选择连接符");
        pick(w->ComboFields3, c.first);
        EXPECT_EQ(listed(w->ComboBoxOStr), c.operators);
        EXPECT_EQ(prompts(), c.boxes);
        if (!c.boxes.isEmpty()) {
            EXPECT_EQ(MessageBoxService::requests().first().icon(), 48);
        }
        // A second main field does not change a list that is already filled: after 有效, 姓名 keeps
        // the operators of 有效. After 照片 the list is still empty, so 姓名 fills it with its own.
        pick(w->ComboFields3, "姓名");
        EXPECT_EQ(w->MainField(), "XM");
        EXPECT_EQ(listed(w->ComboBoxOStr), c.boxes.isEmpty() ? c.operators : conditiontext::OperatorsForType(-2))
            << "kept once filled";
    }
}

TEST_P(SortGroupEditorTest, ConfirmingNeedsEveryPartAndEmptiesTheDataCondition)
{
    Frm_SetSortGroup *w = newField();
    pick(w->ComboTableList, "仓库");
    pick(w->ComboFields, "仓库名称");
    // Set here so that its removal by the confirming further down can be seen.
    answerBuilder(w, w->PBDataCondition, "XM", conditiontext::kOpEqual, "q");
    ASSERT_EQ(w->CurrentItem()->VMFieldSQL(), "USE5.[XM] = 'q'");
    ASSERT_TRUE(clickWidget(w->CheCondition));
    pick(w->ComboFields3, "姓名");
    pick(w->ComboTableList3, "仓库号");
    EXPECT_EQ(w->IndexField(), "CK_XH");
    // Cleared so that the later lists hold just what the confirm button brings.
    messages->notices.clear();

    // The operator still at its prompt, then the main field at none: nothing happens.
    ASSERT_TRUE(clickWidget(w->PushButSubSure));
    pick(w->ComboBoxOStr, " = (等于)");
    // Closed and opened again, the panel shows the field's own main field: none yet.
    ASSERT_TRUE(clickWidget(w->PushButton3));
    // Opening the panel again reads the main field from the item. No relation has been confirmed
    // yet, so the pick of 姓名 made before is gone.
    ASSERT_TRUE(clickWidget(w->CheCondition));
    EXPECT_EQ(w->ComboFields3->currentText(), "【无】");
    EXPECT_EQ(w->MainField(), "");
    ASSERT_TRUE(clickWidget(w->PushButSubSure));
    // An incomplete relation is passed over in silence: no notice, no change to the item, and the
    // panel stays open.
    EXPECT_EQ(noticeTexts(), QStringList());
    EXPECT_EQ(w->CurrentItem()->VMFieldRelSql(), "");
    EXPECT_FALSE(w->FrameRelation->isHidden());

    pick(w->ComboFields3, "姓名");
    ASSERT_TRUE(clickWidget(w->PushButSubSure));
    // Picking the main field again is enough. The operator and the column CK_XH chosen before the
    // panel was closed are still in force and appear in the relation.
    EXPECT_EQ(w->CurrentItem()->VMFieldRelSql(), "USE5.[XM][ = (等于)]USE3.[CK_XH]");
    // Confirming a relation empties the data condition, so USE5.[XM] = 'q' is gone from the item
    // and later from the row.
    EXPECT_EQ(w->CurrentItem()->VMFieldSQL(), "");
    EXPECT_EQ(noticeTexts(), QStringList{"设置完成，退出前请先保存！"});
    // The panel stays in view with the relation now held; the data condition reads none.
    EXPECT_FALSE(w->FrameRelation->isHidden());
    EXPECT_TRUE(w->CheCondition->isChecked());
    EXPECT_EQ(w->TxtDataCondition->text(), "【无】");
    ASSERT_TRUE(clickWidget(w->PushButSave));
    EXPECT_EQ(storedFields().value("XMA"),
              storedForm("A", "XMA", "XM", 6, "USE5", 2, "USE5",
                         {"select CKMC from USE3", "", "USE5.[XM][ = (等于)]USE3.[CK_XH]", "", ""}));

    // After the save the panel shows the stored relation.
    EXPECT_EQ(w->ComboFields3->currentText(), "姓名");
    EXPECT_EQ(w->ComboBoxOStr->currentText(), " = (等于)");
    EXPECT_EQ(w->ComboTableList3->currentText(), "仓库号");
    EXPECT_EQ(w->MainField(), "XM");
    EXPECT_FALSE(w->Unsaved());
    ASSERT_TRUE(clickWidget(w->PushButton3));
    EXPECT_TRUE(w->FrameRelation->isHidden());
    EXPECT_FALSE(w->CheCondition->isChecked());
}

// Conditions set and saved are in view when the field is shown again after the program started
// anew: the relation in its panel with the check box set, the content and data conditions in their
// read-only lines, the additional conditions in their boxes.
TEST_P(SortGroupEditorTest, AFieldShownAgainShowsEveryConditionItHolds)
{
    // The rounds keep the relation and the data condition apart, because confirming a relation
    // empties the latter. The content condition is set in the relation round, so each read-only
    // line is seen once filled and once at 【无】.
    const struct
    {
        const char *name;
        bool relation;
        bool dataCondition;
        QString content;  // the content condition's line
        QString data;     // the data condition's line
    } cases[] = {
        {"relation", true, false, "仓库.[仓库名称] = 'x'", "【无】"},
        {"data condition", false, true, "【无】", "档案.[姓名] = 'q'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        exec("DELETE FROM TSysVMField");
        Frm_SetSortGroup *w = newField();
        pick(w->ComboTableList, "仓库");
        pick(w->ComboFields, "仓库名称");
        if (c.relation) {
            answerBuilder(w, w->PBContentCondition, "CKMC", conditiontext::kOpEqual, "x");
            ASSERT_TRUE(clickWidget(w->CheCondition));
            pick(w->ComboFields3, "姓名");
            pick(w->ComboBoxOStr, " = (等于)");
            pick(w->ComboTableList3, "仓库名称");
            ASSERT_TRUE(clickWidget(w->PushButSubSure));
        }
        if (c.dataCondition)
            answerBuilder(w, w->PBDataCondition, "XM", conditiontext::kOpEqual, "q");
        // The texts contain quotation marks and the keywords [CurrText] and [Top].1. They must
        // come back exactly as typed, with nothing replaced on the way to the table and back.
        typeLines(w->txtsupsql, "USE5.XM='[CurrText]'");
        typeLines(w->Txtsubsupsql, "USE3.CKMC<>'[Top].1'");
        ASSERT_TRUE(clickWidget(w->PushButSave));

        // From here on the values can come just from the stored row, not from boxes still filled.
        reopen();
        w = showStored();
        // The check box and the panel go together: both follow from whether the item holds a
        // relation.
        EXPECT_EQ(w->CheCondition->isChecked(), c.relation);
        EXPECT_EQ(w->FrameRelation->isHidden(), !c.relation);
        if (c.relation) {
            EXPECT_EQ(w->ComboFields3->currentText(), "姓名");
            EXPECT_EQ(w->ComboBoxOStr->currentText(), " = (等于)");
            EXPECT_EQ(w->ComboTableList3->currentText(), "仓库名称");
        }
        EXPECT_EQ(w->TxtContentCondition->text(), c.content);
        EXPECT_EQ(w->TxtDataCondition->text(), c.data);
        EXPECT_EQ(w->txtsupsql->text(), "USE5.XM='[CurrText]'");
        EXPECT_EQ(w->Txtsubsupsql->toPlainText(), "USE3.CKMC<>'[Top].1'");
        // Setting the check box and the boxes while showing the field must not leave it marked as
        // edited.
        EXPECT_FALSE(w->Unsaved());

        // The field list's own node shows nothing stored.
        selectField(w, "XM");
        EXPECT_FALSE(w->CheCondition->isChecked());
        EXPECT_TRUE(w->FrameRelation->isHidden());
        // Blank, and not 【无】: that text is for a virtual field without a condition, while here
        // there is no virtual field at all.
        EXPECT_EQ(w->TxtDataCondition->text(), "");
    }
}

TEST_P(SortGroupEditorTest, AContentTableChosenWithoutACurrentFieldIsTakenAllTheSame)
{
    Frm_SetSortGroup *w = newSortGroup();
    chooseSource(w, "USE5");
    pick(w->ComboTableList, "仓库");
    // The notice does not stop the pick. The content table is taken, but the list of display
    // fields stays empty without a field to fill it for.
    EXPECT_EQ(noticeTexts(), QStringList{"请先选择虚拟字段！"});
    EXPECT_EQ(w->ContentTable(), "USE3");
    EXPECT_EQ(listed(w->ComboFields), QStringList());
}

TEST_P(SortGroupEditorTest, TheCaptionFormNamesFieldsByTheirCaptions)
{
    // Replacing is sensitive to case, so use3.[ckmc] stays as it is, and so does text for a table
    // that cannot be found. In the second row the name without brackets is replaced and comes out
    // bracketed, while the bracketed USE3.[CK_XH] in the same text stays.
    const struct
    {
        QString table;
        QString condition;
        QString shown;
    } cases[] = {
        {"USE3", "USE3.[CKMC] = 'a' and USE3.[CK_XH] > 1", "仓库.[仓库名称] = 'a' and 仓库.[仓库号] > 1"},
        {"USE3", "USE3.CKMC, USE3.[CK_XH]", "仓库.[仓库名称], USE3.[CK_XH]"},
        {"USE3", "use3.[ckmc] = 1", "use3.[ckmc] = 1"},
        {"USE9", "USE9.[A] = 1", "USE9.[A] = 1"},
        {"USE3", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition.toStdString());
        EXPECT_EQ(VMFieldItem_Cls::GetViewText(c.table, c.condition), c.shown);
    }
}

TEST_P(SortGroupEditorTest, Screenshot)
{
    Frm_SetSortGroup *w = newField();
    // Saved before B is added, so that XMA is a stored field and B, as its child, becomes the
    // nested key XMAB in the picture.
    ASSERT_TRUE(clickWidget(w->PushButSave));
    withName(w, Frm_SetSortGroup::CmdAddChild, "B");
    pick(w->ComboTableList, "仓库");
    pick(w->ComboFields, "仓库名称");
    ASSERT_TRUE(clickWidget(w->CheCondition));
    pick(w->ComboFields3, "姓名");
    pick(w->ComboBoxOStr, " = (等于)");
    pick(w->ComboTableList3, "仓库名称");
    // Taken while the relation panel is open and filled, before the clicks below close it again.
    screenshot(w, "Frm_SetSortGroup");
    EXPECT_TRUE(w->FrameRelation->isVisible());
    EXPECT_EQ(shape(w->TVVMFields), "USE5(ID_XH XM(XMA(XMAB)) YX)");
    ASSERT_TRUE(clickWidget(w->PushButton3));
    // B was not saved, so closing raises the save question. The No has to be queued beforehand, or
    // the question would wait for an answer.
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    ASSERT_TRUE(clickWidget(w->PushButton7));
}

// The suite's tests run through this instantiation, as in the designer tests.
KORVANE_INSTANTIATE_ON_ENGINES(SortGroupEditorTest);
