// A saved query's row of TSysDBSelect: saving (with the default buttons of a new query's grid),
// reading, refreshing and deleting it, its statements and its report-attachment settings; on both
// engines.

#include "query/RemindSub_Cls.h"

#include "db/BlobStore.h"
#include "QueryTablesTest.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/TestMessageHandler.h"

namespace {

// In the order they are stored. The space at the end of the last name is part of it, and lookups
// by name must include it.
const QStringList kDefaultButtons = {"提取增加(&G)", "增加(&A)", "修改(&S)", "删除 "};

class SavedQueryTest : public QueryTablesTest
{
protected:
    // A query of the fixture's ledger whose every text holds a quote.
    static RemindSub_Cls quoted()
    {
        // Some texts, such as "MC'" and "USE2'", are not valid SQL. This query is for storing and
        // reading back, not for running its statement.
        RemindSub_Cls q;
        q.RemindName = "O'Neil's";
        q.RSQLRela = "USE2'";
        q.RSQLTxt = "USE1.MC,'x''y' AS Q";
        q.rMainTable = "USE1";
        q.RSQlWhere = "MC <> 'it''s'";
        q.RSQlSort = "MC'";
        q.RInfo = "共[个数]条 'new'";
        q.rApply = -1;
        q.RSQlUser = "d'Arc";
        q.InputField = "USE1.MC,O'K";
        q.SortIndex = "MC'";
        q.CanWrite = true;
        q.GroupStr = "g'1";
        return q;
    }

    // The definition as one text, to compare two objects.
    static QString definition(const RemindSub_Cls &q)
    {
        // The number and the creation time are left out, so a query and its clone, or a row read
        // back, compare equal when all else matches.
        return QStringList{q.RemindName, q.RSQLRela, q.RSQLTxt, q.rMainTable, q.RSQlWhere, q.RSQlSort, q.RInfo,
                           QString::number(q.rApply), q.RSQlUser, q.InputField, q.SortIndex,
                           q.CanWrite ? "write" : "read", q.GroupStr}
            .join('|');
    }

    // "name|script|position|type" of the stored buttons, oldest first.
    QStringList buttons()
    {
        QStringList rows;
        // Ord_XH gives the order of insertion, which lets a test take the last four rows as the
        // buttons of the newest query.
        for (ado::RecordsetPtr rs = open("SELECT * FROM TSysOrder ORDER BY Ord_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field("OrdName").Value().toString() + "|" + rs->Field("OrdPos").Value().toString() + "|"
                        + rs->Field("OrdKEy").Value().toString() + "|" + rs->Field("CmdType").Value().toString();
        return rows;
    }

    // The rows expected for one grid. OrdPos and OrdKEy hold the same text and CmdType is 8, so
    // query 5 gives "增加(&A)|5G|5G|8" as its second row.
    QStringList buttonsOf(const QString &position)
    {
        QStringList rows;
        for (const QString &name : kDefaultButtons)
            rows << name + "|" + position + "|" + position + "|8";
        return rows;
    }

    int count(const QString &sql) { return scalar(sql).toInt(); }
};

TEST_P(SavedQueryTest, ANewQueryGetsItsNumberAndItsGridsDefaultButtons)
{
    RemindSub_Cls q = quoted();
    // Without a number the save inserts a row and puts the number the database gave into RemindID,
    // which the lookups below rely on.
    ASSERT_TRUE(q.SavetoDB());
    ASSERT_FALSE(q.RemindID.isEmpty());
    EXPECT_EQ(scalar("SELECT Max(SEL_XH) FROM TSysDBSelect").toString(), q.RemindID);
    EXPECT_EQ(scalar("SELECT SType FROM TSysDBSelect WHERE SEL_XH = " + q.RemindID).toString(), "11");
    EXPECT_FALSE(scalar("SELECT SCreatTime FROM TSysDBSelect WHERE SEL_XH = " + q.RemindID).isNull());
    // The flag is stored as its number, -1 here, and CanWrite as "1" in Sextend1.
    EXPECT_EQ(scalar("SELECT ApplyOK FROM TSysDBSelect WHERE SEL_XH = " + q.RemindID).toString(), "-1");
    EXPECT_EQ(scalar("SELECT Sextend1 FROM TSysDBSelect WHERE SEL_XH = " + q.RemindID).toString(), "1");
    EXPECT_EQ(buttons(), buttonsOf(q.RemindID + "G"));
    EXPECT_EQ(scalar("SELECT OrdBody FROM TSysOrder WHERE OrdName = '删除 '").toString(),
              "0#KIStart_\\view:假如#KR_\\view:用户提示#KMsgbox_VAut_是否删除 ? \\view:是否删除  ?#KS_=\\view: = (等于)"
              "#KV_Yes\\view:是#KO_\\view: 就-R-1#KVir_\\view:.编辑.-R-1#KAct_\\view:执行#KAID_DBDel_\\view:删除-R-0"
              "#KIEnd_\\view:假如结束-R-");

    // Every text holding a quote comes back as written.
    RemindSub_Cls read;
    ASSERT_TRUE(read.ReadByID(q.RemindID));
    EXPECT_EQ(definition(read), definition(q));
    EXPECT_EQ(read.RemindID, q.RemindID);

    // Saved again: the same row, no further buttons.
    q.RemindName = "changed";
    // RemindID is now set, so this save updates that row. Buttons are made only when a row is
    // inserted, hence still four.
    ASSERT_TRUE(q.SavetoDB());
    EXPECT_EQ(count("SELECT Count(*) FROM TSysDBSelect WHERE SType = '11'"), 1);
    EXPECT_EQ(scalar("SELECT SName FROM TSysDBSelect WHERE SEL_XH = " + q.RemindID).toString(), "changed");
    EXPECT_EQ(buttons().size(), 4);

    // A copy numbered "0", or a number that is not one, is a new query.
    for (const char *number : {"0", "12; DROP TABLE TSysOrder"}) {
        SCOPED_TRACE(number);
        // Clone drops the number but keeps the definition, so a clone is saved as a new query
        // unless it is given the number of an existing row.
        auto copy = q.Clone();
        EXPECT_TRUE(copy->RemindID.isEmpty());
        EXPECT_EQ(definition(*copy), definition(q));
        copy->RemindID = QString::fromUtf8(number);
        ASSERT_TRUE(copy->SavetoDB());
        EXPECT_NE(copy->RemindID, q.RemindID);
        // Each copy adds four buttons at the end, under its own number rather than that of the
        // query it was cloned from.
        EXPECT_EQ(buttons().mid(buttons().size() - 4), buttonsOf(copy->RemindID + "G"));
    }
    // The first query and the two copies. The renaming above changed a row and added none.
    EXPECT_EQ(count("SELECT Count(*) FROM TSysDBSelect WHERE SType = '11'"), 3);
}

TEST_P(SavedQueryTest, ANewQueryAndItsButtonsLandTogetherOrNotAtAll)
{
    // The refused button is the third of four, so the save fails with part of its work done. The
    // query's row and the buttons before it must be undone too.
    refuseInserts("TSysOrder", "OrdName", "修改(&S)");
    RemindSub_Cls q = quoted();
    const TrappedError e = trappedErrorOf([&] { q.SavetoDB(); });
    EXPECT_NE(e.Number, 0);
    // The number must stay empty after the failure. Otherwise the object would name a row that
    // does not exist, and the next save could not be told from an update.
    EXPECT_TRUE(q.RemindID.isEmpty());
    EXPECT_EQ(count("SELECT Count(*) FROM TSysDBSelect WHERE SType = '11'"), 0);
    EXPECT_TRUE(buttons().isEmpty());

    dropRefusal("TSysOrder");
    // The same object is saved again once inserts are allowed, and it gets a full set of buttons,
    // none left over from the first attempt.
    ASSERT_TRUE(q.SavetoDB());
    EXPECT_EQ(buttons(), buttonsOf(q.RemindID + "G"));
}

TEST_P(SavedQueryTest, RowsByNumberReadingAgainAndDeleting)
{
    // A row of kind 9, inserted directly, stands for what is not a saved query in the checks
    // below.
    exec("INSERT INTO TSysDBSelect (SName, SType, SMainTable, ApplyOK) VALUES ('view', '9', 'USE1', '1')");
    const QString view = scalar("SELECT SEL_XH FROM TSysDBSelect WHERE SType = '9'").toString();

    // By number, whatever the kind; by kind and main table.
    RemindSub_Cls byNumber;
    EXPECT_FALSE(byNumber.ReadByID(QString()));
    EXPECT_FALSE(byNumber.ReadByID("999"));
    // The whole text must be a number. It is not cut down to its leading digits, which would have
    // found the view.
    EXPECT_FALSE(byNumber.ReadByID(view + " or 1=1"));
    ASSERT_TRUE(byNumber.ReadByID(view));
    EXPECT_EQ(byNumber.RemindName, "view");
    EXPECT_EQ(byNumber.rApply, 1);
    RemindSub_Cls byKind;
    // The table name is compared as a plain value, quotes included, so this matches no row.
    EXPECT_FALSE(byKind.ReadByTableKeyType("USE1' or '1'='1", 9));
    ASSERT_TRUE(byKind.ReadByTableKeyType("USE1", 9));
    EXPECT_EQ(byKind.RemindID, view);

    // Written by number: an unknown number makes a row without a kind.
    RemindSub_Cls other = quoted();
    ASSERT_TRUE(other.SavetoDBByID("999"));
    // The database numbers the new row itself; the 999 asked for is not used.
    EXPECT_NE(other.RemindID, "999");
    EXPECT_TRUE(scalar("SELECT SType FROM TSysDBSelect WHERE SEL_XH = " + other.RemindID).isNull());
    // A text that is no number (a query never read) writes nothing, and the failure is shown.
    const qint32 rows = scalar("SELECT COUNT(*) FROM TSysDBSelect").toInt();
    for (const QString &notANumber : {QString(), QStringLiteral("x")}) {
        // A fresh handler for each text, so the single message counted belongs to this call alone.
        TestMessageHandler shown;
        RemindSub_Cls unread = quoted();
        EXPECT_FALSE(unread.SavetoDBByID(notANumber));
        EXPECT_EQ(unread.RemindID, "");
        EXPECT_EQ(shown.questions.size() + shown.errors.size(), 1);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysDBSelect").toInt(), rows);
    other.RemindName = "by number";
    // The number passed in picks the row, not the object's own RemindID. The kind already stored
    // there, 9, is left as it was.
    ASSERT_TRUE(other.SavetoDBByID(view));
    EXPECT_EQ(scalar("SELECT SType FROM TSysDBSelect WHERE SEL_XH = " + view).toString(), "9");

    // Refalsh reads only saved queries, keeps the number and the creation time, and makes the
    // flag -1 or 0.
    RemindSub_Cls q = quoted();
    q.rApply = 0;
    ASSERT_TRUE(q.SavetoDB());
    exec("UPDATE TSysDBSelect SET SName = 'new name', ApplyOK = '1' WHERE SEL_XH = " + q.RemindID);
    RemindSub_Cls byId;
    // ReadByID keeps the flag as stored, 1, whereas Refalsh below turns the same 1 into -1.
    ASSERT_TRUE(byId.ReadByID(q.RemindID));
    EXPECT_EQ(byId.rApply, 1);
    EXPECT_EQ(byId.RemindName, "new name");
    const QDateTime kept(QDate(2001, 2, 3), QTime(4, 5, 6));
    q.RCreatTime = kept;
    EXPECT_TRUE(q.Refalsh());
    EXPECT_EQ(q.RemindName, "new name");
    EXPECT_EQ(q.rApply, -1);
    EXPECT_EQ(q.RCreatTime, kept);
    RemindSub_Cls viewRow;
    viewRow.RemindName = "untouched";
    // True does not mean that a row was read: the members stay as they were, yet RemindID takes
    // the number passed in. The same call with 999 also answers true.
    EXPECT_TRUE(viewRow.Refalsh(view)); // a row of another kind is not read
    EXPECT_EQ(viewRow.RemindName, "untouched");
    EXPECT_EQ(viewRow.RemindID, view);
    EXPECT_TRUE(viewRow.Refalsh("999"));
    EXPECT_EQ(viewRow.RemindName, "untouched");

    // Del removes only the saved query's row.
    RemindSub_Cls deleting;
    EXPECT_FALSE(deleting.Del("x or 1=1"));
    // Del answers true although the row is of another kind and stays. False is for text that is no
    // number.
    EXPECT_TRUE(deleting.Del(view));
    EXPECT_EQ(count("SELECT Count(*) FROM TSysDBSelect WHERE SEL_XH = " + view), 1);
    deleting.RemindID = q.RemindID;
    // Without an argument Del takes the object's own number.
    EXPECT_TRUE(deleting.Del());
    EXPECT_EQ(count("SELECT Count(*) FROM TSysDBSelect WHERE SType = '11'"), 0);
    EXPECT_EQ(buttons().size(), 4); // its buttons stay
}

TEST_P(SavedQueryTest, StatementsReadTheQueryAndEachPictureItsOwnBytes)
{
    // Two picture fields in one table, so that a statement mixing up their bytes would show. The
    // contents differ in both letter and length.
    auto ledger = newKeyAndNameLedger("USE1", "物品");
    ledger->Fields_().Add("PicA", "图一", -4, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                          "USE1");
    ledger->Fields_().Add("PicB", "图二", -4, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                          "USE1");
    ASSERT_TRUE(ledger->SaveFieldsToDB());
    reloadCatalogues();
    exec("INSERT INTO USE1 (MC) VALUES ('one')");
    exec("INSERT INTO USE1 (MC) VALUES ('two')");
    const QByteArray a(120, 'a');
    const QByteArray b(130, 'b');
    // The name is made of table, field and record number: "USE1PicA1" is PicA of record 1, the row
    // 'one'. Record 2 gets no picture.
    ASSERT_TRUE(PublicFunction_Bas::SaveFileObject("USE1PicA1", a, true));
    ASSERT_TRUE(PublicFunction_Bas::SaveFileObject("USE1PicB1", b, true));

    RemindSub_Cls q;
    q.rMainTable = "USE1";
    // Without a select list there is no statement, whatever conditions are given.
    EXPECT_EQ(q.GetSQL("x"), QString());
    EXPECT_EQ(q.GetSQLPic("x", "y", "z"), QString());
    q.RSQLTxt = "USE1.ID_XH,USE1.MC,USE1.PicA,USE1.PicB";
    q.RSQlWhere = "USE1.MC = 'one'";

    ado::RecordsetPtr rs = open(q.GetSQL(QString()), ado::adLockReadOnly);
    EXPECT_EQ(rs->RecordCount(), 1);
    rs = open(q.GetSQL("USE1.MC = 'two'"), ado::adLockReadOnly); // a given condition replaces the stored one
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Field("MC").Value().toString(), "two");
    ASSERT_TRUE(q.ReadData(QString()));
    EXPECT_EQ(q.ReadData(QString())->RecordCount(), 1);

    rs = open(q.GetSQLPic(QString(), QString(), QString()), ado::adLockReadOnly);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Field("PicA").Value().toByteArray(), a);
    EXPECT_EQ(rs->Field("PicB").Value().toByteArray(), b);

    q.RSQlWhere.clear();
    // The arguments are the condition, the sort and a further condition. With the stored condition
    // cleared both rows pass, and the descending sort puts 'two' before 'one'.
    rs = open(q.GetSQLPic(QString(), "USE1.MC DESC", "USE1.ID_XH > 0"), ado::adLockReadOnly);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Field("MC").Value().toString(), "two");
    EXPECT_TRUE(rs->Field("PicA").Value().isNull()); // the second record has no stored picture
    // The further condition is added to the first, not put in its place: 'one' is record 1, so
    // asking for record 2 as well leaves nothing.
    rs = open(q.GetSQLPic("USE1.MC = 'one'", QString(), "USE1.ID_XH = 2"), ado::adLockReadOnly);
    EXPECT_EQ(rs->RecordCount(), 0);

    // A list of which nothing resolves reads as GetSQL does, with the same extras.
    q.RSQLTxt = "Count(*) AS N";
    // Both conditions still apply to the count: of the two rows only 'one' passes, giving 1.
    rs = open(q.GetSQLPic("USE1.MC = 'one'", QString(), "USE1.ID_XH > 0"), ado::adLockReadOnly);
    EXPECT_EQ(rs->Field("N").Value().toInt(), 1);
}

TEST(SavedQueryFields, InputFieldsAndKeys)
{
    RemindSub_Cls q;
    EXPECT_TRUE(q.InputFields().isEmpty());
    // Each entry loses what stands before its first dot, and the dot: "T1.A" gives "A", "B" has
    // none and stays, "D.x.y" keeps "x.y".
    q.InputField = "T1.A,B,T2.C, D.x.y";
    EXPECT_EQ(q.InputFields(), QStringList({"A", "B", "C", "x.y"}));
    q.RemindID = "12";
    EXPECT_EQ(q.GetIndexKey(), "Sel12");
    EXPECT_EQ(q.GetMyItemKey(), "R12");
    EXPECT_EQ(q.RemindKey(), "R12");
    EXPECT_TRUE(q.GetReminds());
    // Repeated calls hand out the same list, not a new one each time.
    EXPECT_EQ(q.GetReminds(), q.GetReminds());
}

TEST_P(SavedQueryTest, ReportAttachmentSettings)
{
    RemindSub_Cls q = quoted();
    ASSERT_TRUE(q.SavetoDB());
    const struct
    {
        const char *key;
        const char *value;
    } defaults[] = {{"LReport", "0"},       {"LReporttxt", ""},   {"RReport", "0"},
                    {"MReport", "0"},       {"mReport", "0"},     {"RReporttxt", ""},
                    {"MReporttxt", ""},     {"RReportWhere", ""}, {"RReportImdy", "0"},
                    {"RReportChangeField", ""}};
    for (const auto &d : defaults)
        EXPECT_EQ(q.Config(d.key), d.value) << d.key;
    // Ten names were asked for above but nine settings exist, since "MReport" and "mReport" are
    // one: names ignore case.
    EXPECT_EQ(q.GetConfigList()->Count(), 9);

    q.setConfig("mReport", "1");
    EXPECT_EQ(q.Config("MReport"), "1");
    q.setConfig("RReportWhere", "MC='a'");
    ASSERT_TRUE(q.WriteConfig());
    // Settings are stored as name=value, joined by semicolons in a fixed order and with the names'
    // own spelling, whatever case the caller used.
    EXPECT_EQ(scalar("SELECT Sextend2 FROM TSysDBSelect WHERE SEL_XH = " + q.RemindID).toString(),
              "LReport=0;RReport=0;mReport=1;LReportTxt=;RReportTxt=;MReportTxt=;RReportImdy=0;RReportWhere=MC='a';"
              "RReportChangeField=");

    RemindSub_Cls again;
    ASSERT_TRUE(again.ReadByID(q.RemindID));
    EXPECT_EQ(again.Config("MReport"), "1");
    // This value holds an equals sign itself and must come back whole, so only the first one in an
    // entry parts name from value.
    EXPECT_EQ(again.Config("RReportWhere"), "MC='a'");

    // The list handed in is the list kept; a clone has none of its own.
    auto list = std::make_shared<KeyedCollection<QString>>();
    list->Add(std::make_shared<QString>("7"), "LReport");
    again.SetConFigList(list);
    EXPECT_EQ(again.GetConfigList(), list);
    // A clone has no list and no number to read one by.
    EXPECT_EQ(trappedErrorOf([&] { again.Clone()->Config("LReport"); }).Number, 13);
    // The failed read on the clone leaves the original's list as it was.
    EXPECT_EQ(again.Config("LReport"), "7");

    // A number of 0 reads nothing; a row that is gone cannot be written.
    RemindSub_Cls unsaved;
    unsaved.RemindID = "0";
    EXPECT_FALSE(unsaved.GetConfigList());
    TestMessageHandler messages;
    // The settings were loaded under the old number, so it is the write that fails here, not the
    // reading of them.
    q.RemindID = "999";
    EXPECT_FALSE(q.WriteConfig());
    EXPECT_EQ(messages.questions.size() + messages.errors.size(), 1); // shown, and logged
    EXPECT_EQ(count("SELECT Count(*) FROM TSysErrlog"), 1);
}

// Runs the TEST_P cases once for each engine. The plain SavedQueryFields test needs no database
// and stands outside this.
KORVANE_INSTANTIATE_ON_ENGINES(SavedQueryTest);

} // namespace
