// What a person types into the record entry window of a ledger 客户 (名称, 电话 text, 金额 double,
// 日期 date, 件数 integer): dates in every common form stored as the date they name, refusals told in a balloon
// with the typed text kept, the question when the window is closed with typed text, and the click
// that puts the keys into the clicked cell; on both engines.

#include "RecordEntryTest.h"

#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "support/WidgetEvents.h"
#include "support/globals/ModalWatcher.h"

#include <QCloseEvent>
#include <QDateTime>

namespace {

const QString kDateRefusal = QStringLiteral("0|栏目[日期]输入的应该为日期格式,如[2006-08-08]");
const QString kNumberRefusal = QStringLiteral("0|栏目[金额]必须输入数字格式:[0-9],如 1234");
const QString kCloseQuestion =
    QStringLiteral("修改的内容还没有保存，是否保存？保存修改请点击【是】，不保存修改请点击【否】，返回继续修改请点击【取消】");

} // namespace

class EntryInputTest : public RecordEntryTest
{
protected:
    void SetUp() override
    {
        RecordEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto ledger = newKeyAndNameLedger("KH", "客户");
        const auto add = [&](const char *name, const char *caption, qint16 type) {
            ledger->Fields_().Add(name, caption, type, 0, false, QString(), false, true, false, false, QString(), 5,
                                  QString(), "KH");
        };
        add("DH", "电话", -2);
        add("JE", "金额", -1);
        add("RQ", "日期", -5);
        add("JS", "件数", 0);
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        reloadCatalogues();
    }

    // The entry window opened on 客户 in the state, as its record window opens it.
    ReportingEntryWindow *openCustomer(qint32 state = 5) { return openEntry(state, openLedger("KH")->FormConfig()); }

    static void type(Frm_EditRecord *window, const QString &field, const QString &text)
    {
        typeField(window->editor(), field, text);
    }

    static QString cellText(Frm_EditRecord *window, const QString &field)
    {
        const auto [col, row] = cellOf(window->editor(), field);
        return window->editor()->readCellText(row, col);
    }

    QStringList tipTexts() const
    {
        QStringList texts;
        for (const auto &tip : messages->tips)
            texts << QString::number(tip.kind) + "|" + tip.text;
        return texts;
    }

    // The stored rows of 客户, "MC|DH|JE" in key order.
    QStringList storedCustomers()
    {
        QStringList rows;
        for (ado::RecordsetPtr rs = open("SELECT MC, DH, JE FROM KH ORDER BY ID_XH", ado::adLockReadOnly); !rs->Eof();
             rs->MoveNext())
            rows << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString() + "|"
                        + rs->Field(2).Value().toString();
        return rows;
    }

    QVariant storedDate(const QString &name)
    {
        ado::RecordsetPtr rs = open("SELECT RQ FROM KH WHERE MC = '" + name + "'", ado::adLockReadOnly);
        if (rs->Eof()) {
            ADD_FAILURE() << "no record " << name.toStdString();
            return QVariant();
        }
        return rs->Field(0).Value();
    }

    // The window system's close request, as the window's own close button sends it.
    static void closeFromTitleBar(QWidget *window)
    {
        QCloseEvent request;
        QApplication::sendEvent(window, &request);
    }

private:
    // A message box no test expects fails the test instead of waiting for an answer.
    ModalWatcher m_unexpectedBoxes;
};

TEST_P(EntryInputTest, EveryCommonWayOfWritingADateStoresThatDate)
{
    const QDate day(2026, 1, 15);
    const struct
    {
        const char *typed;
        QDateTime stored; // invalid: the column stays empty
    } cases[] = {
        {"2026-01-15", QDateTime(day, QTime(0, 0))},
        {"2026/1/15", QDateTime(day, QTime(0, 0))},
        {"2026.01.15", QDateTime(day, QTime(0, 0))},
        {"20260115", QDateTime(day, QTime(0, 0))},
        {"2026-01-15 13:45", QDateTime(day, QTime(13, 45))},
        {"2026/1/15 13:45:30", QDateTime(day, QTime(13, 45, 30))},
        {"2026.01.15 08:05", QDateTime(day, QTime(8, 5))},
        {"", QDateTime()},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString name = QStringLiteral("客户%1").arg(++n);
        ReportingEntryWindow *window = openCustomer();
        type(window, "MC", name);
        type(window, "RQ", QString::fromUtf8(c.typed));
        clickWidget(window->QvBut_Update);
        EXPECT_FALSE(window->isVisible()) << "the record was stored and the window closed";
        const QVariant stored = storedDate(name);
        if (c.stored.isValid()) {
            EXPECT_EQ(stored.toDateTime().toString("yyyy-MM-dd HH:mm:ss"), c.stored.toString("yyyy-MM-dd HH:mm:ss"));
        } else {
            EXPECT_TRUE(stored.isNull()) << stored.toString().toStdString();
        }
    }
    EXPECT_TRUE(messages->tips.isEmpty());
}

TEST_P(EntryInputTest, TextThatIsNoDateIsToldAndNothingTypedIsLostOrStored)
{
    for (const char *typed : {"明天", "2026-02-30", "13:45", "2026-13-01"}) {
        SCOPED_TRACE(typed);
        messages->tips.clear();
        ReportingEntryWindow *window = openCustomer();
        type(window, "MC", "甲");
        type(window, "DH", "5550123");
        type(window, "RQ", QString::fromUtf8(typed));
        clickWidget(window->QvBut_Update);
        EXPECT_EQ(tipTexts(), QStringList({kDateRefusal}));
        ASSERT_TRUE(window->isVisible());
        EXPECT_TRUE(storedCustomers().isEmpty());
        EXPECT_EQ(cellText(window, "MC"), "甲");
        EXPECT_EQ(cellText(window, "DH"), "5550123");
        EXPECT_EQ(cellText(window, "RQ"), QString::fromUtf8(typed));
        // Pressed again, still refused: the refused date is never stored.
        clickWidget(window->QvBut_Update);
        EXPECT_TRUE(storedCustomers().isEmpty());

        // Put right, the record is stored once, with what was typed.
        type(window, "RQ", "2026-01-15");
        clickWidget(window->QvBut_Update);
        EXPECT_EQ(storedCustomers(), QStringList({"甲|5550123|"}));
        EXPECT_EQ(storedDate("甲").toDateTime().date(), QDate(2026, 1, 15));
        exec("DELETE FROM KH");
    }
}

TEST_P(EntryInputTest, LettersInTheAmountAreToldAndNothingWrongIsStored)
{
    ReportingEntryWindow *window = openCustomer();
    type(window, "MC", "乙");
    type(window, "JE", "12ab3");
    EXPECT_TRUE(tipTexts().contains(kNumberRefusal)) << "the letters did not vanish without a word";
    EXPECT_EQ(cellText(window, "JE"), "123");

    // What the cell lets in but is no number is refused at the update.
    messages->tips.clear();
    type(window, "JE", "-");
    clickWidget(window->QvBut_Update);
    EXPECT_EQ(tipTexts(), QStringList({kNumberRefusal}));
    EXPECT_TRUE(storedCustomers().isEmpty());
    EXPECT_EQ(cellText(window, "JE"), "-");

    // Digits, a sign and a decimal point are no refusal.
    messages->tips.clear();
    type(window, "JE", "-12.5");
    EXPECT_TRUE(messages->tips.isEmpty());
    clickWidget(window->QvBut_Update);
    EXPECT_EQ(storedCustomers(), QStringList({"乙||-12.5"}));
}

TEST_P(EntryInputTest, AFractionUnderAWholeNumberColumnIsToldAndNothingIsStored)
{
    for (const char *typed : {"3.5", "12.5", "-0.5"}) {
        SCOPED_TRACE(typed);
        messages->tips.clear();
        ReportingEntryWindow *window = openCustomer();
        type(window, "MC", "丁");
        type(window, "JS", QString::fromUtf8(typed));
        clickWidget(window->QvBut_Update);
        EXPECT_EQ(tipTexts(), QStringList({QStringLiteral("0|栏目[件数]必须输入数字格式:[0-9],如 1234")}));
        EXPECT_TRUE(storedCustomers().isEmpty());
        EXPECT_EQ(cellText(window, "JS"), QString::fromUtf8(typed));
        // Put right, the whole number is stored as typed.
        type(window, "JS", "12");
        clickWidget(window->QvBut_Update);
        EXPECT_EQ(scalar("SELECT JS FROM KH WHERE MC = '丁'").toDouble(), 12.0);
        exec("DELETE FROM KH");
    }
}

TEST_P(EntryInputTest, ClosingWithTypedTextAsksWhetherToSaveIt)
{
    const struct
    {
        const char *name;
        bool closeButton; // else the window's own close button in its title bar
        int answer;
        bool closed;
        QStringList stored;
    } cases[] = {
        {"是 at the close button", true, MessageBoxService::IdYes, true, {"丙|5550123|"}},
        {"否 at the close button", true, MessageBoxService::IdNo, true, {}},
        {"取消 at the close button", true, MessageBoxService::IdCancel, false, {}},
        {"是 at the title bar", false, MessageBoxService::IdYes, true, {"丙|5550123|"}},
        {"否 at the title bar", false, MessageBoxService::IdNo, true, {}},
        {"取消 at the title bar", false, MessageBoxService::IdCancel, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM KH");
        MessageBoxService::clear();
        ReportingEntryWindow *window = openCustomer();
        type(window, "MC", "丙");
        type(window, "DH", "5550123");
        MessageBoxService::queueAnswer(c.answer);
        if (c.closeButton)
            clickWidget(window->QvBut_close);
        else
            closeFromTitleBar(window);
        ASSERT_EQ(prompts(), QStringList({kCloseQuestion}));
        EXPECT_EQ(MessageBoxService::requests().first().style, 3 + 32) << "是, 否 and 取消 with the question mark";
        ASSERT_EQ(!window->isVisible(), c.closed);
        EXPECT_EQ(storedCustomers(), c.stored);
        if (!c.closed) {
            EXPECT_EQ(cellText(window, "MC"), "丙") << "the typed text stays";
            EXPECT_EQ(cellText(window, "DH"), "5550123");
        }
    }
}

TEST_P(EntryInputTest, ClosingAsksOnlyForTextNotStored)
{
    // Opened and closed untouched, or with a cell typed back to what it held: nothing is asked.
    exec("INSERT INTO KH (MC, DH) VALUES ('丁', '123')");
    for (qint32 state : {5, 6}) {
        SCOPED_TRACE(state);
        ReportingEntryWindow *window = openCustomer(state);
        if (state == 6) {
            type(window, "DH", "456");
            type(window, "DH", "123");
        }
        clickWidget(window->QvBut_close);
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_TRUE(prompts().isEmpty());

    // Text still being typed in its cell counts.
    ReportingEntryWindow *typing = openCustomer();
    const auto [col, row] = cellOf(typing->editor(), "MC");
    ASSERT_TRUE(doubleClickCell(typing->editor()->fpSpd_Edit, col, row));
    typeKeys(typing, "戊");
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    closeFromTitleBar(typing);
    EXPECT_EQ(prompts(), QStringList({kCloseQuestion}));
    EXPECT_EQ(storedCustomers(), QStringList({"丁|123|", "戊||"}));

    // Stored with the window kept open: closing then asks nothing.
    MessageBoxService::clear();
    ReportingEntryWindow *kept = openCustomer();
    tickQvCheck(kept->QvOpt_NotClose);
    type(kept, "MC", "己");
    clickWidget(kept->QvBut_Update);
    ASSERT_TRUE(kept->isVisible());
    clickWidget(kept->QvBut_close);
    EXPECT_FALSE(kept->isVisible());
    EXPECT_TRUE(prompts().isEmpty());

    // A 是 whose record is refused keeps the window open with what was typed.
    ReportingEntryWindow *refused = openCustomer();
    type(refused, "MC", "庚");
    type(refused, "RQ", "明天");
    MessageBoxService::queueAnswer(MessageBoxService::IdYes);
    clickWidget(refused->QvBut_close);
    ASSERT_TRUE(refused->isVisible());
    EXPECT_TRUE(tipTexts().contains(kDateRefusal));
    EXPECT_EQ(cellText(refused, "RQ"), "明天");
    EXPECT_EQ(storedCustomers(), QStringList({"丁|123|", "戊||", "己||"}));

    // Escape closes nothing and drops nothing.
    MessageBoxService::clear();
    pressKey(refused, Qt::Key_Escape);
    EXPECT_TRUE(refused->isVisible());
    EXPECT_EQ(cellText(refused, "MC"), "庚");
    EXPECT_TRUE(prompts().isEmpty());
    MessageBoxService::queueAnswer(MessageBoxService::IdNo);
    clickWidget(refused->QvBut_close);
    EXPECT_FALSE(refused->isVisible());
}

TEST_P(EntryInputTest, AClickIntoACellTakesTheKeysThatFollow)
{
    ReportingEntryWindow *window = openCustomer();
    // Each cell clicked, then typed into straight away: the first key lands in the clicked cell.
    const struct
    {
        const char *field;
        const char *typed;
    } clicks[] = {{"DH", "5550123"}, {"MC", "丙"}, {"JE", "12"}, {"RQ", "2026-01-15"}};
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.field);
        const auto [col, row] = cellOf(window->editor(), c.field);
        ASSERT_TRUE(clickCell(window->editor()->fpSpd_Edit, col, row));
        typeKeys(window, QString::fromUtf8(c.typed));
    }
    // A click on a field's caption ("电话:") means its field: the keys go there, not into the cell
    // that was active before.
    {
        const auto [col, row] = cellOf(window->editor(), "MC");
        ASSERT_TRUE(clickCell(window->editor()->fpSpd_Edit, col, row));
        const auto [phoneCol, phoneRow] = cellOf(window->editor(), "DH");
        ASSERT_EQ(window->editor()->fpSpd_Edit->sheet()->text(phoneCol - 1, phoneRow), "电话:");
        ASSERT_TRUE(clickCell(window->editor()->fpSpd_Edit, phoneCol - 1, phoneRow));
        QWidget *cell = QApplication::focusWidget();
        ASSERT_TRUE(cell);
        pressKey(cell, Qt::Key_A, Qt::ControlModifier);
        typeKeys(cell, "5550199");
    }
    clickWidget(window->QvBut_Update);
    EXPECT_EQ(storedCustomers(), QStringList({"丙|5550199|12"}));
    EXPECT_EQ(storedDate("丙").toDateTime().date(), QDate(2026, 1, 15));
}

// The record scroll button 向后 with typed text: the closing's question first. 是 stores it and moves,
// 否 moves leaving the record as stored, 取消 stays on the record with the text; a value the save
// refuses keeps the text on the record it was typed into.
TEST_P(EntryInputTest, MovingToAnotherRecordAsksAboutTypedText)
{
    const struct
    {
        const char *name;
        QString amount; // typed into 金额 as well, when not empty
        int answer;
        QStringList stored;
        QString shownName; // the record shown afterwards
    } cases[] = {
        {"是", "", MessageBoxService::IdYes, {"甲|777|", "乙||"}, "乙"},
        {"否", "", MessageBoxService::IdNo, {"甲||", "乙||"}, "乙"},
        {"取消", "", MessageBoxService::IdCancel, {"甲||", "乙||"}, "甲"},
        {"是, refused", "-", MessageBoxService::IdYes, {"甲||", "乙||"}, "甲"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM KH");
        exec("INSERT INTO KH (MC) VALUES ('甲')");
        exec("INSERT INTO KH (MC) VALUES ('乙')");
        ReportingEntryWindow *window = openCustomer(6);
        ASSERT_EQ(cellText(window, "MC"), "甲");
        type(window, "DH", "777");
        if (!c.amount.isEmpty())
            type(window, "JE", c.amount);
        QvButton *next = nullptr;
        for (QvButton *button : window->editor()->QvBut_Scroll)
            if (button->isVisible() && button->toolTip() == "向后")
                next = button;
        ASSERT_NE(next, nullptr);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(c.answer);

        clickWidget(next);

        EXPECT_EQ(prompts(), QStringList({kCloseQuestion}));
        EXPECT_EQ(storedCustomers(), c.stored);
        EXPECT_EQ(cellText(window, "MC"), c.shownName);
        if (c.shownName == "甲")
            EXPECT_EQ(cellText(window, "DH"), "777") << "the typed text stays";
        else
            EXPECT_EQ(cellText(window, "DH"), "");
        window->hide();
    }
}

TEST_P(EntryInputTest, NumbersAreStoredAsTypedOrRefusedWithTheFieldAndNothingIsWritten)
{
    const struct
    {
        const char *field;
        const char *typed;
        const char *refusal; // empty: stored
        double stored;
    } cases[] = {
        {"JS", "9999999999", "0|栏目[件数]的值[9999999999]超出整数范围", 0},
        {"JS", "100000000000000000000", "0|栏目[件数]的值[100000000000000000000]超出整数范围", 0},
        {"JS", "-2147483649", "0|栏目[件数]的值[-2147483649]超出整数范围", 0},
        {"JS", "1e10", "0|栏目[件数]的值[1e10]超出整数范围", 0},
        {"JS", "2147483647", "", 2147483647.0},
        {"JS", "-2147483648", "", -2147483648.0},
        {"JE", "1e20", "", 1e20},
        {"JE", "-2.5E-3", "", -0.0025},
        {"JE", "123456789012345678901", "", 123456789012345678901.0},
        {"JE", "1,234.5", "", 1234.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        exec("DELETE FROM KH");
        exec("INSERT INTO KH (MC, DH, JS) VALUES ('旧', '111', 5)");
        const QString typed = QString::fromUtf8(c.typed);
        for (qint32 state : {5, 6}) {
            SCOPED_TRACE(state);
            messages->tips.clear();
            ReportingEntryWindow *window = openCustomer(state);
            const QString name = state == 5 ? QStringLiteral("新") : QStringLiteral("旧");
            if (state == 5)
                type(window, "MC", name);
            type(window, "DH", "222");
            type(window, c.field, typed);
            EXPECT_EQ(cellText(window, c.field), typed) << "nothing typed is cut";
            clickWidget(window->QvBut_Update);
            const QString value = "SELECT " + QString::fromLatin1(c.field) + " FROM KH WHERE MC = '" + name + "'";
            if (*c.refusal) {
                EXPECT_EQ(tipTexts(), QStringList({QString::fromUtf8(c.refusal)}));
                ASSERT_TRUE(window->isVisible());
                EXPECT_EQ(storedCustomers(), QStringList({"旧|111|"})) << "no row and no changed value";
                // Put right, the record is stored once, with what was typed.
                type(window, c.field, "12");
                clickWidget(window->QvBut_Update);
                EXPECT_EQ(scalar(value).toDouble(), 12.0);
                EXPECT_EQ(scalar("SELECT COUNT(*) FROM KH").toInt(), state == 5 ? 2 : 1);
            } else {
                EXPECT_TRUE(messages->tips.isEmpty()) << tipTexts().join(' ').toStdString();
                EXPECT_EQ(scalar(value).toDouble(), c.stored);
            }
            window->hide();
            exec("DELETE FROM KH WHERE MC <> '旧'");
            exec("UPDATE KH SET DH = '111', JS = 5, JE = NULL");
        }
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(EntryInputTest);
