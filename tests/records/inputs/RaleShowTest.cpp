// The related-data settings window: the script of a data set's rule edited in the script editor
// and handed back to the designer window that opened it; the position entry it works under.

#include "records/inputs/Frm_RaleShow.h"
#include "support/WidgetEvents.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "ledger/TFields.h"
#include "query/DBRESets_Cls.h"
#include "query/QueryTablesTest.h"
#include "query/RemindSub_Cls.h"
#include "records/inputs/InputsWindows.h"
#include "script/Command_Cls.h"
#include "script/Commands_cls.h"
#include "script/EditorGlobalsTest.h"
#include "script/Order_cls.h"
#include "script/RunVar_cls.h"
#include "script/editor/UC_EditOrder.h"
#include "support/globals/CatalogueTables.h"
#include "widgets/WindowRegistry.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QDir>
#include <QTreeWidget>

namespace {

// A designer window as the settings window sees it.
class RaleShowOpenerStandIn : public QObject
{
    Q_OBJECT
public:
    // Invokable by name, because the settings window only holds a plain QObject and cannot know
    // this local class. Each call appends, so the size of the list counts the hand-backs and its
    // last entry is the newest text.
    Q_INVOKABLE void BackWhereStr(const QString &text) { texts << text; }
    QStringList texts;
};

// Each test starts with the ledger USE1, one saved rule in group G1 that works on USE1.MC, and a
// settings window that is created but not yet shown.
class RaleShowTest : public QueryTablesTest
{
protected:
    void SetUp() override
    {
        QueryTablesTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp. Without this
        // check the lines below would run on tables that were not prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        forms.emplace();
        ASSERT_TRUE(gDBBase->BuildTable->BuildTable_VDBSelect());
        ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_VDBSelect());
        // The ledger is saved before the catalogues are reloaded, so that the reload can find it;
        // the rule below names its column USE1.MC.
        auto ledger = newKeyAndNameLedger("USE1", "物品");
        ASSERT_TRUE(ledger->SaveFieldsToDB());
        reloadCatalogues();
        auto sel = RemindSub_Cls::make(0, "主", QString(), "USE1.MC", "admin", QDateTime(QDate(2024, 1, 2), QTime(0, 0)),
                                       QString(), "USE1.MC", QString(), 0, "USE1", QString(), false, QString());
        sel->RemindID.clear();
        sel->rApply = 1;
        ASSERT_TRUE(sel->SavetoDBVSel("G1", false, true));
        // Taken after the save, as the id was cleared before it. The tests pass this key to
        // SetInitValue together with the set loaded under G1.
        selKey = sel->RemindKey();
        ASSERT_TRUE(sets.ReadDBListByFatherkey("G1"));
        // Registration has to come before Create, which goes by the window's name. A null result
        // or a window of another class ends at the assertion below.
        inputs::RegisterWindows();
        window.reset(qobject_cast<Frm_RaleShow *>(WindowRegistry::Create("Frm_RaleShow")));
        ASSERT_TRUE(window);
    }

    void TearDown() override
    {
        // The window goes first, while the registry, the command positions and the form list it
        // may use still exist; the base's tables go last.
        window.reset();
        WindowRegistry::Clear();
        gCommandPositions.reset();
        forms.reset();
        QueryTablesTest::TearDown();
    }

    // Optional, so that SetUp and TearDown decide how long it lives, not the construction of the
    // fixture.
    std::optional<EmptyFormList> forms;
    DBRESets_Cls sets;
    QString selKey;
    std::unique_ptr<Frm_RaleShow> window;
};

TEST_P(RaleShowTest, TheScriptIsEditedAndHandedBack)
{
    EXPECT_EQ(window->windowTitle(), "数据显示关系设置");
    EXPECT_EQ(window->Qv_AddRale->Caption(), "增加关联");
    EXPECT_EQ(window->Qv_Save->Caption(), "保存关联");
    EXPECT_EQ(window->Qv_Del->Caption(), "删除关联");
    EXPECT_TRUE(window->TrV->isHidden());
    EXPECT_TRUE(window->TrView->isHidden());
    window->show();

    // Without an opener, saving does nothing.
    clickWidget(window->Qv_Save);

    // Left null on purpose: SetInitValue takes the pointer by reference and fills in the editor's
    // new order.
    std::shared_ptr<Order_cls> order;
    RaleShowOpenerStandIn opener;
    EXPECT_TRUE(window->SetInitValue(sets, order, &opener, selKey));
    ASSERT_NE(order, nullptr) << "the editor's new order goes back to the caller";
    ASSERT_NE(window->UC_Eoder->RunVar, nullptr);
    EXPECT_EQ(window->UC_Eoder->TrV, window->TrV);

    // Adding a related condition: appended while no line is current, nothing while one is.
    ASSERT_TRUE(window->UC_Eoder->Rows);
    // The count goes 0, 1, 1, 2: a click appends with no current line, does nothing while CurrRow
    // is set, and appends again once it is reset.
    clickWidget(window->Qv_AddRale);
    ASSERT_EQ(window->UC_Eoder->Rows->size(), 1);
    EXPECT_TRUE(window->UC_Eoder->GetViewStr().contains("#KWhere_"));
    window->UC_Eoder->CurrRow = window->UC_Eoder->Rows->first();
    clickWidget(window->Qv_AddRale);
    EXPECT_EQ(window->UC_Eoder->Rows->size(), 1);
    window->UC_Eoder->CurrRow.reset();
    clickWidget(window->Qv_AddRale);
    EXPECT_EQ(window->UC_Eoder->Rows->size(), 2);

    clickWidget(window->Qv_Save);
    // Compared with a list of one, so a second hand-back from the same click would show as well.
    EXPECT_EQ(opener.texts, QStringList({window->UC_Eoder->GetViewStr()}));

    // One click takes away both lines, not just one. The save after it still hands over a text,
    // that of the empty script, as the second entry.
    clickWidget(window->Qv_Del);
    EXPECT_EQ(window->UC_Eoder->Rows->size(), 0);
    clickWidget(window->Qv_Save);
    EXPECT_EQ(opener.texts.size(), 2);
    EXPECT_EQ(opener.texts.last(), window->UC_Eoder->GetViewStr());

    // A given order stays the caller's.
    auto given = std::make_shared<Order_cls>();
    // A second pointer to the same order. Had SetInitValue put its own order in, kept would differ
    // from given afterwards.
    std::shared_ptr<Order_cls> kept = given;
    window->SetInitValue(sets, kept, &opener, selKey);
    EXPECT_EQ(kept, given);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    clickWidget(window->Qv_AddRale);
    window->grab().save(folder + QStringLiteral("/Frm_RaleShow.png"));

    // Closing forgets the opener: shown again, saving hands nothing back.
    window->SetPos("P8");
    window->close();
    // SetPos made an entry just before the close, so null here means that closing dropped it.
    EXPECT_EQ(window->PositionEntry(), nullptr);
    window->show();
    clickWidget(window->Qv_Save);
    // Still the two texts of the earlier saves; the click after reopening added none.
    EXPECT_EQ(opener.texts.size(), 2);
    window->close();
}

TEST_P(RaleShowTest, ThePositionEntryIsMadeInMemory)
{
    // Counted before SetPos and again after it: equal counts show that the entry was not written
    // to TSysOrder.
    const int storedBefore = scalar("SELECT Count(*) FROM TSysOrder").toInt();
    window->SetPos("P7");
    EXPECT_EQ(window->PosKey(), "P7");
    ASSERT_NE(window->PositionEntry(), nullptr);
    EXPECT_EQ(window->PositionEntry()->ViewName, "刷新--网格");
    // The entry's key is built around the position: P7 stands between O and SUBR, which gives
    // OP7SUBR. Comparing pointers shows that the shared collection holds the very same entry.
    EXPECT_EQ(window->PositionEntry(), Commands_cls::positions()->Item("OP7SUBR"));
    EXPECT_FALSE(Commands_cls::positions()->HasFrmKey("P7", QString(), false)) << "the position itself is not made";
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysOrder").toInt(), storedBefore);

    ASSERT_EQ(window->TrView->topLevelItemCount(), 1);
    const QTreeWidgetItem *top = window->TrView->topLevelItem(0);
    EXPECT_EQ(top->text(0), "执行事件");
    EXPECT_EQ(top->data(0, Qt::UserRole).toString(), "TopKey");
    EXPECT_TRUE(top->isExpanded());

    // Again: the same entry, one top node.
    const auto entry = window->PositionEntry();
    // Setting the same position twice must find the existing entry and refill the tree, not add a
    // second top node.
    window->SetPos("P7");
    EXPECT_EQ(window->PositionEntry(), entry);
    EXPECT_EQ(window->TrView->topLevelItemCount(), 1);
}

TEST_P(RaleShowTest, TheLayoutFollowsTheSizeWhileTheTreeShows)
{
    const QRect editor = window->UC_Eoder->geometry();
    window->resize(window->width() + 60, window->height() + 60);
    // Sent by hand, because this test does not show the window and Qt holds back the resize event
    // of a hidden widget until it is shown.
    QResizeEvent hidden(window->size(), window->size());
    QCoreApplication::sendEvent(window.get(), &hidden);
    EXPECT_EQ(window->UC_Eoder->geometry(), editor);

    // This only clears the tree's own hidden flag. Its window is still not shown, so isVisible()
    // stays false and the layout has to go by isHidden().
    window->TrView->setVisible(true);
    window->resize(tw(12000), tw(9000));
    QResizeEvent shown(window->size(), window->size());
    QCoreApplication::sendEvent(window.get(), &shown);
    EXPECT_EQ(window->TrView->x(), 0);
    // The tolerance of one pixel allows for rounding when twips become whole pixels, separately
    // for each position and distance.
    EXPECT_NEAR(window->PicT->x(), window->TrView->width() + tw(50), 1);
    EXPECT_NEAR(window->UC_Eoder->y(), window->PicT->y() + window->PicT->height() + tw(50), 1);
    EXPECT_NEAR(window->UC_Eoder->width(), window->PicT->width() - tw(80), 1);
}

KORVANE_INSTANTIATE_ON_ENGINES(RaleShowTest);

} // namespace

#include "RaleShowTest.moc"
