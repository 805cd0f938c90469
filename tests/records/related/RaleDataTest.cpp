// The related data window: opened by a record window's related-table buttons and its "SubList" action,
// its caption, condition and bar, adding with the key value or the values of new records, saving with
// the current record's empty texts, deleting at once, and the user's rights; on both engines.

#include "RelatedListFixture.h"

#include "records/related/frm_RaleData.h"

#include "db/DefuleValue_Cls.h"
#include "ledger/DB_TbaleKey.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/FunForm_cls.h"
#include "widgets/WindowRegistry.h"

#include <QCoreApplication>
#include <QDate>
#include <QShowEvent>
#include <QTimer>

#include <functional>

namespace {

// The window as the record window opens it: the test looks at it once it is shown, then closes it
// with its "关闭" button.
class ShownRaleData : public frm_RaleData
{
public:
    using frm_RaleData::frm_RaleData;
    // Static because the window is created by the registered factory, leaving the test no object
    // on which to set a callback beforehand.
    static inline std::function<void(frm_RaleData *)> whenShown;
    static inline int shown = 0;

protected:
    void showEvent(QShowEvent *event) override
    {
        frm_RaleData::showEvent(event);
        ++shown;
        // Delayed until the event loop runs again, so the window is fully shown and its modal
        // state can be read. With this as context, the call is dropped if the window is destroyed
        // first.
        QTimer::singleShot(0, this, [this] {
            if (whenShown)
                whenShown(this);
            QvButton *close = nullptr;
            for (QvButton *button : QvBut_Option) {
                if (!button->isHidden() && button->Caption() == "关闭")
                    close = button;
            }
            EXPECT_TRUE(clickWidget(close));
            // Fallback for a button that did nothing: a modal window left open would keep the test
            // waiting forever.
            if (isVisible()) {
                ADD_FAILURE() << "关闭 did not close the window";
                this->close();
            }
        });
    }
};

// Fixture with two ways to a window. Through the record window, the registered subclass appears
// modally and closes itself; through byKey() and byCondition(), a plain window stays open for the
// test to work on.
class RaleDataTest : public RelatedListFixture
{
protected:
    void SetUp() override
    {
        RelatedListFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ShownRaleData::whenShown = nullptr;
        ShownRaleData::shown = 0;
        // The record window asks the registry for this name, so registering the subclass under it
        // is what puts the test's hook into the real opening path.
        WindowRegistry::Register("frm_RaleData", [](QWidget *parent) { return new ShownRaleData(parent); });
    }
    void TearDown() override
    {
        // The callback may hold references to a test's local variables, which are gone by now.
        ShownRaleData::whenShown = nullptr;
        // The windows are destroyed before the base fixture is torn down, not afterwards with the
        // members.
        m_windows.clear();
        RelatedListFixture::TearDown();
    }

    // What a test reads of a window while it is shown.
    struct Seen
    {
        QString caption;
        QString where;
        QStringList buttons; // captions, "-" before a disabled one
        QStringList names;
    };
    // Takes a copy of what the window shows, so that it can be compared after the window has
    // closed. Along the way it checks that each listed button's tooltip equals its caption.
    static Seen seen(frm_RaleData *window)
    {
        Seen s;
        s.caption = window->windowTitle();
        s.where = window->config() ? window->config()->SQLHasWhere : QString();
        // Starts at 1, leaving the first element out, so position 1 of QvBut_Option is the first
        // entry of the list.
        for (qsizetype i = 1; i < window->QvBut_Option.size(); ++i) {
            const QvButton *button = window->QvBut_Option.at(i);
            s.buttons << (button->isEnabled() ? QString() : QStringLiteral("-")) + button->Caption();
            EXPECT_EQ(button->toolTip(), button->Caption());
        }
        s.names = names(window);
        return s;
    }
    static QStringList names(frm_RaleData *window)
    {
        const spread::SheetModel &sheet = *window->fpSpd_Grid->sheet();
        QStringList values;
        // The column is found by its data field, not by position. A window without an MC column
        // gives an empty list.
        for (int col = 1; col <= sheet.maxCols(); ++col)
            if (sheet.colDataField(col).compare("MC", Qt::CaseInsensitive) == 0)
                for (int row = 1; row <= sheet.maxRows(); ++row)
                    values << sheet.text(col, row);
        return values;
    }
    // Finds the button by the command number in its Tag. The tests use 50 to add, 51 to save and
    // 52 to delete; a missing button is a failure, not a silent no-op.
    static void press(frm_RaleData *window, int command)
    {
        for (QvButton *button : window->QvBut_Option)
            if (button->property("Tag").toString() == QString::number(command)) {
                clickWidget(button);
                return;
            }
        ADD_FAILURE() << "no button " << command;
    }
    static void clickRelatedButton(Frm_Grid *window, const QString &table)
    {
        // Here the Tag holds the related table's name. The function returns right after the click,
        // which comes back only once the modal window has closed, and does not go on with the
        // button list.
        for (QvButton *button : window->QvButRale)
            if (button->property("Tag").toString() == table) {
                clickWidget(button);
                return;
            }
        ADD_FAILURE() << "no button leads to " << table.toStdString();
    }

    // A window set up on FJ for 甲's key (or the condition) and loaded, as its first activation does.
    frm_RaleData *byKey(bool readOnly = false, const QString &value = QString())
    {
        // The fixture owns the window, so a test may open several and use the raw pointers until
        // TearDown.
        m_windows.push_back(std::make_unique<frm_RaleData>());
        frm_RaleData *window = m_windows.back().get();
        auto relation = std::make_shared<DB_TbaleKey>();
        relation->tType = 1;
        // An empty value means 甲's key; pass otherKey for the record without attachments.
        window->SetConfig("FJ", "P_ID", value.isEmpty() ? key : value, QVariant::fromValue(relation), readOnly);
        window->GetData();
        window->show();
        return window;
    }
    frm_RaleData *byCondition(const std::shared_ptr<FunForm_cls> &parent)
    {
        m_windows.push_back(std::make_unique<frm_RaleData>());
        frm_RaleData *window = m_windows.back().get();
        // No key value or relation is given here, only the condition and the parent's
        // configuration, so new records get their values from the stored settings.
        window->SetConfigWhere("FJ", "P_ID=" + key, false, QVariant::fromValue(parent));
        window->GetData();
        window->show();
        return window;
    }
    // Clicks the row's name, which makes its record the current one.
    static void chooseRow(frm_RaleData *window, int row)
    {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(clickCell(window->fpSpd_Grid, nameCol(window), row));
    }
    // Types the name into the row's cell.
    static void typeName(frm_RaleData *window, int row, const QString &name)
    {
        // typeIntoCell counts rows and columns from 0 and takes the row first, whereas clickCell
        // counts from 1 and takes the column first.
        ASSERT_TRUE(typeIntoCell(window->fpSpd_Grid, row - 1, nameCol(window) - 1, name));
    }
    static int nameCol(frm_RaleData *window)
    {
        const spread::SheetModel &sheet = *window->fpSpd_Grid->sheet();
        for (int col = 1; col <= sheet.maxCols(); ++col)
            if (sheet.colDataField(col).compare("MC", Qt::CaseInsensitive) == 0)
                return col;
        ADD_FAILURE() << "no name column";
        // Column 1 lets the caller go on after the failure has been recorded.
        return 1;
    }

private:
    std::vector<std::unique_ptr<frm_RaleData>> m_windows;
};

TEST_P(RaleDataTest, TheRecordWindowOpensItForARelationOrACondition)
{
    addAttachment("附一", key);
    addAttachment("附二", otherKey);
    exec("INSERT INTO CK (MC) VALUES ('一号库')");
    // The subquery must yield a single value, so this relies on CK holding just the one record
    // inserted above.
    exec("UPDATE JZ SET CK = (SELECT ID_XH FROM CK)");
    const QString store = scalar("SELECT ID_XH FROM CK").toString();
    // With a relation the caption carries the key field and its value; with the action's bare
    // condition it is only the table's caption. Adding is disabled when the window shows a parent,
    // and a read-only opening leaves just closing and refreshing.
    const struct
    {
        const char *name;
        bool readOnly;
        const char *button; // empty: the "SubList" action
        Seen expected;
    } cases[] = {
        {"a child's button", false, "FJ",
         {"附件[记账号=" + key + " ]", "P_ID=" + key, {"关闭", "刷新", "保存", "增加", "删除"}, {"附一"}}},
        {"a parent's button", false, "CK",
         {"仓库[序号=" + store + " ]", "ID_XH=" + store, {"关闭", "刷新", "保存", "-增加", "删除"}, {"一号库"}}},
        {"a read-only window's button", true, "FJ", {"附件[记账号=" + key + " ]", "P_ID=" + key, {"关闭", "刷新"}, {"附一"}}},
        {"the SubList action", false, "", {"附件", "P_ID=" + otherKey, {"关闭", "刷新", "保存", "增加", "删除"}, {"附二"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_Grid *window = openLedger("JZ", c.readOnly);
        // Row 1 is 甲, whose key the button cases expect. The action case passes otherKey instead,
        // which shows that the given condition counts and not the current row.
        clickRow(window, 1);
        Seen got;
        bool modal = false;
        // Everything is read inside the callback, because the window is closed by the time the
        // click or the action returns.
        ShownRaleData::whenShown = [&](frm_RaleData *shown) {
            got = seen(shown);
            modal = shown->isModal();
        };
        // Reset for each case, so the count of 1 means opened once by this case.
        ShownRaleData::shown = 0;
        if (QString(c.button).isEmpty())
            window->ActionOrder("SubList", "FJ", "P_ID=" + otherKey);
        else
            clickRelatedButton(window, c.button);
        EXPECT_EQ(ShownRaleData::shown, 1);
        EXPECT_TRUE(modal);
        EXPECT_EQ(got.caption, c.expected.caption);
        EXPECT_EQ(got.where, c.expected.where);
        EXPECT_EQ(got.buttons, c.expected.buttons);
        EXPECT_EQ(got.names, c.expected.names);
    }
    EXPECT_TRUE(tipTexts().isEmpty()) << tipTexts().join('|').toStdString();
}

TEST_P(RaleDataTest, TheKeyValueReachesTheConditionAsALiteralOfTheFieldsType)
{
    auto orders = newKeyAndNameLedger("DD", "订单");
    orders->Fields_().Add("KHBH", "客户编号", -2, 0, false, QString(), false, true, false, false, QString(), 5, QString(),
                          "DD");
    // The field has to exist in the database before the inserts below, and the catalogues are
    // reloaded so that the window finds the new ledger.
    ASSERT_TRUE(orders->SaveFieldsToDB());
    reloadCatalogues();
    exec("INSERT INTO DD (MC, KHBH) VALUES ('一', 'A01')");
    exec("INSERT INTO DD (MC, KHBH) VALUES ('二', 'A''01')");
    // Doubled apostrophes in SQL: the stored text is x' OR '1'='1.
    exec("INSERT INTO DD (MC, KHBH) VALUES ('三', 'x'' OR ''1''=''1')");
    // The value becomes one quoted literal with its apostrophes doubled, so A'01 gives 'A''01'. If
    // the third value were inserted as it stands, the condition would hold for all three orders
    // instead of one.
    const struct
    {
        const char *value;
        const char *where;
        QStringList names;
    } cases[] = {
        {"A01", "KHBH='A01'", {"一"}},
        {"A'01", "KHBH='A''01'", {"二"}},
        {"x' OR '1'='1", "KHBH='x'' OR ''1''=''1'", {"三"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        frm_RaleData window;
        window.SetConfig("DD", "KHBH", c.value, QVariant(), false);
        // The caption shows the value as given; the doubling belongs to the condition alone.
        EXPECT_EQ(window.windowTitle(), QString("订单[客户编号=") + c.value + " ]");
        EXPECT_EQ(window.config()->SQLHasWhere, c.where);
        window.GetData();
        EXPECT_EQ(names(&window), c.names);
    }
}

TEST_P(RaleDataTest, AddedRecordsTakeTheKeyValueOrTheSettingsValues)
{
    Frm_Grid *grid = openLedger("JZ");
    clickRow(grid, 1);
    const std::shared_ptr<FunForm_cls> parent = grid->FormConfig();
    // The settings key is the parent configuration's KeyStr followed by both table names, JZ and
    // FJ. MC gets a typed text, YC the parent's MC and RQ today's date, while P_ID names a field
    // the parent does not have.
    conn->ExecuteBound("INSERT INTO TSysSetting (SETKEy, SetValueS) VALUES (?1, ?2)",
                       {parent->KeyStr + "JZFJ", "MC=输入.....新;YC=MC;RQ=系统.....[当天];P_ID=NOFIELD"});
    // Both cases run with the settings stored. By key they are ignored and only P_ID is filled; by
    // condition MC becomes 新 and YC 甲, and P_ID stays empty because NOFIELD gives no value.
    const struct
    {
        const char *name;
        bool condition;
        QString mc, yc, link;
    } cases[] = {
        {"by key", false, "", "", key},
        {"by condition with settings", true, "新", "甲", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the table empty, so the one row read back is the one this case added.
        exec("DELETE FROM FJ");
        frm_RaleData *window = c.condition ? byCondition(parent) : byKey();
        press(window, 50);
        EXPECT_EQ(window->fpSpd_Grid->sheet()->maxRows(), 1);
        // Adding only puts a row into the grid; the record is read from the database after this
        // save.
        press(window, 51);
        ado::RecordsetPtr rs = open("SELECT MC, YC, P_ID, RQ FROM FJ", ado::adLockReadOnly);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Field(0).Value().toString(), c.mc);
        EXPECT_EQ(rs->Field(1).Value().toString(), c.yc);
        EXPECT_EQ(rs->Field(2).Value().toString(), c.link);
        // RQ is filled from the settings only, so it is null by key and has a value by condition.
        EXPECT_EQ(rs->Field(3).Value().isNull(), !c.condition);
    }
    EXPECT_TRUE(userLog.isEmpty()) << "this window's save writes no log";
}

TEST_P(RaleDataTest, SavingEmptiesOnlyTheCurrentRecordsNullTexts)
{
    addAttachment("附一", key);
    addAttachment("附二", key);
    frm_RaleData *window = byKey();
    // Row 2 is typed last and is therefore the current record when saving.
    for (int row : {1, 2})
        typeName(window, row, QStringLiteral("改%1").arg(row));
    press(window, 51);
    EXPECT_EQ(column("SELECT MC FROM FJ ORDER BY MC"), (QStringList{"改1", "改2"}));
    // Both records started with a null YC. The save turns it into an empty text for 改2 only, and
    // 改1 keeps its null although its name was saved too.
    EXPECT_EQ(scalar("SELECT Count(*) FROM FJ WHERE MC = '改1' AND YC IS NULL").toInt(), 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM FJ WHERE MC = '改2' AND YC = ''").toInt(), 1);
}

TEST_P(RaleDataTest, ASaveTheDatabaseRefusesLandsNothing)
{
    addAttachment("附一", key);
    addAttachment("附二", key);
    frm_RaleData *window = byKey();
    typeName(window, 1, "改一");
    // The same name twice in one save is what the database refuses. The first row must not land on
    // its own either.
    typeName(window, 2, "改一");
    press(window, 51);
    EXPECT_EQ(attachmentsOf(key), (QStringList{"附一", "附二"}));
    // YC is still null in both records, so the emptying of the current record's texts was not kept
    // either.
    EXPECT_EQ(scalar("SELECT Count(*) FROM FJ WHERE YC IS NOT NULL").toInt(), 0);
}

TEST_P(RaleDataTest, DeletingGoesToTheDatabaseAtOnce)
{
    for (const char *name : {"附一", "附二", "附三"})
        addAttachment(name, key);
    // Without an active row (乙 has no records) only the notice comes.
    frm_RaleData *empty = byKey(false, otherKey);
    // Makes sure the case is really the one without an active row; otherwise the delete below
    // would test something else.
    ASSERT_LE(empty->fpSpd_Grid->activeRow(), 0);
    // Queued before the press, so the notice is answered without a user.
    MessageBoxService::queueAnswer(1);
    press(empty, 52);
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "请选择需要修改的记录.");
    EXPECT_EQ(MessageBoxService::requests().at(0).style, 64);
    EXPECT_EQ(attachmentsOf(key).size(), 3);
    EXPECT_TRUE(tipTexts().isEmpty()) << tipTexts().join('|').toStdString();
    // Forgets the notice, so the last check of this test covers only the two real deletes.
    MessageBoxService::clear();
    frm_RaleData *window = byKey();

    // The last row: the first one is selected afterwards.
    chooseRow(window, 3);
    // No save is pressed after this, yet the database list below is already one shorter.
    press(window, 52);
    EXPECT_EQ(names(window), (QStringList{"附一", "附二"}));
    EXPECT_EQ(attachmentsOf(key), (QStringList{"附一", "附二"}));
    EXPECT_EQ(window->fpSpd_Grid->activeRow(), 1);
    // Deletes from the top this time: 附一 goes and 附二 moves up, in the grid as in the table.
    chooseRow(window, 1);
    press(window, 52);
    EXPECT_EQ(attachmentsOf(key), QStringList{"附二"});
    EXPECT_EQ(names(window), QStringList{"附二"});
    EXPECT_TRUE(tipTexts().isEmpty()) << tipTexts().join('|').toStdString();
    // Neither delete asked for confirmation.
    EXPECT_TRUE(MessageBoxService::requests().isEmpty());
}

TEST_P(RaleDataTest, TheBarFollowsTheUsersLevelOnTheLedger)
{
    addAttachment("附一", key);
    // The masks act as rising levels, not separate switches: 2 allows saving, 4 also deleting, and
    // 8 alone allows everything. Admin has the full bar even with mask 0.
    const struct
    {
        const char *user;
        qint32 mask;
        QStringList buttons;
    } cases[] = {
        {"tester", 0, {"关闭", "刷新", "-保存", "-增加", "-删除"}},
        {"tester", 2, {"关闭", "刷新", "保存", "-增加", "-删除"}},
        {"tester", 4, {"关闭", "刷新", "保存", "-增加", "删除"}},
        {"tester", 8, {"关闭", "刷新", "保存", "增加", "删除"}},
        {"Admin", 0, {"关闭", "刷新", "保存", "增加", "删除"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.user).arg(c.mask).toStdString());
        // Signing in comes before the window is built, so that its bar is made for this user.
        signInAs(c.user, c.mask);
        EXPECT_EQ(seen(byKey()).buttons, c.buttons);
    }
}

TEST_P(RaleDataTest, ANonNumericTagIsAnOperationError)
{
    frm_RaleData *window = byKey();
    // Position 1 is the close button, the first entry in seen(). Its Tag is read as a command
    // number, so a text that is no number must end in exactly one tip.
    window->QvBut_Option.at(1)->setProperty("Tag", "x");
    clickWidget(window->QvBut_Option.at(1));
    EXPECT_EQ(tipTexts(), QStringList{"数据操作有误！请更正。"});
}

TEST_P(RaleDataTest, Screenshot)
{
    for (const char *name : {"附一", "附二", "附三"})
        addAttachment(name, key);
    Frm_Grid *grid = openLedger("JZ");
    clickRow(grid, 1);
    // Runs before the subclass presses the close button, so the picture shows the window as the
    // record window opened it.
    ShownRaleData::whenShown = [](frm_RaleData *shown) { screenshot(shown, "frm_RaleData"); };
    clickRelatedButton(grid, "FJ");
    // Without this check a window that never opened would pass unnoticed, with no picture taken.
    EXPECT_EQ(ShownRaleData::shown, 1);
}

KORVANE_INSTANTIATE_ON_ENGINES(RaleDataTest);

} // namespace
