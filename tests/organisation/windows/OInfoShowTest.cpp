// The node dialog on both engines: what counts as a change, the store per node type, a failed
// store, and leaving with "退出".

#include "OrganiseWindowFixture.h"

#include "organisation/windows/Frm_OInfoShow.h"

#include "controls/QvButton.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include "support/WidgetEvents.h"

namespace {

// Types into the node dialog as a user would, presses save or exit, and checks the notices, the
// dialog's visibility, the node's record and the database rows. The dialog works on a node of the
// chart, so an edit passes from its text fields to the stored row and the record when saving
// succeeds. Exit and a failed save must leave both untouched. A successful save closes the dialog,
// while a refused or failed one keeps it open.
class OInfoShowTest : public OrganiseWindowTest
{
protected:
    void SetUp() override
    {
        OrganiseWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        storeChart();
    }

    // Joins kind, title and text with bars, as in "2|保存提示|保存成功!", so one list comparison also
    // catches a missing or additional notice.
    QStringList noticeLines() const
    {
        QStringList lines;
        for (const TestMessageHandler::Tip &tip : messages->notices)
            lines << QString::number(tip.kind) + "|" + tip.title + "|" + tip.text;
        return lines;
    }

    // The father key is set before the node is handed over. EXPECT is used because a fatal ASSERT
    // can't stand in a function that returns a value. Showing the dialog gives the later
    // visibility checks a meaning.
    std::unique_ptr<Frm_OInfoShow> dialogOn(SysButton &node, const QString &fatherKey = QString())
    {
        auto dialog = std::make_unique<Frm_OInfoShow>();
        dialog->fKeyIS = fatherKey;
        EXPECT_TRUE(dialog->SetInfoOrganise(&node));
        dialog->show();
        return dialog;
    }
};

TEST_P(OInfoShowTest, OnlyTextsThatDifferFromTheRecordCountAsAChange)
{
    root->bVarObject->OrName = QStringLiteral("华东");
    // The order matters: the cases share one company row and it is not reset, so the case that
    // stores a phone comes last.
    const struct
    {
        const char *name;
        std::function<void(Frm_OInfoShow &)> edit;
        QString notice;
        QString storedPhone;
    } cases[] = {
        {"nothing typed", [](Frm_OInfoShow &) {}, "2|保存提示|设置没有被改动!", ""},
        {"a web address filled and cleared", [](Frm_OInfoShow &d) {
             // The field ends as empty as it began, so the save must see no change although it was
             // edited in between.
             typeInto(d.TxtUrl, "www");
             typeInto(d.TxtUrl, "");
         }, "2|保存提示|设置没有被改动!", ""},
        {"the Delete key", [](Frm_OInfoShow &d) {
             // Home puts the cursor before the "x" and Delete removes it, so "x8" becomes "8".
             typeInto(d.TxtPhone, "x8");
             pressKey(d.TxtPhone, Qt::Key_Home);
             pressKey(d.TxtPhone, Qt::Key_Delete);
         }, "2|保存提示|保存成功!", "8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->notices.clear();
        auto d = dialogOn(*root);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改信息"));
        c.edit(*d);
        clickWidget(d->QvButSave);
        EXPECT_EQ(noticeLines(), QStringList{c.notice});
        // An empty storedPhone also marks the cases where nothing is saved, and there the dialog
        // stays open.
        EXPECT_EQ(d->isVisible(), c.storedPhone.isEmpty());
        EXPECT_EQ(rows("SELECT COM_OrPhone FROM TSysOrCompanys"), QStringList{c.storedPhone});
    }
}

TEST_P(OInfoShowTest, ARenamedDepartmentKeepsItsKey)
{
    auto d = dialogOn(*research);
    typeInto(d->TxtName, QStringLiteral("开发部"));
    typeInto(d->TxtInfo, QStringLiteral("两行"));
    // Return must add a line break to the text, which the stored "两行\n简介" confirms.
    pressKey(d->TxtInfo, Qt::Key_Return);
    typeKeys(d->TxtInfo, QStringLiteral("简介"));
    clickWidget(d->QvButSave);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(rows("SELECT Dep_OrKey, Dep_OrName, Dep_OrInformation FROM TSysOrDepartMents WHERE Dep_OrName = '开发部'"),
              QStringList{keyOf(research) + QStringLiteral("|开发部|两行\n简介")});
    // The key was built from the old name and still starts with 研发部 after the rename to 开发部, so
    // links that use it stay valid.
    EXPECT_EQ(research->bVarObject->OrKey, QStringLiteral("研发部,部门,华东,公司"));
}

TEST_P(OInfoShowTest, ANewPostIsStoredUnderTheDepartmentGivenInFKeyIS)
{
    auto fresh = makeNode(QStringLiteral("助理"), OrPartVare_Cls::Post, research, 2);
    // The father key names the department that the new post's link row must carry.
    auto d = dialogOn(*fresh, keyOf(research));
    typeInto(d->TxtFax, QStringLiteral("020"));
    clickWidget(d->QvButSave);
    // Storing a post touches two tables: this one ties it to its department, and TSysOrStations
    // holds its own fields.
    EXPECT_EQ(rows("SELECT DS_OrDepKey FROM TSysOrDepStas WHERE DS_OrStaKey = " + literal(keyOf(fresh))),
              QStringList{keyOf(research)});
    EXPECT_EQ(rows("SELECT Sta_OrFax FROM TSysOrStations WHERE Sta_OrKey = " + literal(keyOf(fresh))),
              QStringList{"020"});
}

TEST_P(OInfoShowTest, ExitAndAFailedStoreLeaveTheRecordAsStored)
{
    auto d = dialogOn(*root);
    typeInto(d->TxtName, QStringLiteral("华南"));
    clickWidget(d->QvButExit);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(root->bVarObject->OrName, QStringLiteral("华东"));

    // A second dialog on the same node shows whether the discarded text leaked into the record.
    auto again = dialogOn(*root);
    EXPECT_EQ(again->TxtName->text(), QStringLiteral("华东"));
    typeInto(again->TxtName, QStringLiteral("华南"));
    failStatementsWith(QStringLiteral("TSysOrCompanys"));
    clickWidget(again->QvButSave);
    // Ends the forced failure before the last check, whose query names the same table.
    ado::SetStatementObserver({});
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(messages->notices.last().text, QStringLiteral("保存失败!"));
    EXPECT_EQ(root->bVarObject->OrName, QStringLiteral("华东"));
    // The typed name stays in the field although record and row keep the old one, so the user can
    // try again.
    EXPECT_EQ(again->TxtName->text(), QStringLiteral("华南"));
    EXPECT_EQ(rows("SELECT COM_OrName FROM TSysOrCompanys"), QStringList{QStringLiteral("华东")});
}

KORVANE_INSTANTIATE_ON_ENGINES(OInfoShowTest);

} // namespace
