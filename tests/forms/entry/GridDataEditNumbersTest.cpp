// Linked numbers on both engines: the rule of an area's per-record save setting moves the number
// of a main row in 物品 (USE1) as the area's rows of 客户 (USE2) are inserted, deleted and changed,
// told row by row while the area save's transaction is open.

#include "forms/entry/FormEntryTest.h"

#include "core/TrappedError.h"
#include "platform/ado/Recordset.h"

namespace {

struct NumbersCase
{
    const char *what;
    const char *rule;   // the area's setting; nullptr: the standard rule
    const char *subMc;  // the saved row's relation value
    const char *subJe;  // its number, "NULL" for none
    qint32 state;
    const char *mcFrom; // a change of the relation value from this one (state 6)
    const char *jeFrom; // a change of the number from this one (state 6)
    const char *mainAfter;
};

class GridDataEditNumbersTest : public FormEntryTest
{
protected:
    static constexpr const char *kMainRows = "K=100 K2=50 K'1=10 KN= KD=1 KD=2";

    void SetUp() override
    {
        FormEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        storeForm();
        // The area's number cell, in the first row of its blocks.
        storeCell(10, 2, keys[1] + ".JE");
    }

    QString standardRule() const
    {
        return "BoundNumb:ReleFields=USE1.MC," + keys[1] + ".MC;BoundFields=JE,JE";
    }

    UIGridArea &areaOf(GridDataEditStandIn *w) { return *w->Form()->FindAreaBySelKEy(keys[1]); }

    void resetMainRows()
    {
        exec("DELETE FROM USE1");
        for (const QString &row : QString::fromLatin1(kMainRows).split(' ')) {
            const QString mc = row.section('=', 0, 0);
            const QString je = row.section('=', 1);
            exec("INSERT INTO USE1 (MC, JE) VALUES ('" + QString(mc).replace("'", "''") + "', "
                 + (je.isEmpty() ? QStringLiteral("NULL") : je) + ")");
        }
    }

    QString mainNumbers()
    {
        QStringList rows;
        const ado::RecordsetPtr rs = open("SELECT MC, JE FROM USE1 ORDER BY ID_XH");
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariant je = rs->Field(QStringLiteral("JE")).Value();
            rows << rs->Field(QStringLiteral("MC")).Value().toString() + "="
                        + (je.isNull() ? QString() : QString::number(je.toDouble()));
        }
        return rows.join(' ');
    }

    // A stored sub row, read back as the writer hands it over.
    ado::RecordsetPtr subRow(const QString &mc, const QString &je)
    {
        exec("INSERT INTO USE2 (MC, JE) VALUES ('" + QString(mc).replace("'", "''") + "', " + je + ")");
        return open("SELECT * FROM USE2 WHERE ID_XH = (SELECT MAX(ID_XH) FROM USE2)");
    }

    int subCount() { return scalar("SELECT COUNT(*) FROM USE2").toInt(); }
    int failedAreaSaves()
    {
        return scalar("SELECT COUNT(*) FROM TSysErrlog WHERE ErrPos = '区域数据保存失败！'").toInt();
    }
};

} // namespace

TEST_P(GridDataEditNumbersTest, SavedRowsMoveTheirMainRowsNumber)
{
    const NumbersCase cases[] = {
        {"insert", nullptr, "K", "5", 5, nullptr, nullptr, "K=95 K2=50 K'1=10 KN= KD=1 KD=2"},
        {"insert of a negative number", nullptr, "K", "-3", 5, nullptr, nullptr, "K=103 K2=50 K'1=10 KN= KD=1 KD=2"},
        {"delete", nullptr, "K", "5", 7, nullptr, nullptr, "K=105 K2=50 K'1=10 KN= KD=1 KD=2"},
        {"relation changed", nullptr, "K2", "5", 6, "K", nullptr, "K=105 K2=45 K'1=10 KN= KD=1 KD=2"},
        {"relation and number changed", nullptr, "K2", "7", 6, "K", "5", "K=105 K2=43 K'1=10 KN= KD=1 KD=2"},
        {"number alone changed", nullptr, "K", "7", 6, nullptr, "5", "K=98 K2=50 K'1=10 KN= KD=1 KD=2"},
        {"relation set back to its value", nullptr, "K", "5", 6, "K", nullptr, kMainRows},
        {"a change without relation or number", nullptr, "K", "5", 6, nullptr, nullptr, kMainRows},
        {"an empty number on a Null main number", nullptr, "KN", "NULL", 5, nullptr, nullptr,
         "K=100 K2=50 K'1=10 KN=0 KD=1 KD=2"},
        {"an empty number", nullptr, "K", "NULL", 5, nullptr, nullptr, kMainRows},
        {"a relation value holding a quote", nullptr, "K'1", "4", 5, nullptr, nullptr,
         "K=100 K2=50 K'1=6 KN= KD=1 KD=2"},
        {"two main rows of one value: the first", nullptr, "KD", "1", 5, nullptr, nullptr,
         "K=100 K2=50 K'1=10 KN= KD=0 KD=2"},
        {"no main row", nullptr, "NONE", "5", 5, nullptr, nullptr, kMainRows},
        {"item names in small letters", "BoundNumb:relefields=USE1.MC,{S}.MC;boundfields=JE,JE", "K", "5", 5,
         nullptr, nullptr, "K=95 K2=50 K'1=10 KN= KD=1 KD=2"},
        {"prefix in other letter case", "boundnumb:ReleFields=USE1.MC,{S}.MC;BoundFields=JE,JE", "K", "5", 5,
         nullptr, nullptr, kMainRows},
        {"another setting", "RunAfter:ReleFields=USE1.MC,{S}.MC;BoundFields=JE,JE", "K", "5", 5, nullptr, nullptr,
         kMainRows},
        {"no setting", "", "K", "5", 5, nullptr, nullptr, kMainRows},
    };
    GridDataEditStandIn *w = openFilled();
    UIGridArea &area = areaOf(w);
    for (const NumbersCase &c : cases) {
        SCOPED_TRACE(c.what);
        resetMainRows();
        area.AddNewAction_ = c.rule ? QString::fromUtf8(c.rule).replace("{S}", keys[1]) : standardRule();
        const ado::RecordsetPtr row = subRow(c.subMc, c.subJe);
        auto unit = std::make_shared<WorkUnit_Cls>();
        if (c.mcFrom)
            unit->AddNewChangeInItem(keys[1] + ".MC", c.subMc, 6, 1, QString::fromUtf8(c.mcFrom));
        if (c.jeFrom)
            unit->AddNewChangeInItem(keys[1] + ".JE", c.subJe, 6, 1, QString::fromUtf8(c.jeFrom));
        w->UpdateRow(QVariant::fromValue(row), c.state, QVariant::fromValue(unit), area.GetKey());
        EXPECT_EQ(mainNumbers(), QString::fromUtf8(c.mainAfter));
    }
}

TEST_P(GridDataEditNumbersTest, ABrokenRuleRaisesAndChangesNothing)
{
    const char *rules[] = {
        "BoundNumb:ReleFields=USE1.MC,{S}.MC",                                  // no number fields
        "BoundNumb:ReleFields=USE1.MC;BoundFields=JE,JE",                       // one relation entry
        "BoundNumb:ReleFields=USE1.MC,{S}.MC;BoundFields=JE, JE",               // " JE" is no field
        "BoundNumb:ReleFields=USE1.MC,{S}.MC;BoundFields=JE,JE;releFields=a,b", // a name twice
        "BoundNumb:ReleFields=USE1.NOPE,{S}.MC;BoundFields=JE,JE",              // no such main field
    };
    GridDataEditStandIn *w = openFilled();
    UIGridArea &area = areaOf(w);
    resetMainRows();
    const ado::RecordsetPtr row = subRow("K", "5");
    for (const char *rule : rules) {
        SCOPED_TRACE(rule);
        area.AddNewAction_ = QString::fromUtf8(rule).replace("{S}", keys[1]);
        EXPECT_THROW(w->UpdateRow(QVariant::fromValue(row), 5, QVariant::fromValue(std::make_shared<WorkUnit_Cls>()),
                                  area.GetKey()),
                     TrappedError);
        EXPECT_EQ(mainNumbers(), QString::fromLatin1(kMainRows));
    }
}

TEST_P(GridDataEditNumbersTest, AnEditedNumberOfAStoredRowIsSettledOnSave)
{
    resetMainRows();
    subRow("K", "1"); // shown first: the data set is sorted by name
    subRow("K2", "5");
    GridDataEditStandIn *w = openFilled();
    UIGridArea &area = areaOf(w);
    area.AddNewAction_ = standardRule();
    ASSERT_EQ(w->fpSpdGrid->sheet()->text(2, 12), "5"); // the second block shows the K2 row
    edit(w, 2, 12, QStringLiteral("7"));
    messages->notices.clear();
    ASSERT_TRUE(w->SaveFormData(QString()));
    EXPECT_EQ(messages->noticeLines(), QStringList({"2|保存章节数据成功！"}));
    EXPECT_EQ(mainNumbers(), "K=100 K2=48 K'1=10 KN= KD=1 KD=2");
}

TEST_P(GridDataEditNumbersTest, AFailedAreaSaveTakesTheMainNumbersBack)
{
    resetMainRows();
    exec("CREATE UNIQUE INDEX USE2_MC_ONE ON USE2 (MC)");
    const struct
    {
        const char *what;
        const char *rule;
        const char *secondMc;
    } cases[] = {
        {"the second row refused by the database", nullptr, "K"},
        {"a number field the table lacks", "BoundNumb:ReleFields=USE1.MC,{S}.MC;BoundFields=JE, JE", "K2"},
    };
    int logged = failedAreaSaves();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages->notices.clear();
        GridDataEditStandIn *w = openFilled();
        UIGridArea &area = areaOf(w);
        area.AddNewAction_ = c.rule ? QString::fromUtf8(c.rule).replace("{S}", keys[1]) : standardRule();
        for (const auto &[row, mc] : {std::pair{10, "K"}, std::pair{12, c.secondMc}}) {
            area.SetCellTagToGrid(*w->Form(), *w->fpSpdGrid, row, QString());
            edit(w, 2, row + 1, QString::fromUtf8(mc));
            edit(w, 2, row, QStringLiteral("5"));
        }
        QString missing;
        EXPECT_FALSE(w->SaveArea(area, nullptr, false, missing));
        EXPECT_EQ(missing, QString());
        EXPECT_EQ(mainNumbers(), QString::fromLatin1(kMainRows));
        EXPECT_EQ(subCount(), 0);
        EXPECT_EQ(area.WorkZor()->SubUnits()->Count(), 2); // both rows still to be saved
        EXPECT_EQ(failedAreaSaves(), ++logged);
        closeWindow(w, true);
    }
}

TEST_P(GridDataEditNumbersTest, TheSelectionSaveAndTheScriptsAreaSaveSettleTheNumbersToo)
{
    resetMainRows();
    subRow("K", "5");
    GridDataEditStandIn *w = openFilled();
    UIGridArea &area = areaOf(w);
    area.AddNewAction_ = standardRule();
    edit(w, 2, 10, QStringLiteral("7"));
    w->fpSpdGrid->sheet()->setText(3, 10, QStringLiteral("1")); // the block's box
    EXPECT_TRUE(w->SaveSelectedRows(area));
    EXPECT_EQ(mainNumbers(), "K=98 K2=50 K'1=10 KN= KD=1 KD=2");
    edit(w, 2, 10, QStringLiteral("4"));
    QString missing;
    EXPECT_TRUE(w->SaveArea(area, nullptr, false, missing));
    EXPECT_EQ(mainNumbers(), "K=101 K2=50 K'1=10 KN= KD=1 KD=2");
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditNumbersTest);
