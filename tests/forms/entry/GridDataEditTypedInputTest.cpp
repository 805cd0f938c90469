// What a person types into the form entry window's cells reaches the database as typed, on both
// engines: dates in their common spellings, an empty date cell left empty, text that is no date or
// number refused with a message and kept in its cell, and the question on closing with unsaved
// changes. The main data set USE1 shows 名称 at R1C1, 日期 (date and time) at R3C1 and 数量
// (double) at R3C3; everything is typed and the window is closed with its close button.

#include "forms/entry/FormEntryTest.h"

#include "platform/ado/Recordset.h"

namespace {

class GridDataEditTypedInputTest : public FormEntryTest
{
protected:
    GridDataEditTypedInputTest() { typedColumns = true; }

    void SetUp() override
    {
        FormEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        storeForm();
        storeCell(3, 1, keys[0] + ".RQ");
        storeCell(3, 3, keys[0] + ".SL");
    }

    // Types into the cell (the sheet's numbering, from 1); without commit the cell stays in editing.
    static bool typeCell(Frm_GridDataEdit *w, int col, int row, const QString &text, bool commit = true)
    {
        return typeIntoCell(w->fpSpdGrid, row - 1, col - 1, text, commit);
    }

    // The USE1 rows as "MC|RQ|SL", RQ as yyyy-MM-dd HH:mm, Null as "-".
    QStringList storedRows()
    {
        QStringList rows;
        const ado::RecordsetPtr rs = open("SELECT MC, RQ, SL FROM USE1 ORDER BY ID_XH");
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariant rq = rs->Field(QStringLiteral("RQ")).Value();
            const QVariant sl = rs->Field(QStringLiteral("SL")).Value();
            rows << rs->Field(QStringLiteral("MC")).Value().toString() + "|"
                        + (rq.isNull() ? QStringLiteral("-") : rq.toDateTime().toString("yyyy-MM-dd HH:mm")) + "|"
                        + (sl.isNull() ? QStringLiteral("-") : QString::number(sl.toDouble()));
        }
        return rows;
    }

    // The prompts of the message boxes asked since the count given.
    static QStringList promptsSince(qsizetype count)
    {
        QStringList prompts;
        const QList<MessageBoxService::Request> asked = MessageBoxService::requests();
        for (qsizetype i = count; i < asked.size(); ++i)
            prompts << asked.at(i).prompt;
        return prompts;
    }

    static QString notADate(const QString &caption)
    {
        return "栏目[" + caption + "]输入的应该为日期格式,如[2006-08-08]";
    }
    static QString notANumber(const QString &caption)
    {
        return "栏目[" + caption + "]必须输入数字格式:[0-9],如 1234";
    }
};

} // namespace

TEST_P(GridDataEditTypedInputTest, EveryCommonSpellingOfADateIsStoredAsThatDate)
{
    const struct
    {
        const char *typed;
        QDateTime stored; // invalid: Null
    } cases[] = {
        {"2026-01-15", QDateTime(QDate(2026, 1, 15), QTime(0, 0))},
        {"2026/1/15", QDateTime(QDate(2026, 1, 15), QTime(0, 0))},
        {"2026.01.15", QDateTime(QDate(2026, 1, 15), QTime(0, 0))},
        {"20260115", QDateTime(QDate(2026, 1, 15), QTime(0, 0))},
        {"2026年1月15日", QDateTime(QDate(2026, 1, 15), QTime(0, 0))},
        {"2026-01-15 13:45", QDateTime(QDate(2026, 1, 15), QTime(13, 45))},
        {"2026/1/5 08:30:00", QDateTime(QDate(2026, 1, 5), QTime(8, 30))},
        {"1999-12-31", QDateTime(QDate(1999, 12, 31), QTime(0, 0))},
        {"", QDateTime()}, // passed through with Tab: the record gets no date
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(typed.toStdString());
        exec("DELETE FROM USE1");
        GridDataEditStandIn *w = openFilled();
        ASSERT_TRUE(typeCell(w, 1, 1, QStringLiteral("新品")));
        if (typed.isEmpty()) {
            ASSERT_TRUE(typeCell(w, 1, 3, QString(), false));
            ASSERT_TRUE(pressKey(w->fpSpdGrid, Qt::Key_Tab));
        } else {
            ASSERT_TRUE(typeCell(w, 1, 3, typed));
        }
        EXPECT_EQ(w->fpSpdGrid->sheet()->text(1, 3), typed); // the cell shows what was typed

        const qsizetype asked = MessageBoxService::requests().size();
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        EXPECT_TRUE(closeWindow(w));
        EXPECT_EQ(promptsSince(asked), QStringList({kCloseQuestion}));
        const QString date = c.stored.isValid() ? c.stored.toString("yyyy-MM-dd HH:mm") : QStringLiteral("-");
        EXPECT_EQ(storedRows(), QStringList({"新品|" + date + "|-"}));
    }
}

TEST_P(GridDataEditTypedInputTest, TextThatIsNoDateOrNumberIsToldKeptAndNotStored)
{
    const struct
    {
        int col;
        const char *typed;
        QString message;
    } cases[] = {
        {1, "abc", notADate("日期")},
        {1, "2026-02-30", notADate("日期")},
        {1, "13:45", notADate("日期")},
        {1, "2026-13-01", notADate("日期")},
        {3, "x1y", notANumber("数量")},
        {3, "1.2.3", notANumber("数量")},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(typed.toStdString());
        exec("DELETE FROM USE1");
        exec("INSERT INTO USE1 (MC, SL) VALUES ('p1', 1.5)");
        GridDataEditStandIn *w = openFilled();
        const qsizetype before = MessageBoxService::requests().size();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        ASSERT_TRUE(typeCell(w, c.col, 3, typed));
        EXPECT_EQ(promptsSince(before), QStringList({c.message}));
        spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
        EXPECT_EQ(sheet.text(c.col, 3), typed);
        EXPECT_EQ(sheet.note(c.col, 3), c.message);

        // 是 on closing: the refusal is told again, nothing is written and the window stays.
        const qsizetype closing = MessageBoxService::requests().size();
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        EXPECT_FALSE(closeWindow(w));
        EXPECT_EQ(promptsSince(closing), QStringList({kCloseQuestion, c.message}));
        EXPECT_EQ(sheet.text(c.col, 3), typed);
        EXPECT_EQ(storedRows(), QStringList({"p1|-|1.5"}));
        EXPECT_TRUE(closeWindow(w, true));
        EXPECT_EQ(storedRows(), QStringList({"p1|-|1.5"}));
    }
}

TEST_P(GridDataEditTypedInputTest, AWholeNumberBeyondTheIntegerColumnIsToldKeptAndNotStored)
{
    storeCell(3, 5, keys[0] + ".JE"); // 金额, an integer column
    for (const char *typed : {"9999999999", "2147483648", "-2147483649"}) {
        SCOPED_TRACE(typed);
        const QString text = QString::fromUtf8(typed);
        const QString message = "栏目[金额]的值[" + text + "]超出整数范围";
        exec("DELETE FROM USE1");
        exec("INSERT INTO USE1 (MC, JE) VALUES ('p1', 7)");
        GridDataEditStandIn *w = openFilled();
        const qsizetype before = MessageBoxService::requests().size();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        ASSERT_TRUE(typeCell(w, 5, 3, text));
        EXPECT_EQ(promptsSince(before), QStringList({message}));
        EXPECT_EQ(w->fpSpdGrid->sheet()->text(5, 3), text);

        // 是 on closing: told again, nothing is written and the window stays.
        const qsizetype closing = MessageBoxService::requests().size();
        MessageBoxService::queueAnswer(MessageBoxService::IdYes);
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        EXPECT_FALSE(closeWindow(w));
        EXPECT_EQ(promptsSince(closing), QStringList({kCloseQuestion, message}));
        EXPECT_EQ(scalar("SELECT JE FROM USE1 WHERE MC = 'p1'").toInt(), 7);
        EXPECT_TRUE(closeWindow(w, true));
        EXPECT_EQ(scalar("SELECT JE FROM USE1 WHERE MC = 'p1'").toInt(), 7);
    }
}

TEST_P(GridDataEditTypedInputTest, ARefusedCellPutRightIsStored)
{
    mainRecords(1);
    GridDataEditStandIn *w = openFilled();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    ASSERT_TRUE(typeCell(w, 3, 3, QStringLiteral("x1y")));
    ASSERT_TRUE(typeCell(w, 3, 3, QStringLiteral("2.25")));
    EXPECT_EQ(w->fpSpdGrid->sheet()->note(3, 3), QString());
    const qsizetype asked = MessageBoxService::requests().size();
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    EXPECT_TRUE(closeWindow(w));
    EXPECT_EQ(promptsSince(asked), QStringList({kCloseQuestion}));
    EXPECT_EQ(storedRows(), QStringList({"p1|-|2.25"}));
}

TEST_P(GridDataEditTypedInputTest, TheCaptionComesFromTheCatalogueAsItIsNow)
{
    GridDataEditStandIn *w = openFilled();
    // The ledger's designer renames the column once the window is open; the catalogue is read anew.
    exec("UPDATE TSysFields SET SysFiledViewName = '交货日期' WHERE Tablename = 'USE1' AND SysFiledName = 'RQ'");
    reloadCatalogues();
    const qsizetype before = MessageBoxService::requests().size();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    ASSERT_TRUE(typeCell(w, 1, 3, QStringLiteral("明天")));
    EXPECT_EQ(promptsSince(before), QStringList({notADate("交货日期")}));
    EXPECT_TRUE(closeWindow(w, true));
}

TEST_P(GridDataEditTypedInputTest, ClosingWithChangesAsksToSaveDropOrStay)
{
    const struct
    {
        const char *what;
        const char *typed; // into 数量 of the stored record, left in the open cell; nullptr: nothing
        int answer;        // 0: no question expected
        bool closed;
        const char *stored;
    } cases[] = {
        {"nothing typed: no question", nullptr, 0, true, "p1|-|1.5"},
        {"是: saved, then closed", "2.25", MessageBoxService::IdYes, true, "p1|-|2.25"},
        {"否: dropped and closed", "2.25", MessageBoxService::IdNo, true, "p1|-|1.5"},
        {"取消: the window stays with the change", "2.25", MessageBoxService::IdCancel, false, "p1|-|1.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM USE1");
        exec("INSERT INTO USE1 (MC, SL) VALUES ('p1', 1.5)");
        GridDataEditStandIn *w = openFilled();
        if (c.typed) {
            ASSERT_TRUE(typeCell(w, 3, 3, QString::fromUtf8(c.typed), false));
        }
        const qsizetype asked = MessageBoxService::requests().size();
        if (c.answer)
            MessageBoxService::queueAnswer(c.answer);
        EXPECT_EQ(closeWindow(w), c.closed);
        EXPECT_EQ(promptsSince(asked), c.answer ? QStringList({kCloseQuestion}) : QStringList());
        if (c.answer) {
            const MessageBoxService::Request question = MessageBoxService::requests().constLast();
            EXPECT_EQ(question.buttons(), 3); // 是, 否 and 取消
            EXPECT_EQ(question.icon(), 32);
        }
        EXPECT_EQ(storedRows(), QStringList({QString::fromUtf8(c.stored)}));
        if (!c.closed) {
            EXPECT_EQ(w->fpSpdGrid->sheet()->text(3, 3), QString::fromUtf8(c.typed));
            EXPECT_TRUE(closeWindow(w, true));
            EXPECT_EQ(storedRows(), QStringList({QString::fromUtf8(c.stored)}));
        }
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditTypedInputTest);
