// The filter panel of a record window: its blocks for a date field and the other fields, their
// defaults and remembered dates, the condition they give and the rows it reads on both engines, and
// their flow inside the frame.

#include "FrmGridTestAccess.h"
#include "RecordWindowClicks.h"
#include "RecordWindowTest.h"
#include "RecordingUser.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "support/globals/TestMessageHandler.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>

#include <optional>

namespace {

const QString FaultNotice = QStringLiteral("条件设置存在错误，请检测条件设置。");

// Element n of a control array by its name.
template <typename W>
W *control(Frm_Grid *window, const QString &name, int n = 0)
{
    // Element 0 has the bare name and later ones a suffix, so n = 1 of "CMBList" is "CMBList_1".
    // The result is null when no child has that name and type, which the tests use to show that a
    // block was not built.
    return window->findChild<W *>(n == 0 ? name : QStringLiteral("%1_%2").arg(name).arg(n));
}

// Opens ledger windows under a recording user and builds the filter panel directly, without
// waiting for the timer. The tests fill the blocks, press the apply button and then look at the
// condition in InputWhere, the rows of the sheet and the recorded messages.
class GridFilterPanelTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Held in an optional so that it starts after the base's SetUp and ends before the base's
        // TearDown.
        messages.emplace();
        gCurrUser = &who;
    }

    void TearDown() override
    {
        // `who` is a member and dies with the fixture, so the global pointer must not keep its
        // address.
        gCurrUser = nullptr;
        messages.reset();
        RecordWindowTest::TearDown();
    }

    // A ledger window, read, with the panel built for the inputs as the timer builds it.
    Frm_Grid *panelWindow(const QString &inputs)
    {
        Frm_Grid *window = openLedger();
        window->Fr1->show();
        FrmGridTestAccess::buildFilterPanel(window, inputs);
        return window;
    }

    // The names of the rows the grid shows, in their order.
    QStringList shownNames(Frm_Grid *window)
    {
        // The rows are read once the window's count is done.
        window->waitForCount();
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        const int col = colOf(window, "MC");
        QStringList names;
        for (int row = 1; row <= sheet->maxRows(); ++row)
            names << sheet->text(col, row);
        // Sorted, so the expected lists stand in text order whatever order the grid reads in.
        names.sort();
        return names;
    }

    static void apply(Frm_Grid *window)
    {
        RecordWindowClicks::showGrid(window);
        clickWidget(window->QvBut_AcSel);
    }

    // One user serves all windows of a test, so settings stored by one window can be found by the
    // next.
    RecordingUser who{false, 1};
    std::optional<TestMessageHandler> messages;
};

TEST_P(GridFilterPanelTest, ADateAndATextFieldGetOneBlockEachWithTheirDefaults)
{
    Frm_Grid *window = panelWindow("USE1.RQ,USE1.MC");

    const QDate today = QDate::currentDate();
    // isHidden tells whether the block itself was hidden. isVisible would also be false merely
    // because the window is not on screen.
    EXPECT_FALSE(control<QWidget>(window, "Pic_Date1")->isHidden());
    EXPECT_EQ(control<QLabel>(window, "Lab_Date1")->text(), "日期");
    EXPECT_EQ(control<QDateEdit>(window, "DTPK_Star")->date(), today.addYears(-5));
    EXPECT_EQ(control<QDateEdit>(window, "DTPk_End")->date(), today);
    EXPECT_EQ(control<QDateEdit>(window, "DTPK_Star")->property("Tag").toString(), "RQ");
    EXPECT_TRUE(control<QDateEdit>(window, "DTPK_Star")->calendarPopup());
    EXPECT_FALSE(control<QWidget>(window, "Pic_Field")->isHidden());
    EXPECT_EQ(control<QLabel>(window, "Lab_Caption")->text(), "名称");
    EXPECT_EQ(control<QComboBox>(window, "CMBList")->currentText(), "[无]");
    EXPECT_TRUE(control<QComboBox>(window, "CMBList")->isEditable());
    // No second element of either array: one input gives one block.
    EXPECT_EQ(control<QWidget>(window, "Pic_Date1", 1), nullptr);
    EXPECT_EQ(control<QWidget>(window, "Pic_Field", 1), nullptr);

    // Untouched, the list asks for nothing: the date range alone.
    apply(window);
    const QString where = window->FormConfig()->InputWhere;
    EXPECT_TRUE(where.contains("USE1.RQ Between")) << where.toStdString();
    EXPECT_FALSE(where.contains("MC")) << where.toStdString();
    EXPECT_TRUE(messages->tips.isEmpty());
}

TEST_P(GridFilterPanelTest, TheChosenDatesComeBackAfterReopening)
{
    Frm_Grid *first = panelWindow("USE1.RQ");
    control<QDateEdit>(first, "DTPK_Star")->setDate({2024, 1, 2});
    control<QDateEdit>(first, "DTPk_End")->setDate({2024, 3, 4});
    // Unloading stores the two dates with the user. It has to happen before the second window
    // builds its panel, which reads them back in place of the defaults.
    FrmGridTestAccess::formUnload(first);

    Frm_Grid *second = panelWindow("USE1.RQ");
    EXPECT_EQ(control<QDateEdit>(second, "DTPK_Star")->date(), QDate(2024, 1, 2));
    EXPECT_EQ(control<QDateEdit>(second, "DTPk_End")->date(), QDate(2024, 3, 4));

    // A stored text that is no date gives the defaults.
    who.settings.insert("InputDateS|" + second->FormConfig()->KeyStr + "RQ", "kein Datum");
    // Just the start date's setting was spoilt, so the start date alone is checked for falling
    // back to five years before today.
    Frm_Grid *third = panelWindow("USE1.RQ");
    EXPECT_EQ(control<QDateEdit>(third, "DTPK_Star")->date(), QDate::currentDate().addYears(-5));
}

TEST_P(GridFilterPanelTest, TheConditionFindsExactlyTheRowsTyped)
{
    // The names come in pairs that an unescaped wildcard or escape character would confuse: 50%
    // and 500, a_b and axb, c\d and cd. The times test the ends of the range 1 to 4 March: "early"
    // lies one second before it, 23:30 on the 4th is inside and midnight of the 5th is outside.
    // Seven of the nine rows remain.
    exec("INSERT INTO USE1 (MC, SL, RQ) VALUES "
         "('it''s', 1, '2024-03-01 00:00:00'), ('its', 2, '2024-03-02 08:00:00'), "
         "('50%', 3, '2024-03-02 09:00:00'), ('500', 4, '2024-03-02 10:00:00'), "
         "('a_b', 12, '2024-03-03 11:00:00'), ('axb', 13, '2024-03-03 12:00:00'), "
         "('c\\d', 5, '2024-03-04 23:30:00'), ('cd', 6, '2024-03-05 00:00:00'), "
         "('early', 7, '2024-02-29 23:59:59')");
    const struct
    {
        const char *name;
        QString name_, number; // the texts of the MC and SL lists
        QStringList rows;      // the rows shown
        // A faulty block is left out and the others still count. With "abc" as the number the date
        // range alone gives seven rows; with an emptied name list, the number 12 still finds a_b.
        bool fault;            // the balloon about a faulty block
    } cases[] = {
        {"a quote", "'", "[无]", {"it's"}, false},
        {"a percent sign", "%", "[无]", {"50%"}, false},
        {"an underscore", "_", "[无]", {"a_b"}, false},
        {"the escape character", "\\", "[无]", {"c\\d"}, false},
        {"a number", "[无]", "12", {"a_b"}, false},
        {"a number with blanks", "[无]", " 12 ", {"a_b"}, false},
        {"no number", "[无]", "abc", {"50%", "500", "a_b", "axb", "c\\d", "it's", "its"}, true},
        {"a number as SQL", "[无]", "1 or 1=1", {"50%", "500", "a_b", "axb", "c\\d", "it's", "its"}, true},
        {"an emptied list", "", "12", {"a_b"}, true},
        {"all [无]: the last day kept whole", "[无]", "[无]", {"50%", "500", "a_b", "axb", "c\\d", "it's", "its"},
         false},
    };
    Frm_Grid *window = panelWindow("USE1.RQ,USE1.MC,USE1.SL");
    // Set once for all cases, since applying the panel leaves the dates as they are.
    control<QDateEdit>(window, "DTPK_Star")->setDate({2024, 3, 1});
    control<QDateEdit>(window, "DTPk_End")->setDate({2024, 3, 4});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->tips.clear();
        // The window is reused, so each case sets both lists; otherwise the text of the case
        // before would still filter.
        control<QComboBox>(window, "CMBList")->setEditText(c.name_);
        control<QComboBox>(window, "CMBList", 1)->setEditText(c.number);

        apply(window);

        EXPECT_EQ(shownNames(window), c.rows) << window->FormConfig()->InputWhere.toStdString();
        // Fatal on a wrong count, because first() below needs an entry.
        ASSERT_EQ(messages->tips.size(), c.fault ? 1 : 0);
        if (c.fault) {
            EXPECT_EQ(messages->tips.first().text, FaultNotice);
            EXPECT_EQ(messages->tips.first().kind, 2);
        }
    }
}

TEST_P(GridFilterPanelTest, ARestrictedUserIsOfferedOnlyHisFieldsAndTheValuesOfHisRows)
{
    insertRows(3);
    grantThroughPost("SL", "SL <= 2");
    // The user needs his name before the window opens, since the panel and the rows depend on his
    // rights.
    who.uName = "tester";
    Frm_Grid *window = panelWindow("USE1.MC,USE1.SL");

    EXPECT_EQ(control<QComboBox>(window, "CMBList", 1), nullptr) << "the hidden field gets no block";
    EXPECT_EQ(FrmGridTestAccess::filterFields(window)->Fields_().Count(), 1);
    QComboBox *names = control<QComboBox>(window, "CMBList");
    // The list is filled when it drops down; before that there would be nothing to compare.
    names->showPopup();
    names->hidePopup();
    QStringList offered;
    for (int i = 0; i < names->count(); ++i)
        offered << names->itemText(i);
    // 名称3 is missing because its row is outside the role's condition: the list must not reveal
    // values from rows the user cannot see.
    EXPECT_EQ(offered, QStringList({"[无]", "名称2", "名称1"}));
    EXPECT_EQ(shownNames(window), QStringList({"名称1", "名称2"}));
    EXPECT_TRUE(messages->questions.isEmpty());

    // A filter on the hidden field, however it comes in, shows nothing and says why.
    window->FormConfig()->InputWhere = "USE1.SL = 3";
    window->ShowData();
    EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 0);
    ASSERT_EQ(messages->questions.size(), 1);
    EXPECT_EQ(messages->questions.first().prompt, "字段“数量”无权查看，不能用于筛选条件，不显示记录。");
}

TEST_P(GridFilterPanelTest, NothingAskedForReadsWithoutAnInputCondition)
{
    insertRows(3);
    Frm_Grid *window = panelWindow("USE1.MC,USE1.SL");
    // A leftover condition that matches no row. If applying the untouched panel did not clear it,
    // the grid would stay empty.
    window->FormConfig()->InputWhere = "1=0";

    apply(window);

    EXPECT_EQ(window->FormConfig()->InputWhere, QString());
    EXPECT_EQ(shownNames(window), QStringList({"名称1", "名称2", "名称3"}));
}

TEST_P(GridFilterPanelTest, EachBlockConditionsItsOwnTablesField)
{
    auto other = newKeyAndNameLedger("USE2", "其他");
    // The second ledger must be saved and the catalogues read again before a window can resolve
    // USE2.MC.
    ASSERT_TRUE(other->SaveFieldsToDB());
    reloadCatalogues();
    Frm_Grid *window = panelWindow("USE1.MC,USE2.MC,USE1.Nix");

    ASSERT_NE(control<QComboBox>(window, "CMBList", 1), nullptr);
    EXPECT_EQ(control<QComboBox>(window, "CMBList", 2), nullptr) << "an unknown field gets no block";
    // Two blocks but one entry, as the fields are filed by column name and both are called MC. The
    // table therefore has to come from the block, not from this collection.
    EXPECT_EQ(FrmGridTestAccess::filterFields(window)->Fields_().Count(), 1);
    control<QComboBox>(window, "CMBList", 1)->setEditText("x");
    // Builds the text alone, without reading any rows. The first list still shows [无] and must add
    // nothing.
    const QString where = FrmGridTestAccess::buildFilterCondition(window);
    EXPECT_TRUE(where.startsWith("  ( USE2.MC Like ")) << where.toStdString();
    EXPECT_FALSE(where.contains("USE1.MC")) << where.toStdString();
}

TEST_P(GridFilterPanelTest, BlocksFlowTwoToARowAndTheApplyButtonKeepsRight)
{
    // Places are given in twips but widgets sit on whole pixels. At 96 dots per inch a pixel is 15
    // twips, so rounding moves a place by up to 7.5.
    constexpr int oneRounding = 8;
    // MC and SL are named twice to get four value lists; a repeated input still gets its own
    // block.
    Frm_Grid *window = panelWindow("USE1.RQ,USE1.MC,USE1.SL,USE1.MC,USE1.SL");
    const struct
    {
        int frameWidth;
        // Rows are 400 twips apart. At 8400 two blocks fit side by side, so the fifth starts the
        // third row at 180 + 2 * 400 = 980. At 6000 each block has its own row, and the fifth is
        // at 180 + 4 * 400 = 1780.
        QList<QPoint> places; // date block, then the four value lists
    } cases[] = {
        {8400, {{50, 180}, {4145, 180}, {50, 580}, {4145, 580}, {50, 980}}},
        {6000, {{50, 180}, {50, 580}, {50, 980}, {50, 1380}, {50, 1780}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frameWidth);
        // Resizing does not arrange the blocks by itself here, so the arranging is called by hand
        // after each new width.
        window->Fr1->resize(tw(c.frameWidth), window->Fr1->height());
        FrmGridTestAccess::arrangeFilterInputs(window);
        QList<QWidget *> blocks{control<QWidget>(window, "Pic_Date1")};
        for (int n = 0; n < 4; ++n)
            blocks << control<QWidget>(window, "Pic_Field", n);
        for (int i = 0; i < blocks.size(); ++i) {
            ASSERT_NE(blocks.at(i), nullptr);
            EXPECT_NEAR(twipsOf(blocks.at(i)->x()), c.places.at(i).x(), oneRounding) << "block " << i;
            EXPECT_NEAR(twipsOf(blocks.at(i)->y()), c.places.at(i).y(), oneRounding) << "block " << i;
        }
        // The button keeps its distance from the right edge: 7400 in the wide frame, 5000 in the
        // narrow one.
        EXPECT_NEAR(twipsOf(window->QvBut_AcSel->x()), c.frameWidth - 1000, oneRounding);
        EXPECT_NEAR(twipsOf(window->QvBut_AcSel->y()), 780, oneRounding);
    }
    EXPECT_NEAR(twipsOf(window->Fr1->height()), 1130, oneRounding);
}

KORVANE_INSTANTIATE_ON_ENGINES(GridFilterPanelTest);

} // namespace
