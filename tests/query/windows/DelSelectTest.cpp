// The delete dialog worked with the mouse and the keyboard: the question naming the query, deletions
// one after another, the query's open record windows closed first, the notices, the user log, the
// start-page menus' function lists, the refresh when the dialog goes, and a delete that fails.

#include "SelectSetupTest.h"

#include "core/Twips.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "records/grid/Frm_Grid.h"

#include <QScopeGuard>

namespace {

class DelSelectTest : public SelectSetupTest
{
protected:
    static QStringList itemTexts(const QComboBox *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    static void chooseName(Frm_DelSelect *d, const QString &name)
    {
        ASSERT_GE(d->Cob_Reminds->findText(name), 0) << name.toStdString();
        ASSERT_TRUE(chooseComboText(d->Cob_Reminds, name));
    }

    // "确 定" on the chosen query, the question answered.
    static void deleteChosen(Frm_DelSelect *d, int answer = MessageBoxService::IdYes)
    {
        MessageBoxService::queueAnswer(answer);
        ASSERT_TRUE(clickWidget(d->QvBut_Ok));
    }

    qint32 rowsOf(const QString &id)
    {
        return scalar("SELECT COUNT(*) FROM TSysDBSelect WHERE SEL_XH = " + id).toInt();
    }

    QStringList menuLists()
    {
        QStringList lists;
        for (ado::RecordsetPtr rs = open("SELECT Mextend FROM TSysViewMenu ORDER BY Men_XH", ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            lists << rs->Field(0).Value().toString();
        return lists;
    }
};

} // namespace

TEST_P(DelSelectTest, QueriesAreDeletedOneAfterAnotherAndTheStartPageReloadsOnceWhenTheDialogGoes)
{
    const std::shared_ptr<RemindSub_Cls> a = savedQuery("甲");
    const std::shared_ptr<RemindSub_Cls> b = savedQuery("乙");
    savedQuery("丙");
    const QString ida = a->RemindID;
    const QString idb = b->RemindID;
    // Function lists naming the queries among others, and a number that only contains one's.
    for (const QString &list : {"90," + ida + ",91", ida, idb + "," + ida + "0"})
        conn->ExecuteBound("INSERT INTO TSysViewMenu (MName, Mextend) VALUES ('菜单', ?1)", {list});

    Frm_DelSelect *d = newDeleteDialog();
    EXPECT_EQ(d->windowTitle(), "删除查询");
    EXPECT_EQ(d->size(), QSize(tw(4845), tw(1335)));
    EXPECT_EQ(itemTexts(d->Cob_Reminds), QStringList({"甲", "乙", "丙"}));
    EXPECT_EQ(d->Cob_Reminds->currentIndex(), -1);

    chooseName(d, "甲");
    deleteChosen(d);
    EXPECT_EQ(tipTexts(), QStringList{"已删除查询"});
    EXPECT_FALSE(gReminds->Exists("R" + ida));
    EXPECT_EQ(rowsOf(ida), 0);
    EXPECT_EQ(itemTexts(d->Cob_Reminds), QStringList({"乙", "丙"}));
    EXPECT_EQ(userLog(), QStringList{"删除查询【甲】|删除数据"});
    EXPECT_EQ(menuLists(), QStringList({"90,91", "", idb + "," + ida + "0"}));

    // Right after a deletion nothing is chosen.
    ASSERT_TRUE(clickWidget(d->QvBut_Ok));
    EXPECT_EQ(tipTexts().last(), "请选择查询列表, 删除失败");

    chooseName(d, "乙");
    deleteChosen(d);
    EXPECT_EQ(gReminds->Count(), 1);
    EXPECT_EQ(menuLists().last(), ida + "0");
    EXPECT_EQ(hooks, QStringList()) << "not while the dialog is open";
    ASSERT_TRUE(clickWidget(d->QvBut_Colse));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(hooks, QStringList{"refresh:2"});
    EXPECT_FALSE(d->Deleted());
}

// After a deletion every menu of the start page or of the function tree pane is read again (the
// menu shown at the time is not the only one that may list the query), and the start page redrawn.
TEST_P(DelSelectTest, TheStartPageOrTheTreePaneReloadsOnlyAfterADeletion)
{
    const StartPageMainMenuRebuilder before = SetStartPageMainMenuRebuilder([this] { hooks << "rebuild"; });
    const auto restore = qScopeGuard([&] { SetStartPageMainMenuRebuilder(before); });
    const struct
    {
        qint32 mode;
        bool deletes;
        QStringList hooks;
    } cases[] = {{0, true, {"rebuild", "refresh:2"}}, {0, false, {}},
                 {1, true, {"rebuild"}},
                 {1, false, {}},
                 {2, true, {"rebuild", "refresh:2"}},
                 {2, false, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::number(c.mode) + (c.deletes ? " deletes" : "")).toStdString());
        gUIMode = c.mode;
        hooks.clear();
        savedQuery("删");
        Frm_DelSelect *d = newDeleteDialog();
        if (c.deletes) {
            chooseName(d, "删");
            deleteChosen(d);
        }
        d->close(); // the close box
        EXPECT_EQ(hooks, c.hooks);
    }
}

TEST_P(DelSelectTest, AFailedDeleteKeepsTheQueryAndWritesNoLog)
{
    const std::shared_ptr<RemindSub_Cls> a = savedQuery("留");
    Frm_DelSelect *d = newDeleteDialog();
    exec("ALTER TABLE TSysDBSelect RENAME TO TSysDBSelectGone");
    chooseName(d, "留");
    messages->tips.clear();
    deleteChosen(d);
    exec("ALTER TABLE TSysDBSelectGone RENAME TO TSysDBSelect");
    EXPECT_EQ(tipTexts(), QStringList());
    EXPECT_EQ(userLog(), QStringList());
    EXPECT_TRUE(gReminds->Exists("R" + a->RemindID));
    EXPECT_EQ(itemTexts(d->Cob_Reminds), QStringList{"留"});
    EXPECT_EQ(rowsOf(a->RemindID), 1);
    EXPECT_FALSE(d->Deleted());
    d->close();
    EXPECT_EQ(hooks, QStringList());
}

// "确 定" asks first, naming the query; only 是 deletes it, and its open record window goes before
// the query does, while another query's window stays.
TEST_P(DelSelectTest, OnlyYesToTheQuestionDeletesAndTheQuerysWindowClosesFirst)
{
    const struct
    {
        const char *name;
        int answer;
        bool deleted;
    } cases[] = {{"否", MessageBoxService::IdNo, false}, {"是", MessageBoxService::IdYes, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<RemindSub_Cls> query = savedQuery("库存查询");
        const std::shared_ptr<RemindSub_Cls> other = savedQuery("其他查询");
        const QPointer<Frm_Grid> window = openQueryWindow(query->RemindID).release();
        const QPointer<Frm_Grid> otherWindow = openQueryWindow(other->RemindID).release();
        ASSERT_TRUE(window && otherWindow);
        MessageBoxService::clear();
        messages->tips.clear();
        exec("DELETE FROM TSysUserLog"); // the windows' openings

        Frm_DelSelect *d = newDeleteDialog();
        chooseName(d, "库存查询");
        deleteChosen(d, c.answer);
        const QList<MessageBoxService::Request> boxes = MessageBoxService::requests();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].prompt, "是否确定删除查询【库存查询】？删除后不能恢复。");
        EXPECT_EQ(boxes[0].title, "删除查询");
        EXPECT_EQ(boxes[0].style, 4 + 32 + 256) << "是 and 否, the question icon, 否 the default";
        EXPECT_EQ(rowsOf(query->RemindID), c.deleted ? 0 : 1);
        EXPECT_EQ(gReminds->Exists("R" + query->RemindID), !c.deleted);
        EXPECT_EQ(d->Cob_Reminds->findText("库存查询") >= 0, !c.deleted);
        EXPECT_EQ(tipTexts(), c.deleted ? QStringList{"已删除查询"} : QStringList());
        EXPECT_EQ(userLog(), c.deleted ? QStringList{"删除查询【库存查询】|删除数据"} : QStringList());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window && window->isVisible(), !c.deleted) << "the deleted query's window is closed";
        EXPECT_TRUE(otherWindow && otherWindow->isVisible());
        EXPECT_EQ(rowsOf(other->RemindID), 1);
        d->close();
        delete window.data();
        delete otherWindow.data();
        exec("DELETE FROM TSysDBSelect");
        while (gReminds->Count() > 0)
            gReminds->Remove(1);
    }
}

TEST_P(DelSelectTest, AMenuListThatCannotBeWrittenKeepsTheQuery)
{
    const std::shared_ptr<RemindSub_Cls> a = savedQuery("连");
    conn->ExecuteBound("INSERT INTO TSysViewMenu (MName, Mextend) VALUES ('菜单', ?1)", {"8," + a->RemindID});
    // Every change of a menu row is refused, so the row's delete must go back too.
    if (GetParam() == Engine::PostgreSQL) {
        exec("CREATE FUNCTION refuse_menu() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER refuse_menu BEFORE UPDATE ON TSysViewMenu FOR EACH ROW EXECUTE FUNCTION refuse_menu()");
    } else {
        exec("CREATE TRIGGER refuse_menu BEFORE UPDATE ON TSysViewMenu BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    EXPECT_FALSE(a->Del());
    EXPECT_EQ(rowsOf(a->RemindID), 1);
    EXPECT_EQ(menuLists(), QStringList{"8," + a->RemindID});
}

TEST_P(DelSelectTest, Screenshot)
{
    savedQuery("库存查询");
    Frm_DelSelect *d = newDeleteDialog();
    chooseName(d, "库存查询");
    screenshot(d, "Frm_DelSelect");
    EXPECT_TRUE(d->isVisible());
    ASSERT_TRUE(clickWidget(d->QvBut_Colse));
}

KORVANE_INSTANTIATE_ON_ENGINES(DelSelectTest);
