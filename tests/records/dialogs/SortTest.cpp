// The sort dialog: the fields it offers, a stored order shown and written back, saving with the
// refreshed query and the user log on both engines, the designer's no-save opening, and a failed
// save followed by a second OK.

#include "DialogsTest.h"

#include "controls/QvButton.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "records/dialogs/DialogHelpers.h"
#include "records/dialogs/Frm_Sort.h"

#include <QComboBox>
#include <QLabel>

namespace {

// Runs the sort dialog on a saved query and compares the order it writes with the rows chosen.
// There are two ways in: GetRemindByKEy finds the query by its ID, and OK then saves it and logs
// the change, while INitRemind with true works on the object passed in and leaves the database
// alone. SetUp builds one query that lives both as a row of TSysDBSelect and as an entry of
// gReminds, so the tests can check the two separately.
class SortTest : public DialogsTest
{
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto customers = newKeyAndNameLedger("USE2", "客户");
        // BH gives USE2 a column that USE1 lacks. Its other columns share their names with columns
        // of USE1 and are not listed a second time, so without BH nothing would show that related
        // ledgers are read.
        customers->Fields_().Add("BH", "编号", -2, 0, false, QString(), false, true, false, false, QString(), 5,
                                 QString(), "USE2");
        ASSERT_TRUE(customers->SaveFieldsToDB());
        exec("CREATE TABLE TSysUserLog (Log_XH INTEGER PRIMARY KEY AUTOINCREMENT, LogUser VarWChar(255), LogDate "
             "Date, LogExpLain MEMO, LogIP VarWChar(255), LogRale VarWChar(255), LogType VarWChar(255))");
        reloadCatalogues();
        auto log = std::make_shared<TTable_Cls>();
        log->TableName_str = "TSysUserLog";
        gDBBase->SysTables->AddItem(log);
        // A view among the user tables is no ledger: its fields are not offered.
        auto view = std::make_shared<TTable_Cls>();
        view->TableName_str = "V1";
        view->TableType_int = 5;
        view->Fields_().Add("VV", "视图列", -2, 0, false, QString(), false, true, false, false, QString(), 1, QString(),
                            "V1");
        gDBBase->UserTable->AddItem(view);

        query = std::make_shared<RemindSub_Cls>();
        query->RemindName = "按名称";
        query->RSQLTxt = "USE1.MC,USE1.SL";
        query->rMainTable = "USE1";
        // Three related names of different kinds: a ledger, a view and a name that no table here
        // has. Only USE2 may add to the field lists.
        query->RSQLRela = "USE2|V1|NOPE";
        // The save comes before any use of RemindID in SQL: storedSort and the DELETE in the last
        // test look for the row whose SEL_XH equals it.
        ASSERT_TRUE(query->SavetoDB());
        gReminds->AddItem(query);
    }

    // Gives each row as "field/direction", so an untouched row reads "/" and one with a field but
    // no direction reads "名称/".
    static QStringList rowTexts(Frm_Sort &d)
    {
        QStringList rows;
        for (size_t i = 0; i < 4; ++i)
            rows << d.ImgComSort[i]->currentText() + "/" + d.ImgSort[i]->currentText();
        return rows;
    }

    // Chooses the field and the direction of the row from their lists.
    static void choose(Frm_Sort &d, int row, const QString &field, const QString &direction)
    {
        chooseKey(d.ImgComSort[size_t(row)], field);
        chooseKey(d.ImgSort[size_t(row)], direction);
    }

    // Reads the column from the database and not from the query object, so it shows what was
    // really written.
    QString storedSort()
    {
        return scalar("SELECT SSQlSort FROM TSysDBSelect WHERE SEL_XH = " + query->RemindID).toString();
    }

    // Log_XH counts up by itself, so ordering by it gives the entries in the order they were
    // written. Each comes back as "text|type".
    QStringList sortLog()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT LogExpLain, LogType FROM TSysUserLog ORDER BY Log_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return rows;
    }

    // The same object that gReminds holds, so a test that wants to alter it without side effects
    // works on a clone.
    std::shared_ptr<RemindSub_Cls> query;
};

TEST_P(SortTest, OffersNoFieldTheMainTableAndTheRelatedLedgers)
{
    Frm_Sort d;
    EXPECT_EQ(d.windowTitle(), "排序");
    EXPECT_EQ(d.QvBut_Ok->Caption(), "确 定");
    EXPECT_EQ(d.QvBut_Colse->Caption(), "取 消");
    EXPECT_EQ(d.Label1->text(), " 设置应用后请关闭台帐窗口，重新打开。");
    // Two rows to a line.
    EXPECT_EQ(d.ImgComSort_0->y(), d.ImgComSort_1->y());
    EXPECT_LT(d.ImgComSort_0->x(), d.ImgComSort_1->x());
    EXPECT_GT(d.ImgComSort_2->y(), d.ImgComSort_0->y());
    d.GetRemindByKEy(query->RemindID);
    // All four rows must offer the same list. Each entry is compared as "table.key text", for
    // example "USE2.BH 编号"; the entry for no field has no table, which gives ".NK_NUll 空".
    for (size_t i = 0; i < 4; ++i) {
        QStringList items;
        for (int k = 0; k < d.ImgComSort[i]->count(); ++k)
            items << DialogCombos::tagAt(*d.ImgComSort[i], k) + "." + DialogCombos::keyAt(*d.ImgComSort[i], k) + " "
                         + d.ImgComSort[i]->itemText(k);
        // MC and ID_XH of USE2 are listed with USE1 already.
        EXPECT_EQ(items, (QStringList{".NK_NUll 空", "USE1.ID_XH 序号", "USE1.MC 名称", "USE1.SL 数量", "USE1.RQ 日期",
                                      "USE1.TP 图片", "USE2.BH 编号"}));
        EXPECT_EQ(d.ImgSort[i]->itemText(0) + d.ImgSort[i]->itemText(1), "升序降序");
        EXPECT_EQ(DialogCombos::keyAt(*d.ImgSort[i], 0) + DialogCombos::keyAt(*d.ImgSort[i], 1), "ASCDESC");
    }
    EXPECT_TRUE(messages->tips.isEmpty());

    Frm_Sort missing;
    // An ID that belongs to no query gives one balloon and leaves the field lists without even the
    // 空 entry. OK then has nothing to write, and the returned order stays empty.
    missing.GetRemindByKEy("999999");
    missing.show();
    EXPECT_EQ(balloons(), QStringList{"2||读取配置意外"});
    EXPECT_EQ(missing.ImgComSort_0->count(), 0);
    clickWidget(missing.QvBut_Ok);
    EXPECT_EQ(missing.ReturnStr(), "");
    clickWidget(missing.QvBut_Colse);
    EXPECT_FALSE(missing.isVisible());
}

TEST_P(SortTest, ShowsTheStoredOrderAndWritesTheRowsBack)
{
    // A row is written only if it has both a real field and a direction. "USE1.[MC],USE2.[BH]
    // DESC" fills two rows, "名称/" and "编号/降序", and comes back as "USE2.[BH] DESC". The table name
    // is taken from the list entry and not from the stored text, so "USE2.[MC] ASC" finds the
    // single 名称 entry, which belongs to USE1, and is written as "USE1.[MC] ASC".
    const struct
    {
        const char *name;
        QString stored;
        std::function<void(Frm_Sort &)> change;
        QStringList shown;
        QString written;
    } cases[] = {
        {"as stored", "USE1.[MC] DESC,USE1.[SL] ASC", {},
         {"名称/降序", "数量/升序", "/", "/"}, "USE1.[MC] DESC,USE1.[SL] ASC"},
        {"a row without direction is left out", "USE1.[MC],USE2.[BH] DESC", {},
         {"名称/", "编号/降序", "/", "/"}, "USE2.[BH] DESC"},
        {"空 with a direction is left out", "", [](Frm_Sort &d) {
             choose(d, 0, "NK_NUll", "ASC");
             choose(d, 1, "RQ", "DESC");
         },
         {"空/升序", "日期/降序", "/", "/"}, "USE1.[RQ] DESC"},
        {"five items show four", "USE1.[MC] ASC,USE1.[SL] ASC,USE1.[RQ] DESC,USE2.[BH] ASC,USE1.[ID_XH] DESC", {},
         {"名称/升序", "数量/升序", "日期/降序", "编号/升序"}, "USE1.[MC] ASC,USE1.[SL] ASC,USE1.[RQ] DESC,USE2.[BH] ASC"},
        {"a blank after the comma hides the piece", "USE1.[MC] DESC, USE1.[SL] ASC", {},
         {"名称/降序", "/", "/", "/"}, "USE1.[MC] DESC"},
        {"a column of two tables is the main table's", "USE2.[MC] ASC", {},
         {"名称/升序", "/", "/", "/"}, "USE1.[MC] ASC"},
        {"an unknown column leaves its row empty", "USE1.[XX] ASC,USE1.[SL] DESC", {},
         {"/升序", "数量/降序", "/", "/"}, "USE1.[SL] DESC"},
        {"no row gives the empty order", "USE1.[MC] DESC", [](Frm_Sort &d) { chooseComboIndex(d.ImgComSort_0, 0); },
         {"空/降序", "/", "/", "/"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Opened by the form designer: the designed query changes, nothing is written.
        auto designed = query->Clone();
        designed->RemindID = query->RemindID;
        designed->RSQlSort = c.stored;
        Frm_Sort d;
        d.INitRemind(designed, true);
        d.show();
        // Cases that only show and write back have an empty std::function, and calling one throws.
        if (c.change)
            c.change(d);
        EXPECT_EQ(rowTexts(d), c.shown);
        clickWidget(d.QvBut_Ok);
        EXPECT_EQ(designed->RSQlSort, c.written);
        EXPECT_EQ(d.ReturnStr(), c.written);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Accepted does not mean saved: in this mode the order is handed over in the object and in
        // ReturnStr(), and IsSaveSt() stays false.
        EXPECT_FALSE(d.IsSaveSt());
    }
    // Checked once for all the cases: none of the OK clicks above reached the stored row or the
    // log.
    EXPECT_EQ(storedSort(), "");
    EXPECT_TRUE(sortLog().isEmpty());
}

TEST_P(SortTest, SavesTheQueryRefreshesItsCopyAndLogs)
{
    Frm_Sort d;
    d.GetRemindByKEy(query->RemindID);
    d.show();
    choose(d, 0, "BH", "DESC");
    choose(d, 1, "RQ", "ASC");
    screenshot(&d, "Frm_Sort");
    clickWidget(d.QvBut_Ok);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.IsSaveSt());
    EXPECT_EQ(d.ReturnStr(), "USE2.[BH] DESC,USE1.[RQ] ASC");
    EXPECT_EQ(storedSort(), "USE2.[BH] DESC,USE1.[RQ] ASC");
    // Looked up again by key and not read through query, because the entry in the list is what
    // must carry the new order.
    EXPECT_EQ(gReminds->Item(query->RemindID)->RSQlSort, "USE2.[BH] DESC,USE1.[RQ] ASC");
    // Type 1 is stored by its name.
    EXPECT_EQ(sortLog(), QStringList{"设置查询功能【按名称】的排序|修改数据"});
}

TEST_P(SortTest, AFailedSaveLeavesTheDialogReadyForAnotherTry)
{
    Frm_Sort d;
    d.GetRemindByKEy(query->RemindID);
    d.show();
    choose(d, 0, "MC", "ASC");
    // The row has gone meanwhile and a new one is refused.
    exec("DELETE FROM TSysDBSelect WHERE SEL_XH = " + query->RemindID);
    // With its row deleted, the query can only be saved by an insert, and that is what gets
    // refused for this name.
    refuseInserts("TSysDBSelect", "SName", "按名称");
    clickWidget(d.QvBut_Ok);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.IsSaveSt());
    EXPECT_TRUE(sortLog().isEmpty());
    // At least one of the two must hold something: the failure may be told as a question or as an
    // error.
    EXPECT_FALSE(messages->questions.isEmpty() && messages->errors.isEmpty()) << "the failure is told";

    dropRefusal("TSysDBSelect");
    // The same dialog is used with nothing chosen again, so the failed attempt must have kept the
    // rows as they were.
    clickWidget(d.QvBut_Ok);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.IsSaveSt());
    // Found by name, because the row was inserted anew and need not have its old number.
    EXPECT_EQ(scalar("SELECT SSQlSort FROM TSysDBSelect WHERE SName = '按名称'").toString(), "USE1.[MC] ASC");
    // One entry for two clicks: the failed attempt logged nothing and the second one logged once.
    EXPECT_EQ(sortLog().size(), 1);
}

KORVANE_INSTANTIATE_ON_ENGINES(SortTest);

} // namespace
