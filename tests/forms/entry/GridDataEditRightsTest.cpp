// The form entry window for a user who is not the super user, on both engines: a field his data
// rights hide (物品 金额, bound at R4C1) is never read into the form's data set, its cell shows
// nothing, stays locked and records nothing, on every record; the super user's form shows it. A save
// writes only what his right level allows: a change needs the modify right, a new record the add
// right; anything else is refused with a word and nothing is stored.

#include "forms/entry/FormEntryTest.h"

#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "query/DB_TableData.h"

#include <optional>

namespace {

const QString kRefused = QStringLiteral("不允许更该内容,该操作被限制。");

class GridDataEditRightsTest : public FormEntryTest
{
protected:
    void SetUp() override
    {
        FormEntryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        storeForm();
        exec("INSERT INTO USE1 (MC, JE) VALUES ('p1', 11)");
        exec("INSERT INTO USE1 (MC, JE) VALUES ('p2', 22)");
        // The clerk's own data right on 物品: 金额 hidden.
        exec("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeData, URs_RightsTypeSelf, "
             "URs_RightsSQLTxt) VALUES ('Userclerk', 'USE1', 2, 3, 'JE')");
    }

    void TearDown() override
    {
        gCurrUser = &user;
        FormEntryTest::TearDown();
    }

    // A fresh signed-in account of that name, which reads its rights at its first question.
    void signIn(const QString &name)
    {
        account.emplace();
        account->uName = name;
        gCurrUser = &*account;
    }

    GridDataEditStandIn *openWithLevel(qint16 level)
    {
        GridDataEditStandIn *w = openForm(QString(), level);
        w->Form_Activate();
        messages->notices.clear();
        return w;
    }

    static QStringList columnsOf(GridDataEditStandIn *w)
    {
        QStringList names;
        const ado::RecordsetPtr rows = w->Form()->GetMainDBTable()->DataSource;
        for (int i = 0; rows && i < rows->Fields().Count(); ++i)
            names << rows->Fields().Item(i).Name().toUpper();
        return names;
    }

    // The rows of 物品 as "MC=JE", in key order.
    QString storedItems()
    {
        QStringList rows;
        for (const ado::RecordsetPtr rs = open("SELECT MC, JE FROM USE1 ORDER BY ID_XH"); !rs->Eof(); rs->MoveNext()) {
            const QVariant je = rs->Field(QStringLiteral("JE")).Value();
            rows << rs->Field(QStringLiteral("MC")).Value().toString() + "="
                        + (je.isNull() ? QString() : QString::number(je.toDouble()));
        }
        return rows.join(' ');
    }

    QStringList errors() const
    {
        QStringList texts;
        for (const TestMessageHandler::Error &error : messages->errors)
            texts << error.explanation + " " + error.detail;
        return texts;
    }

    std::optional<CUser_cls> account;
};

} // namespace

TEST_P(GridDataEditRightsTest, AHiddenFieldIsNeitherReadNorShownNorTaken)
{
    const struct
    {
        const char *user;
        bool hidden;
    } cases[] = {{"clerk", true}, {"admin", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        signIn(QString::fromUtf8(c.user));
        GridDataEditStandIn *w = openWithLevel(1);
        spread::SheetModel &sheet = *w->fpSpdGrid->sheet();
        EXPECT_EQ(columnsOf(w).contains("JE"), !c.hidden) << columnsOf(w).join(",").toStdString();
        EXPECT_TRUE(columnsOf(w).contains("MC"));
        for (const auto &[name, amount] : {std::pair{"p1", "11"}, std::pair{"p2", "22"}}) {
            EXPECT_EQ(sheet.text(1, 1), QString::fromUtf8(name));
            EXPECT_EQ(sheet.text(1, 4), c.hidden ? QString() : QString::fromUtf8(amount)) << name;
            EXPECT_EQ(sheet.tag(1, 4).isEmpty(), c.hidden) << name;
            EXPECT_EQ(sheet.isLocked(1, 4), c.hidden) << name;
            w->Form()->DbMoveNext(w->fpSpdGrid);
        }
        // The script's way in is closed too: the value goes nowhere.
        w->SetInputValue(keys[0] + ".JE", QStringLiteral("99"), false);
        EXPECT_EQ(sheet.text(1, 4).isEmpty(), c.hidden);
        EXPECT_EQ(w->FormWork()->SubUnits()->Count(), c.hidden ? 0 : 1);
        EXPECT_EQ(errors(), QStringList());
        closeWindow(w, !c.hidden);
    }
}

TEST_P(GridDataEditRightsTest, ASaveWritesOnlyWhatTheRightLevelAllows)
{
    const struct
    {
        const char *what;
        qint16 level; // 1 view, 2 modify, 8 add
        bool newRecord;
        bool stored;
    } cases[] = {
        {"look only: a change", 1, false, false},
        {"modify: a change", 3, false, true},
        {"modify: a new record", 3, true, false},
        {"add: a new record", 9, true, true},
        {"add: a change", 9, false, false},
    };
    signIn(QStringLiteral("clerk"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM USE1");
        if (!c.newRecord)
            exec("INSERT INTO USE1 (MC, JE) VALUES ('p1', 11)");
        const QString before = storedItems();
        GridDataEditStandIn *w = openWithLevel(c.level);
        edit(w, 1, 1, QStringLiteral("q1"));
        w->SaveFormData(QString());
        const QString after = c.newRecord ? QStringLiteral("q1=") : QStringLiteral("q1=11");
        EXPECT_EQ(storedItems(), c.stored ? after : before);
        QStringList notices;
        for (const TestMessageHandler::Tip &notice : messages->notices)
            notices << notice.text;
        EXPECT_EQ(notices, QStringList(c.stored ? QStringLiteral("保存成功") : kRefused));
        EXPECT_EQ(errors(), QStringList());
        EXPECT_EQ(w->HasUnsavedChanges(), !c.stored) << "a refused change stays to be put right or dropped";
        closeWindow(w, !c.stored);
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(GridDataEditRightsTest);
