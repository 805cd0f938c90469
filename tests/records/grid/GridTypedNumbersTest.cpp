// Numbers typed into the record window's grid, on the ledger 物品 with an integer column 件数 beside
// its double column 数量:
// a fraction under the integer column is refused where it is typed and nothing is stored; a refused
// text is put right once or dropped, so that later clicks and the bar's commands meet the stored
// record; the numbers show their column's decimal places. On both engines.

#include "RecordWindowButtons.h"
#include "RecordWindowClicks.h"
#include "RecordWindowMessagesTest.h"
#include "RecordingUser.h"

#include "platform/msgbox/MessageBoxService.h"
#include "support/WidgetEvents.h"

#include <QApplication>
#include <QLineEdit>

namespace {

const QString kWholeNumberRefusal = QStringLiteral("栏目[件数]必须输入数字格式:[0-9],如 1234");
const QString kDeleteQuestion = QStringLiteral("是否删除 ?");

class GridTypedNumbersTest : public RecordWindowMessagesTest
{
protected:
    void SetUp() override
    {
        RecordWindowMessagesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // 物品 with an integer column 件数 beside its double column 数量.
        auto items = gDBBase->UserTable->Item("USE1");
        items->Fields_().Add("JS", "件数", 0, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                             "USE1");
        ASSERT_TRUE(items->SaveFieldsToDB());
        reloadCatalogues();
        exec("INSERT INTO USE1 (MC, JS, SL) VALUES ('甲', 3, 43.6)");
        exec("INSERT INTO USE1 (MC, JS, SL) VALUES ('乙', 7, 6137)");
        gCurrUser = &m_manager; // may change, save and delete
    }

    void TearDown() override
    {
        gCurrUser = &user;
        RecordWindowMessagesTest::TearDown();
    }

    // The window of 货物 with the designer's buttons, shown in the edit view.
    Frm_Grid *editWindow()
    {
        Frm_Grid *window = newLedgerWindow();
        activate(window);
        window->waitForCount();
        RecordWindowButtons::storeButtons(window, conn);
        EXPECT_EQ(FrmGridTestAccess::setViewMode(window, FunForm_cls::ViewModeEdit), 0);
        QCoreApplication::processEvents();
        MessageBoxService::clear();
        return window;
    }

    // Types into the cell of the record's row and column and leaves it with Enter.
    static void typeInto(Frm_Grid *window, int row, const QString &field, const QString &text)
    {
        ASSERT_TRUE(typeIntoCell(window->fpSpd_Grid, row - 1, colOf(window, field) - 1, text));
        QCoreApplication::processEvents();
    }

    static QString shown(Frm_Grid *window, int row, const QString &field)
    {
        return window->fpSpd_Grid->sheet()->text(colOf(window, field), row);
    }

    // The grid row of the record named so (the engines may give the rows in another order).
    static int rowOf(Frm_Grid *window, const QString &name)
    {
        const spread::SheetModel *sheet = window->fpSpd_Grid->sheet();
        for (int row = 1; row <= sheet->maxRows(); ++row)
            if (sheet->text(colOf(window, "MC"), row) == name)
                return row;
        ADD_FAILURE() << "no row " << name.toStdString();
        return 1;
    }

    // "名称|件数|金额" of each stored record, in key order; numbers as the database gives them.
    QStringList stored()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT MC, JS, SL FROM USE1 ORDER BY ID_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + QString::number(rs->Field(1).Value().toDouble()) + "|"
                        + QString::number(rs->Field(2).Value().toDouble());
        return rows;
    }

    // "名称|件数|数量" of each record the window holds to save, sorted, once the row is left (its
    // values are taken then).
    static QStringList held(Frm_Grid *window)
    {
        const int row = window->fpSpd_Grid->activeRow();
        const int other = row < window->fpSpd_Grid->sheet()->maxRows() ? row + 1 : row - 1;
        EXPECT_TRUE(RecordWindowClicks::clickGridCell(window, colOf(window, "MC"), other));
        QCoreApplication::processEvents();
        QStringList rows;
        const ado::RecordsetPtr data = window->FormConfig()->DataSet;
        for (data->MoveFirst(); !data->Eof(); data->MoveNext())
            rows << data->Field("MC").Value().toString() + "|" + QString::number(data->Field("JS").Value().toDouble())
                        + "|" + QString::number(data->Field("SL").Value().toDouble());
        rows.sort();
        return rows;
    }

private:
    RecordingUser m_manager{true, 0};
};

} // namespace

TEST_P(GridTypedNumbersTest, AFractionUnderTheIntegerColumnIsRefusedWhereItIsTyped)
{
    const struct
    {
        const char *field;
        const char *typed;
        bool refused;
        QStringList stored; // as held for the save
    } cases[] = {
        {"JS", "3.5", true, {"甲|3|43.6", "乙|7|6137"}},
        {"JS", "12.5", true, {"甲|3|43.6", "乙|7|6137"}},
        {"JS", "-0.25", true, {"甲|3|43.6", "乙|7|6137"}},
        {"JS", "12", false, {"甲|12|43.6", "乙|7|6137"}},
        {"JS", "8.0", false, {"甲|8|43.6", "乙|7|6137"}},
        {"SL", "12.5", false, {"甲|3|12.5", "乙|7|6137"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        exec("UPDATE USE1 SET JS = 3, SL = 43.6 WHERE MC = '甲'");
        Frm_Grid *window = editWindow();
        const int row = rowOf(window, "甲");
        if (c.refused)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        typeInto(window, row, c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(prompts(), c.refused ? QStringList{kWholeNumberRefusal} : QStringList());
        if (c.refused) {
            // The typed text waits in the cell's editor to be put right; Escape gives it up.
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.typed));
            pressKey(editor, Qt::Key_Escape);
            EXPECT_EQ(shown(window, row, "JS"), "3");
        }
        EXPECT_EQ(shown(window, row, c.field).toDouble(), c.refused ? 3.0 : QString::fromUtf8(c.typed).toDouble());
        QStringList expected = c.stored;
        expected.sort();
        EXPECT_EQ(held(window), expected);
        EXPECT_EQ(stored(), (QStringList{"甲|3|43.6", "乙|7|6137"}));
        // 保存 ("是否确定保存修改?" 是) stores what is held, and nothing of a refused text.
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, "保存"));
        QCoreApplication::processEvents();
        QStringList stored = this->stored();
        stored.sort();
        EXPECT_EQ(stored, expected);
        window->hide();
    }
}

TEST_P(GridTypedNumbersTest, ARefusedTextIsPutRightOnceOrDroppedAndCommandsMeetTheStoredRecord)
{
    Frm_Grid *window = editWindow();
    const int js = colOf(window, "JS");
    const int mc = colOf(window, "MC");
    const int first = rowOf(window, "甲");
    const int second = rowOf(window, "乙");

    // Told once; left with the same text, the cell shows its stored value and later clicks are quiet.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    typeInto(window, first, "JS", "3.5");
    ASSERT_TRUE(window->fpSpd_Grid->isEditing());
    ASSERT_TRUE(RecordWindowClicks::clickGridCell(window, mc, second));
    QCoreApplication::processEvents();
    ASSERT_TRUE(RecordWindowClicks::clickGridCell(window, js, second));
    ASSERT_TRUE(RecordWindowClicks::clickGridCell(window, mc, first));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts(), QStringList{kWholeNumberRefusal});
    EXPECT_FALSE(window->fpSpd_Grid->isEditing());
    EXPECT_EQ(shown(window, first, "JS"), "3");

    // A bar command while a refused text waits in its editor: the refusal is told, the text dropped
    // and the command not run; pressed again, it works on the record as stored.
    MessageBoxService::clear();
    ASSERT_TRUE(typeIntoCell(window->fpSpd_Grid, first - 1, js - 1, QStringLiteral("12.5"), false));
    ASSERT_TRUE(window->fpSpd_Grid->isEditing());
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, QStringLiteral("删除 ")));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts(), QStringList{kWholeNumberRefusal});
    EXPECT_FALSE(window->fpSpd_Grid->isEditing());
    EXPECT_EQ(shown(window, first, "JS"), "3");
    EXPECT_EQ(stored(), (QStringList{"甲|3|43.6", "乙|7|6137"}));

    // Told once and left again as it was, the text is dropped and the command runs.
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    typeInto(window, first, "JS", "12.5");
    ASSERT_TRUE(window->fpSpd_Grid->isEditing());
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, QStringLiteral("删除 ")));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts(), (QStringList{kWholeNumberRefusal, kDeleteQuestion}));
    EXPECT_EQ(shown(window, first, "JS"), "3");

    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    ASSERT_TRUE(RecordWindowClicks::clickBarButton(window, QStringLiteral("删除 ")));
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts(), QStringList{kDeleteQuestion});
    EXPECT_EQ(stored(), QStringList{"乙|7|6137"});
}

TEST_P(GridTypedNumbersTest, NumbersShowTheirColumnsDecimalPlaces)
{
    exec("INSERT INTO USE1 (MC, JS, SL) VALUES ('丙', NULL, 0.125)");
    // A date with a time of day shows the time; a bare day shows the day.
    exec("UPDATE USE1 SET RQ = '2026-01-11 08:30:00' WHERE MC = '甲'");
    exec("UPDATE USE1 SET RQ = '2026-01-12 00:00:00' WHERE MC = '乙'");
    Frm_Grid *window = editWindow();
    const struct
    {
        const char *name;
        const char *field;
        const char *text;
    } cases[] = {
        {"甲", "SL", "43.60"}, {"乙", "SL", "6137.00"}, {"丙", "SL", "0.13"},
        {"甲", "JS", "3"},     {"乙", "JS", "7"},       {"丙", "JS", ""},
        {"甲", "RQ", "2026-01-11 08:30:00"}, {"乙", "RQ", "2026-01-12"}, {"丙", "RQ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shown(window, rowOf(window, QString::fromUtf8(c.name)), c.field), c.text) << c.name << c.field;
    // The value behind the shown text is the stored one, and an edit starts from it.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    typeInto(window, rowOf(window, "丙"), "JS", "5");
    EXPECT_TRUE(held(window).contains("丙|5|0.125"));
}

TEST_P(GridTypedNumbersTest, ARefusedNumberSaysWhyAndKeepsTheFocusInItsCell)
{
    const struct
    {
        const char *typed;
        const char *second; // typed over the first in the editor opened again
        QStringList told;
    } cases[] = {
        {"12.5", "12.5", {kWholeNumberRefusal}},
        {"12.5", "13.5", {kWholeNumberRefusal, kWholeNumberRefusal}},
        {"99999999999", "99999999999", {QStringLiteral("栏目[件数]的值[99999999999]超出整数范围")}},
        {"100000000000000000000", "-2147483649",
         {QStringLiteral("栏目[件数]的值[100000000000000000000]超出整数范围"),
          QStringLiteral("栏目[件数]的值[-2147483649]超出整数范围")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " then " + c.second);
        exec("UPDATE USE1 SET JS = 3, SL = 43.6 WHERE MC = '甲'");
        Frm_Grid *window = editWindow();
        const int row = rowOf(window, "甲");
        const int js = colOf(window, "JS");
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        typeInto(window, row, "JS", QString::fromUtf8(c.typed));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        pressKey(editor, Qt::Key_A, Qt::ControlModifier);
        typeKeys(editor, QString::fromUtf8(c.second));
        pressKey(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts(), c.told);
        // Refused twice, the cell keeps its value and stays the current one: the next number
        // typed lands in it.
        EXPECT_FALSE(window->fpSpd_Grid->isEditing());
        EXPECT_EQ(window->fpSpd_Grid->activeCol(), js);
        EXPECT_EQ(window->fpSpd_Grid->activeRow(), row);
        EXPECT_EQ(shown(window, row, "JS"), "3");
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        typeKeys(focused, "8");
        if (QWidget *cell = QApplication::focusWidget())
            pressKey(cell, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(held(window).contains("甲|8|43.6")) << held(window).join(' ').toStdString();
        EXPECT_EQ(stored(), (QStringList{"甲|3|43.6", "乙|7|6137"}));
        window->hide();
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridTypedNumbersTest);
