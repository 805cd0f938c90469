// The form entry window's filter panel on both engines: the items of a configuration and their
// places, the value lists, the condition the items make and the rows it finds, and the apply that
// keeps the window's opening condition.

#include "forms/entry/FormEntryTest.h"

#include "core/Twips.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/ado/Recordset.h"
#include "support/Screenshots.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// Opens the entry window with a filter configuration, sets the widgets made for its items and
// judges the resulting condition mostly by the rows it finds in a small ledger. The window class
// makes the panel layout callable and leaves out the certificate step; the fixture adds the ledger
// USE3. SetUp must save that ledger and reload the catalogues before openFiltered stores a form
// whose configuration names its fields. The windows stay in the fixture's list until TearDown,
// which destroys them before the base class cleans up.
class FilterWindow : public Frm_GridDataEdit
{
public:
    using Frm_GridDataEdit::Frm_GridDataEdit;
    using Frm_GridDataEdit::ArrangeFilterPanel;
    void FillCertificateNumber(const QString &) override {}
};

class GridDataEditFilterTest : public FormEntryTest
{
protected:
    void SetUp() override
    {
        FormEntryTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here before the ledger is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A ledger of every kind of filter item: text MC, memo BZ, number SL and date RQ.
        auto ledger = newKeyAndNameLedger("USE3", "单据");
        ledger->Fields_().Add("BZ", "备注", -3, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "USE3");
        ledger->Fields_().Add("SL", "数量", 0, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "USE3");
        ledger->Fields_().Add("RQ", "日期", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "USE3");
        ledger->Fields_().Add("JQ", "交期", -5, 0, false, QString(), false, true, false, false, QString(), 5, QString(), "USE3");
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        // The ledger was saved to the database only; the reload lets the window find its fields.
        reloadCatalogues();
        // The rows are chosen to trip a careless condition: a quote, the two LIKE wildcards, xzy,
        // which x_y would match if its underscore were a wildcard, and times just before, at the
        // start of, during and after 1 May 2024.
        const char *rows[][4] = {
            {"a'b", "x", "5", "2024-05-01 18:00:00"}, {"50%", "y", "6", "2024-05-02 09:00:00"},
            {"x_y", "z", "7", "2024-04-30 23:00:00"}, {"xzy", "%", "8", "2024-05-01 00:00:00"},
        };
        for (const auto &r : rows)
            exec(QStringLiteral("INSERT INTO USE3 (MC, BZ, SL, RQ) VALUES ('%1', '%2', %3, '%4')")
                     .arg(QString::fromUtf8(r[0]).replace("'", "''"), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                          QString::fromUtf8(r[3])));
    }

    void TearDown() override
    {
        m_filterWindows.clear();
        FormEntryTest::TearDown();
    }

    FilterWindow *openFiltered(const QString &config, const QString &where = QString())
    {
        storeForm(config);
        // Earlier windows are kept, because a test may open a second one while it still holds the
        // first.
        m_filterWindows.push_back(std::make_unique<FilterWindow>());
        FilterWindow *w = m_filterWindows.back().get();
        EXPECT_TRUE(w->PubInitGrid(formKey, where, 0, 0));
        w->Form_Activate();
        return w;
    }

    // The names of USE3's rows the condition finds, in row order.
    QStringList found(const QString &where)
    {
        QStringList names;
        // The condition must not be empty, as it is placed straight behind WHERE; an empty one has
        // to be checked as text instead.
        const ado::RecordsetPtr rs = open("SELECT MC FROM USE3 WHERE " + where + " ORDER BY ID_XH");
        for (; !rs->Eof(); rs->MoveNext())
            names << rs->Field(0).Value().toString();
        return names;
    }

    std::vector<std::unique_ptr<FilterWindow>> m_filterWindows;
};

TEST_P(GridDataEditFilterTest, ItemsComeDatesFirstAndWrapInTheFrame)
{
    FilterWindow *w = openFiltered("USE3.MC,USE3.RQ,USE3.SL,NOSUCH");
    // Of the four names, RQ makes a date item, MC and SL make value items and NOSUCH, which is no
    // field, makes nothing.
    ASSERT_EQ(w->Pic_Date1.size(), 1);
    ASSERT_EQ(w->Pic_Field.size(), 2);
    EXPECT_EQ(w->Lab_Date1[0]->text(), "日期");
    EXPECT_EQ(w->Label4[0]->text(), "至");
    EXPECT_EQ(w->Lab_Caption[0]->text(), "名称");
    EXPECT_EQ(w->Lab_Caption[1]->text(), "数量");
    EXPECT_EQ(w->CMBList[1]->objectName(), "CMBList_1");
    EXPECT_EQ(w->CMBList[0]->currentText(), "[无]");
    // no stored default: five years back and today
    EXPECT_EQ(w->DTPK_Star[0]->date(), QDate::currentDate().addYears(-5));
    EXPECT_EQ(w->DTPk_End[0]->date(), QDate::currentDate());

    // At 5000 twips there is room for one item a line, so the tops go down in steps of 400: 20 for
    // the date, then 420 and 820.
    w->Fr1->resize(tw(5000), w->Fr1->height());
    w->ArrangeFilterPanel();
    EXPECT_EQ(w->Pic_Date1[0]->pos(), QPoint(tw(50), tw(20)));
    EXPECT_EQ(w->Pic_Field[0]->pos(), QPoint(tw(50), tw(420)));
    EXPECT_EQ(w->Pic_Field[1]->pos(), QPoint(tw(50), tw(820)));
    // One pixel either way is allowed for the rounding from twips.
    EXPECT_NEAR(w->QvBut_AcSel->x(), tw(5000 - 1200), 1);
}

TEST_P(GridDataEditFilterTest, TheConditionFindsExactlyTheRowsOfTheValues)
{
    // Text is matched anywhere in the value, so x finds x_y and xzy. For the range from 1 May to 1
    // May, a'b at 18:00 and xzy at 00:00 are in, x_y at 23:00 the evening before and 50% the next
    // morning are out. In the last row, 5 or 1=1 must not reach the SQL: only the name filter is
    // left, and the notice is given.
    const struct
    {
        const char *what;
        const char *name;   // "[无]", a text, or null for erased
        const char *amount; // the number list
        QDate from, to;     // the date range
        QStringList rows;   // null when the condition is empty
        bool notice;
    } cases[] = {
        {"all on none, dates around everything", "[无]", "[无]", QDate(2000, 1, 1), QDate(2030, 1, 1),
         {"a'b", "50%", "x_y", "xzy"}, false},
        {"a quote", "a'b", "[无]", QDate(2000, 1, 1), QDate(2030, 1, 1), {"a'b"}, false},
        {"a percent sign", "0%", "[无]", QDate(2000, 1, 1), QDate(2030, 1, 1), {"50%"}, false},
        {"an underscore", "_", "[无]", QDate(2000, 1, 1), QDate(2030, 1, 1), {"x_y"}, false},
        {"a number", "[无]", "5", QDate(2000, 1, 1), QDate(2030, 1, 1), {"a'b"}, false},
        {"the end day whole, 18:00 included", "[无]", "[无]", QDate(2024, 5, 1), QDate(2024, 5, 1),
         {"a'b", "xzy"}, false},
        {"an erased value adds nothing", nullptr, "6", QDate(2000, 1, 1), QDate(2030, 1, 1), {"50%"}, true},
        {"not a number adds nothing", "x", "5 or 1=1", QDate(2000, 1, 1), QDate(2030, 1, 1), {"x_y", "xzy"}, true},
    };
    FilterWindow *w = openFiltered("USE3.MC,USE3.RQ,USE3.SL");
    // One window serves the whole table, so each case sets both texts and both dates and leaves
    // nothing over from the one before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An erased text is not the same as [无]: the first is reported as a faulty condition, the
        // second means no condition and gives no notice.
        w->CMBList[0]->setEditText(c.name ? QString::fromUtf8(c.name) : QString());
        w->CMBList[1]->setEditText(QString::fromUtf8(c.amount));
        w->DTPK_Star[0]->setDate(c.from);
        w->DTPk_End[0]->setDate(c.to);
        messages->notices.clear();
        const QString where = w->BuildFilterWhere();
        EXPECT_EQ(found(where), c.rows) << where.toStdString();
        EXPECT_EQ(messages->noticeLines(),
                  c.notice ? QStringList{"2|条件设置存在错误，请检测条件设置。"} : QStringList());
    }

    // a number is written as a number, after the date piece
    FilterWindow *numbers = openFiltered("USE3.SL");
    numbers->CMBList[0]->setEditText("5");
    EXPECT_EQ(numbers->BuildFilterWhere(), "  ( USE3.SL=5)  ");
    numbers->CMBList[0]->setEditText("[无]");
    EXPECT_EQ(numbers->BuildFilterWhere(), "");
}

TEST_P(GridDataEditFilterTest, ValueListsAreFilledOnceWithNullAsEmpty)
{
    exec("INSERT INTO USE3 (MC) VALUES (NULL)");
    FilterWindow *w = openFiltered("USE3.MC");
    w->CMBList_DropDown(0);
    QStringList items;
    for (int i = 0; i < w->CMBList[0]->count(); ++i)
        items << w->CMBList[0]->itemText(i);
    // The entry for no condition, the four names from SetUp and one empty entry for the Null row.
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items.first(), "[无]");
    EXPECT_TRUE(items.contains(QString()));
    EXPECT_EQ(w->CMBList[0]->currentText(), "[无]");
    exec("INSERT INTO USE3 (MC) VALUES ('new')");
    w->CMBList_DropDown(0);
    // Still six: the second drop-down does not read the ledger again, so the row added in between
    // is missing.
    EXPECT_EQ(w->CMBList[0]->count(), 6);

    // the Null entry chosen is an error at apply time
    w->CMBList[0]->setCurrentIndex(int(items.indexOf(QString())));
    messages->notices.clear();
    EXPECT_EQ(w->BuildFilterWhere(), "");
    EXPECT_EQ(messages->noticeLines(), QStringList{"2|条件设置存在错误，请检测条件设置。"});
}

TEST_P(GridDataEditFilterTest, ApplyingKeepsTheOpeningCondition)
{
    mainRecords(3);
    // The records are p1, p2 and p3. The opening condition leaves p1 and p3, so p keeps both and 3
    // keeps p3 alone; with [无] the two must stay and not become three.
    const struct
    {
        const char *what;
        const char *openWhere;
        const char *value;
        qint32 records;
    } cases[] = {
        {"filter within the opening condition", "USE1.MC<>'p2'", "p", 2},
        {"filter narrowing further", "USE1.MC<>'p2'", "3", 1},
        {"no filter keeps the opening condition", "USE1.MC<>'p2'", "[无]", 2},
        {"no opening condition", "", "3", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FilterWindow *w = openFiltered("USE1.MC", QString::fromUtf8(c.openWhere));
        w->CMBList[0]->setEditText(QString::fromUtf8(c.value));
        // 13 is the Enter key, which applies the filter from within the box.
        w->CMBList_KeyUp(0, 13, 0);
        EXPECT_EQ(w->Form()->GetMainResetCount(), c.records);
        EXPECT_EQ(w->OpenWhere(), QString::fromUtf8(c.openWhere));
    }
}

TEST_P(GridDataEditFilterTest, Screenshot)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "one picture is enough";
    mainRecords(10);
    storeForm("USE3.RQ,USE3.MC,USE3.JQ,USE3.SL,USE3.BZ");
    m_filterWindows.push_back(std::make_unique<FilterWindow>());
    FilterWindow *w = m_filterWindows.back().get();
    ASSERT_TRUE(w->PubInitGrid(formKey, QString(), 0, 0));
    w->resize(1000, 640);
    w->show();
    w->Form_Activate();
    spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
    sheet.setText(2, 1, QStringLiteral("物品名称"));
    sheet.setText(2, 4, QStringLiteral("金额"));
    w->ActionaFunbyID(103);
    w->ActionaFunbyID(103);
    // The window starts on the first of the ten records, and the two calls move it on to the
    // third.
    EXPECT_EQ(w->Txt_EXp->text(), "3/10");
    w->CMBList[0]->setEditText(QStringLiteral("p"));
    EXPECT_TRUE(saveScreenshot(w, QStringLiteral("Frm_GridDataEdit_Filter")));
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditFilterTest);

} // namespace
