// The form designer's "添加数据集" done with the mouse, through the program's real query editor: the
// command's tool-bar button, the ledger chosen in the editor, two of its fields moved to the shown
// list, "下一步" and "应用"; the new data set then belongs to the designed form and stands in its tree.
// (This program links the designer together with the query windows, as the program itself does.)

#include "forms/designer/GridDesTest.h"

#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "query/windows/Frm_SelWhere.h"
#include "query/windows/Frm_SqlSetup.h"
#include "query/windows/QueryWindows.h"
#include "support/ModalAnswer.h"
#include "support/WidgetEvents.h"

#include "controls/QvButton.h"

#include <QComboBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// The designer with its real commands; only the sheet layout and the formula list are left out.
class DataSetDesigner : public Frm_GridDes
{
public:
    using Frm_GridDes::Frm_GridDes;
    void InitSheetLayout(bool) override {}
    void InitFunctionList() override {}
};

class FormDesignerDataSetTest : public GridDesTest
{
protected:
    void SetUp() override
    {
        GridDesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        querywindows::RegisterWindows();
    }

    void TearDown() override
    {
        designer.reset();
        GridDesTest::TearDown();
    }

    // The command's button on its tool bar.
    static QWidget *commandButton(Frm_GridDes *d, qint32 id)
    {
        xtp::CommandControl *control = d->CommandBars->FindControl(id);
        if (!control)
            return nullptr;
        auto *bar = qobject_cast<QToolBar *>(control->ParentBar()->widget());
        return bar ? bar->widgetForAction(control) : nullptr;
    }

    static QTreeWidgetItem *itemWithText(QTreeWidget *tree, const QString &text)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(0) == text)
                return *it;
        }
        return nullptr;
    }

    // The fields moved to the shown list, as the editor shows them.
    static QStringList shownFields(const QTreeWidget *tree)
    {
        QStringList texts;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            texts << tree->topLevelItem(i)->text(0);
        return texts;
    }

    std::unique_ptr<DataSetDesigner> designer;
};

TEST_P(FormDesignerDataSetTest, TheNewDataSetIsChosenInTheQueryEditorWithTheMouse)
{
    designer = std::make_unique<DataSetDesigner>();
    DataSetDesigner *d = designer.get();
    QString key = formKey;
    d->InitGridSheet(key, 6, false);
    d->resize(1600, 900);
    d->show();
    const int setsBefore = d->DataSets()->DBSelectS_().Count();
    ASSERT_EQ(setsBefore, 2);

    QWidget *button = commandButton(d, 7191);
    ASSERT_NE(button, nullptr) << "no tool-bar button for 添加数据集";

    bool answered = false;
    QStringList shown;
    answerModal<Frm_SqlSetup>([&](Frm_SqlSetup *editor) {
        answered = true;
        EXPECT_EQ(editor->windowTitle().left(4), QStringLiteral("资源查询"));
        // The ledger 物品 (USE1) from the list; its fields come into the offered tree.
        const int ledger = editor->ImgComb_Tables->findData(QStringLiteral("USE1"), QueryChooser::KeyRole);
        ASSERT_GE(ledger, 0) << "the ledger list does not offer USE1";
        ASSERT_TRUE(chooseComboIndex(editor->ImgComb_Tables, ledger));
        for (const QString &field : {QStringLiteral("名称"), QStringLiteral("金额")}) {
            QTreeWidgetItem *offered = itemWithText(editor->TrResource, field);
            ASSERT_NE(offered, nullptr) << "the offered tree lacks " << field.toStdString();
            for (QTreeWidgetItem *up = offered->parent(); up; up = up->parent())
                up->setExpanded(true);
            ASSERT_TRUE(clickItem(editor->TrResource, editor->TrResource->indexFromItem(offered)));
            ASSERT_TRUE(clickWidget(editor->QvButRight));
        }
        shown = shownFields(editor->TrView);
        ASSERT_TRUE(clickWidget(editor->QvBut_next));
        ASSERT_EQ(editor->Step(), 2) << "下一步 did not lead to the condition step";
        ASSERT_TRUE(clickWidget(editor->QvBut_Find)); // "应用"
        EXPECT_FALSE(editor->isVisible()) << "应用 did not close the editor";
        if (editor->isVisible())
            clickWidget(editor->QvBut_cancel);
    });
    ASSERT_TRUE(clickWidget(button));
    ASSERT_TRUE(answered);
    EXPECT_EQ(shown.size(), 2) << shown.join(QLatin1Char(',')).toStdString();

    // The new data set belongs to the form, is the current one and stands under the data sets' node.
    const auto &sets = d->DataSets()->DBSelectS_();
    ASSERT_EQ(sets.Count(), setsBefore + 1);
    const std::shared_ptr<RemindSub_Cls> added = d->CurrentDataSet();
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(sets.Exists(added->RemindKey()));
    EXPECT_EQ(added->RemindKey(), QStringLiteral("RN1"));
    EXPECT_EQ(added->RemindName, QStringLiteral("查物品1"));
    EXPECT_EQ(added->rMainTable, QStringLiteral("USE1"));
    EXPECT_EQ(added->RSQLTxt, QStringLiteral("USE1.[MC],USE1.[JE]")); // the two fields, in the order moved
    EXPECT_EQ(added->RSQlUser, user.uName);
    QTreeWidgetItem *node = nodeOf(d, added->RemindKey());
    ASSERT_NE(node, nullptr) << shape(d->TreeV).toStdString();
    ASSERT_NE(node->parent(), nullptr);
    EXPECT_EQ(KeyedTree::Key(node->parent()), QStringLiteral("RootDBList"));
    EXPECT_EQ(node->text(0), QStringLiteral("查物品1"));
    EXPECT_EQ(d->DesignChanged(), 6);
    d->setDesignChanged(0); // closing asks nothing
    d->close();
}

KORVANE_INSTANTIATE_ON_SQLITE(FormDesignerDataSetTest);

} // namespace
